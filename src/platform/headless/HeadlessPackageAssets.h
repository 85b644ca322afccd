#pragma once
// The package as a plain folder (or none), optionally announced under a URL
// root so that the shell reads it through the UrlLoader, as on a device whose
// streaming assets live inside a compressed package.
#include "PackageAssets.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexa {

class HeadlessPackageAssets final : public PackageAssets {
public:
    // folder "" = an application without streaming assets: initialize fails.
    HeadlessPackageAssets(std::string folder, std::string rootUrl);

    Result<void> initialize() override;
    std::vector<std::string> listFiles(const std::string& directory, const std::string& pattern,
                                       bool allDirectories) override;
    // The root URL when one was given, else the folder.
    std::string streamingAssetsPath() const override;
    // Under a URL root: the folder's file's own stamp, as a device's package could tell it.
    FileStamp stampOf(const std::string& relative) const override;
    const std::vector<SkippedEntry>& skippedEntries() const override;

    // initialize() fails with this error (nullopt: it works again).
    void failInitialize(std::optional<std::string> error) { m_initializeError = std::move(error); }
    const std::string& folder() const { return m_folder; }
    int initializeCount() const { return m_initializeCount; }

private:
    std::string m_folder;
    std::string m_rootUrl;
    std::unique_ptr<FolderPackageAssets> m_assets;
    std::optional<std::string> m_initializeError;
    int m_initializeCount = 0;
};

} // namespace vexa
