#include "ResourcePackageAssets.h"

#include "PackageListing.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>


namespace vexa {


ResourcePackageAssets::ResourcePackageAssets(std::string resourceFolder) : m_folder(std::move(resourceFolder))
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
    const QString root = QString::fromStdString(m_folder);
    QString relative = QString::fromStdString(directory);
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    const QString start = relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
    if (relative.split(QLatin1Char('/')).contains(QLatin1String("..")) || !QFileInfo(start).isDir())
        return packageListing({});

    std::vector<std::string> files;
    QDirIterator it(start, QDir::Files | QDir::Hidden,
                    allDirectories ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    const QDir rootDir(root);
    while (it.hasNext()) {
        it.next();
        if (!matchesFileGlob(pattern, it.fileName().toStdString()))
            continue;
        files.push_back(rootDir.relativeFilePath(it.filePath()).toStdString());
    }
    return packageListing(std::move(files));
}

std::string ResourcePackageAssets::streamingAssetsPath() const
{
    // ":/game" -> "qrc:///game"
    return "qrc://" + m_folder.substr(1);
}

} // namespace vexa
