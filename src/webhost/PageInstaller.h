#pragma once
// Puts the page's files from the package into the installed page's folder, copying only what
// changed since the last install and clearing whatever stands in the way.
//
// What is whole: a record in the page's folder (InstallRecord) keeps, for every file put in
// place, the stamp of its source and of the copy right after it went in. A file whose source
// and copy still have those stamps is left alone; any other is copied again: changed, added, a
// copy cut short by a crash (it never got its entry, or a later rename changed its stamp). The
// record is replaced, by a rename, only after the copies it describes are in place.
//
// How a file goes in: streamed (the memory used does not grow with the file), a new file
// created in place exclusively, a file already there replaced by one written beside it and
// renamed over it, so it is the old one or the whole new one, never a part. What is in the way
// is removed, only ever inside the page's folder and never through a link: a folder where a
// file goes, a file or a link where a folder goes, the leftover of a cut copy. Every path is
// checked to stay inside the package's folder, links resolved.
#include "FileSystem.h"
#include "Result.h"
#include "webhost/InstallRecord.h"

#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vexa {

class PageInstaller {
public:
    // Lines for the log: a repair, a removal, a refusal.
    using Note = std::function<void(const std::string& line)>;
    // The stamp of a file of a package read through loads (PackageAssets::stampOf).
    using LoadStamps = std::function<FileStamp(const std::string& relative)>;

    // packageRoot: a folder, or a URL root (containing "://") read through loads.
    PageInstaller(FileSystem& files, std::string packageRoot, std::string pageFolder, Note note = {},
                  LoadStamps loadStamps = {});

    static bool isUrl(const std::string& path) { return path.find("://") != std::string::npos; }
    bool readsThroughLoads() const { return isUrl(m_packageRoot); }

    std::string sourceOf(const std::string& relative) const;
    std::string destinationOf(const std::string& relative) const;

    // Whether the listed path may be installed: a plain relative path that is not one of the
    // installer's own names, and whose source stays below the package's folder when that is
    // a folder.
    bool mayInstall(const std::string& relative);

    // Reads the record of the last install and takes out of the page's folder the files it
    // put there that the listing no longer has. Once, before the files of the listing.
    void begin(const std::vector<std::string>& listing);
    // Whether the installed copy is the package's file as it is now. Always false for a file
    // of a package read through loads that has no stamp: nothing tells that it is the one
    // copied before.
    bool isInstalled(const std::string& relative);

    enum class Outcome { Refused, Unchanged, Copied };
    // A file of a folder package brought up to date: refused (noted), left as it is, or copied.
    Result<Outcome> update(const std::string& relative);
    // The stamp to record for bytes about to be loaded; taken before the load, so that a source
    // changing meanwhile is copied again next time.
    FileStamp sourceStamp(const std::string& relative);
    // Puts bytes loaded from the package in place.
    Result<void> install(const std::string& relative, const std::string& bytes, const FileStamp& source);
    // Writes the record when something changed since begin. After a failed install too: what
    // went in whole is then not copied again. A record that cannot be written is noted, not a
    // failure: the page is whole, the next launch only copies more than it needs to.
    void finish();

    // The whole pass over a folder package, for a launch or a watcher: begin, update of every
    // listed file, finish. The paths copied; the first failure ends it.
    Result<std::vector<std::string>> installChanged(const std::vector<std::string>& listing);

    int copiedCount() const { return m_copied; }
    int removedCount() const { return m_removed; }

    // The name a file is written under before it is renamed to destination.
    static std::string partialNameOf(const std::string& destination);
    // The record's name in the page's folder.
    static constexpr const char* kRecordName = ".vexa-install";

private:
    // One folder's verdict, found once: most files share their folder with others.
    struct Root {
        std::filesystem::path canonical;
        std::unordered_map<std::string, bool> folderInside;
    };
    static Root rootOf(const std::string& folder);
    static bool folderInside(Root& root, const std::string& relativeFolder);

    using Writer = std::function<Result<bool>(const std::string& path)>;
    // Puts what write makes at relative, clearing the way first.
    Result<void> place(const std::string& relative, const Writer& write);
    // Every folder from the page's folder down to relativeFolder a real folder: what is not is
    // removed, what is missing is made.
    Result<void> makeWay(const std::string& relativeFolder);
    // Whether every part of relativeFolder below the page's folder is a real folder, no link.
    bool isPlainFolder(const std::string& relativeFolder);
    // Removes whatever path names, a folder with all it holds; never follows a link.
    Result<void> clear(const std::string& path);
    void removeStale(const std::string& relative);
    void note(const std::string& line) const;

    FileSystem& m_files;
    std::string m_packageRoot;
    std::string m_pageFolder;
    Note m_note;
    LoadStamps m_loadStamps;
    Root m_package;
    std::unordered_set<std::string> m_plainFolders;
    InstallRecord m_record;
    bool m_changed = false;
    int m_copied = 0;
    int m_removed = 0;
};

} // namespace vexa
