#include "ResourcePackageAssets.h"

#include "PackageListing.h"
#include "PathContainment.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace vexa {

namespace {

// The version-control folder a relative path lies in, "" when none; Qt resources hold
// no links, so that is all a resource package can leave out.
std::string versionControlFolderOf(const std::string& relative)
{
    for (std::size_t begin = 0, end; (end = relative.find('/', begin)) != std::string::npos; begin = end + 1)
        if (isVersionControlFolder(std::string_view(relative).substr(begin, end - begin)))
            return relative.substr(0, end);
    return {};
}

} // namespace


ResourcePackageAssets::ResourcePackageAssets(std::string resourceFolder)
    : m_folder(std::move(resourceFolder)),
      m_executable(LocalFileSystem().status(QCoreApplication::applicationFilePath().toStdString()))
{
    while (m_folder.size() > 2 && m_folder.back() == '/')
        m_folder.pop_back();
}

Result<void> ResourcePackageAssets::initialize()
{
    if (!QFileInfo(QString::fromStdString(m_folder)).isDir())
        return Error{"no resource folder " + m_folder + " in this executable"};
    return success();
}

std::vector<std::string> ResourcePackageAssets::listFiles(const std::string& directory, const std::string& pattern,
                                                          bool allDirectories)
{
    m_skipped.clear();
    const QString root = QString::fromStdString(m_folder);
    std::string relative = directory;
    while (!relative.empty() && relative.front() == '/')
        relative.erase(relative.begin());
    const QString start = relative.empty() ? root : root + QLatin1Char('/') + QString::fromStdString(relative);
    if ((!relative.empty() && !isPlainRelativePath(relative)) || !QFileInfo(start).isDir())
        return packageListing({});

    std::vector<std::string> files;
    QDirIterator it(start, QDir::Files | QDir::Hidden,
                    allDirectories ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    const QDir rootDir(root);
    while (it.hasNext()) {
        it.next();
        std::string file = rootDir.relativeFilePath(it.filePath()).toStdString();
        if (std::string folder = versionControlFolderOf(file); !folder.empty()) {
            if (std::none_of(m_skipped.begin(), m_skipped.end(), [&](const SkippedEntry& e) { return e.path == folder; }))
                m_skipped.push_back({folder, "a version-control folder"});
            continue;
        }
        if (matchesFileGlob(pattern, it.fileName().toStdString()))
            files.push_back(std::move(file));
    }
    return packageListing(std::move(files));
}

FileStamp ResourcePackageAssets::stampOf(const std::string& relative) const
{
    const QFileInfo resource(QString::fromStdString(m_folder + "/" + relative));
    if (m_executable.kind != FileStamp::Kind::File || !isPlainRelativePath(relative) || !resource.isFile())
        return {};
    FileStamp stamp = m_executable;
    stamp.size = static_cast<std::uint64_t>(resource.size());
    return stamp;
}

std::string ResourcePackageAssets::streamingAssetsPath() const
{
    // ":/game" -> "qrc:///game"
    return "qrc://" + m_folder.substr(1);
}

} // namespace vexa
