#pragma once
// The files of the application package's streaming-assets folder.
#include "FileSystem.h"
#include "PackageListing.h"
#include "Result.h"

#include <string>
#include <vector>

namespace vexa {

class PackageAssets {
public:
    virtual ~PackageAssets() = default;
    virtual Result<void> initialize() = 0;
    // Paths relative to the root, sorted by path in ordinal order ignoring case.
    // The first entry is the package root itself ("/"), never a page file.
    // pattern is a glob on the file name ("*.*").
    virtual std::vector<std::string> listFiles(const std::string& directory, const std::string& pattern,
                                               bool allDirectories) = 0;
    // The root as a path or URL; a URL (containing "://") is read through the UrlLoader.
    virtual std::string streamingAssetsPath() const = 0;
    // For a package read through loads: a stamp of the listed file that changes whenever the
    // file may have, or a Missing one when nothing tells. A folder's files are stamped by
    // the file system instead.
    virtual FileStamp stampOf(const std::string& relative) const = 0;
    // What the last listFiles left out (links that lead nowhere or out of the package,
    // version-control folders...), in the order met, each once.
    virtual const std::vector<SkippedEntry>& skippedEntries() const = 0;
};

// A package laid out as a plain folder.
class FolderPackageAssets final : public PackageAssets {
public:
    explicit FolderPackageAssets(std::string root);
    Result<void> initialize() override;
    std::vector<std::string> listFiles(const std::string& directory, const std::string& pattern,
                                       bool allDirectories) override;
    std::string streamingAssetsPath() const override { return m_root; }
    FileStamp stampOf(const std::string&) const override { return {}; }
    const std::vector<SkippedEntry>& skippedEntries() const override { return m_skipped; }

private:
    std::string m_root;
    std::vector<SkippedEntry> m_skipped;
};

} // namespace vexa
