#include "HeadlessPackageAssets.h"

namespace vexa {

HeadlessPackageAssets::HeadlessPackageAssets(std::string folder, std::string rootUrl)
    : m_folder(std::move(folder)), m_rootUrl(std::move(rootUrl))
{
    if (!m_folder.empty())
        m_assets = std::make_unique<FolderPackageAssets>(m_folder);
}

Result<void> HeadlessPackageAssets::initialize()
{
    ++m_initializeCount;
    if (m_initializeError)
        return Error{*m_initializeError};
    if (!m_assets)
        return Error{"The application has no streaming assets"};
    return m_assets->initialize();
}

std::vector<std::string> HeadlessPackageAssets::listFiles(const std::string& directory, const std::string& pattern,
                                                          bool allDirectories)
{
    if (!m_assets)
        return {};
    return m_assets->listFiles(directory, pattern, allDirectories);
}

const std::vector<SkippedEntry>& HeadlessPackageAssets::skippedEntries() const
{
    static const std::vector<SkippedEntry> kNone;
    return m_assets ? m_assets->skippedEntries() : kNone;
}

FileStamp HeadlessPackageAssets::stampOf(const std::string& relative) const
{
    if (m_rootUrl.empty() || m_folder.empty())
        return {};
    return LocalFileSystem().status(m_folder + "/" + relative);
}

std::string HeadlessPackageAssets::streamingAssetsPath() const
{
    return m_rootUrl.empty() ? m_folder : m_rootUrl;
}

} // namespace vexa
