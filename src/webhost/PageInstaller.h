#pragma once
// Puts the page's files from the package into the installed page's folder. Every path
// is checked to stay inside both folders, links resolved. A file already there is
// replaced by one written beside it and renamed into place, so it is always either the old
// file or the whole new one, never a part (a full disk, a crash); a new file that fails to
// be written whole is removed.
#include "FileSystem.h"
#include "Result.h"

#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace vexa {

class PageInstaller {
public:
    // packageRoot: a folder, or a URL root (containing "://") read through loads.
    PageInstaller(FileSystem& files, std::string packageRoot, std::string pageFolder);

    static bool isUrl(const std::string& path) { return path.find("://") != std::string::npos; }
    bool readsThroughLoads() const { return isUrl(m_packageRoot); }

    std::string sourceOf(const std::string& relative) const;
    std::string destinationOf(const std::string& relative) const;

    // Whether the listed path may be installed: a plain relative path whose destination,
    // links resolved, stays below the page's folder, and whose source stays below the
    // package's folder when that is a folder.
    bool mayInstall(const std::string& relative);
    // The bytes of a listed file of a package read as plain files.
    Result<std::string> read(const std::string& relative);
    // Creates the missing folders and puts the bytes in place.
    Result<void> install(const std::string& relative, const std::string& bytes);

    // The name a file is written under before it is renamed to destination.
    static std::string partialNameOf(const std::string& destination);

private:
    // One folder's verdict, found once: most files share their folder with others.
    struct Root {
        std::filesystem::path canonical;
        std::unordered_map<std::string, bool> folderInside;
    };
    static Root rootOf(const std::string& folder);
    static bool folderInside(Root& root, const std::string& relativeFolder);

    FileSystem& m_files;
    std::string m_packageRoot;
    std::string m_pageFolder;
    Root m_package;
    Root m_page;
    std::unordered_set<std::string> m_madeFolders;
};

} // namespace vexa
