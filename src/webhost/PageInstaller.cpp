#include "webhost/PageInstaller.h"

#include "PathContainment.h"

#include <system_error>

namespace vexa {

namespace fs = std::filesystem;

namespace {

std::string folderOf(const std::string& relative)
{
    const std::size_t slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

// relative is a plain relative path (mayInstall): a separator between is all it takes.
std::string joined(const std::string& base, const std::string& relative)
{
    if (base.empty() || base.back() == '/')
        return base + relative;
    return base + '/' + relative;
}

} // namespace

PageInstaller::PageInstaller(FileSystem& files, std::string packageRoot, std::string pageFolder)
    : m_files(files),
      m_packageRoot(std::move(packageRoot)),
      m_pageFolder(std::move(pageFolder)),
      m_package(readsThroughLoads() ? Root{} : rootOf(m_packageRoot)),
      m_page(rootOf(m_pageFolder))
{
}

PageInstaller::Root PageInstaller::rootOf(const std::string& folder)
{
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(fs::path(folder), error);
    return Root{error ? fs::path() : std::move(canonical), {}};
}

bool PageInstaller::folderInside(Root& root, const std::string& relativeFolder)
{
    if (root.canonical.empty())
        return false;
    if (relativeFolder.empty())
        return true;
    auto [known, added] = root.folderInside.try_emplace(relativeFolder, false);
    if (added)
        known->second = staysInsideFolder(root.canonical, relativeFolder);
    return known->second;
}

std::string PageInstaller::sourceOf(const std::string& relative) const
{
    return joined(m_packageRoot, relative);
}

std::string PageInstaller::destinationOf(const std::string& relative) const
{
    return joined(m_pageFolder, relative);
}

std::string PageInstaller::partialNameOf(const std::string& destination)
{
    return destination + ".vexa-partial";
}

bool PageInstaller::mayInstall(const std::string& relative)
{
    if (!isPlainRelativePath(relative) || relative.ends_with('/'))
        return false;
    const std::string folder = folderOf(relative);
    // The file itself may be a link in the page's folder: the rename replaces the link,
    // it never writes through it, so only the folders on the way matter there.
    if (!folderInside(m_page, folder))
        return false;
    if (readsThroughLoads())
        return true;
    // The listing holds a link only when it ends at a file inside the package, so only the
    // folders on the way are checked here, once each.
    return folderInside(m_package, folder);
}

Result<std::string> PageInstaller::read(const std::string& relative)
{
    return m_files.readAll(sourceOf(relative));
}

Result<void> PageInstaller::install(const std::string& relative, const std::string& bytes)
{
    const std::string destination = destinationOf(relative);
    const std::string folder = folderOf(relative);
    if (!m_madeFolders.contains(folder)) {
        if (auto made = m_files.createDirectories(fs::path(destination).parent_path().string()); !made)
            return made;
        m_madeFolders.insert(folder);
    }
    // A new file is created in place, exclusively: a failed write is removed, leaving no file,
    // as before. A file that is there already is replaced by a rename from beside it, so it is
    // the old one or the whole new one, never a part. (The rename costs about a third of a
    // file's write, so a first install is spared it.) No sync: every launch writes the page
    // again before loading it, so what a crash or a power cut could cut short comes back whole
    // at the next start; the saves live in the database, which syncs.
    auto created = m_files.writeNew(destination, bytes);
    if (!created) {
        (void)m_files.remove(destination);
        return Error{created.error()};
    }
    if (*created)
        return success();
    const std::string partial = partialNameOf(destination);
    if (auto written = m_files.writeAll(partial, bytes); !written) {
        (void)m_files.remove(partial);
        return written;
    }
    if (auto placed = m_files.rename(partial, destination); !placed) {
        (void)m_files.remove(partial);
        return placed;
    }
    return success();
}

} // namespace vexa
