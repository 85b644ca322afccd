#include "ResourcePackageAssets.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace vexa {

namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The order FolderPackageAssets lists in, so a package lists the same from either place.
bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// '*' and '?' on the file name; "*.*" takes every name, also one without a dot.
bool matchesGlob(std::string_view pattern, std::string_view name)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || asciiLower(pattern[p]) == asciiLower(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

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
    std::vector<std::string> entries{"/"};
    const QString root = QString::fromStdString(m_folder);
    QString relative = QString::fromStdString(directory);
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    const QString start = relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
    if (relative.split(QLatin1Char('/')).contains(QLatin1String("..")) || !QFileInfo(start).isDir())
        return entries;

    std::vector<std::string> files;
    QDirIterator it(start, QDir::Files | QDir::Hidden,
                    allDirectories ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    const QDir rootDir(root);
    while (it.hasNext()) {
        it.next();
        if (!matchesGlob(pattern, it.fileName().toStdString()))
            continue;
        files.push_back(rootDir.relativeFilePath(it.filePath()).toStdString());
    }
    std::sort(files.begin(), files.end(), lessIgnoringCase);
    entries.insert(entries.end(), files.begin(), files.end());
    return entries;
}

std::string ResourcePackageAssets::streamingAssetsPath() const
{
    // ":/game" -> "qrc:///game"
    return "qrc://" + m_folder.substr(1);
}

} // namespace vexa
