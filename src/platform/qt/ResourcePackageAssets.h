#pragma once
// A package compiled into the executable as Qt resources, below a resource folder
// such as ":/game". Its root is announced as a URL ("qrc:///game"), so the installer
// reads every file through the URL loader, as it would read a phone's package. Its files
// change only with the executable, whose stamp they carry.
#include "PackageAssets.h"

namespace vexa {

class ResourcePackageAssets final : public PackageAssets {
public:
    // resourceFolder: ":/game"
    explicit ResourcePackageAssets(std::string resourceFolder);

    Result<void> initialize() override;
    // The same listing as FolderPackageAssets: "/" first, then the files' relative
    // paths in ordinal order ignoring ASCII case.
    std::vector<std::string> listFiles(const std::string& directory, const std::string& pattern,
                                       bool allDirectories) override;
    std::string streamingAssetsPath() const override;
    // The executable's stamp, with the resource's size.
    FileStamp stampOf(const std::string& relative) const override;
    const std::vector<SkippedEntry>& skippedEntries() const override { return m_skipped; }

private:
    std::string m_folder;
    FileStamp m_executable;
    std::vector<SkippedEntry> m_skipped;
};

} // namespace vexa
