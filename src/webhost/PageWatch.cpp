#include "webhost/PageWatch.h"

#include "webhost/PageInstaller.h"

#include <algorithm>
#include <iterator>

namespace vexa {

namespace {

void addPart(std::string& line, const char* what, const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    if (!line.empty())
        line += "; ";
    line += what;
    for (const std::string& path : paths)
        line += ' ' + path;
}

} // namespace

PageWatch::PageWatch(Platform& platform, const Log& log, const std::vector<std::string>& installed)
    : m_platform(platform), m_log(log), m_listed(installed.begin(), installed.end())
{
}

bool PageWatch::look()
{
    PackageAssets& package = m_platform.packageAssets();
    std::vector<std::string> listing = package.listFiles("/", "*.*", true);
    // The listing's first entry is the package root itself, not a page file.
    if (!listing.empty() && listing.front() == "/")
        listing.erase(listing.begin());
    PageInstaller installer(m_platform.files(), package.streamingAssetsPath(), m_platform.persistentDataPath(),
                            [this](const std::string& line) { m_log.line(line); });
    const auto copied = installer.installChanged(listing);
    if (!copied) {
        m_log.line("WATCH: INSTALL FAILED, tried again at the next look: " + copied.error());
        return false;
    }
    std::set<std::string> listed(listing.begin(), listing.end());
    std::vector<std::string> changed, added, removed;
    for (const std::string& path : *copied)
        (m_listed.contains(path) ? changed : added).push_back(path);
    std::set_difference(m_listed.begin(), m_listed.end(), listed.begin(), listed.end(), std::back_inserter(removed));
    m_listed = std::move(listed);
    if (changed.empty() && added.empty() && removed.empty())
        return false;
    std::string line;
    addPart(line, "changed", changed);
    addPart(line, "added", added);
    addPart(line, "removed", removed);
    m_log.line("WATCH: " + line);
    return true;
}

} // namespace vexa
