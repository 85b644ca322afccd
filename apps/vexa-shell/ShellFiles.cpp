/*
 * Tries the build-tree layout, then the installed one, and settles on the first whose assets is a
 * directory; the home page and module path then come from that same layout, so the two never mix.
 * The error text walks the same list, so a place added to candidates() is both searched and
 * reported.
 */
#include "ShellFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace vexa {

namespace {

struct Layout {
    QString root;      // holds assets/ and home/
    QString moduleDir; // holds the sound module
};

QList<Layout> candidates(const QString& executableDir)
{
    const QDir dir(executableDir);
    auto below = [&dir](const char* path) { return QDir::cleanPath(dir.absoluteFilePath(QLatin1String(path))); };
    // For /opt/v/bin the second entry is /opt/v/share/vexa-shell with /opt/v/lib/vexa-shell:
    // cleanPath folds the ".." in the text alone, without looking at the disk.
    return {{dir.absolutePath(), dir.absolutePath()}, {below("../share/vexa-shell"), below("../lib/vexa-shell")}};
}

} // namespace

std::optional<ShellFiles> ShellFiles::find(const QString& executableDir)
{
    for (const Layout& layout : candidates(executableDir)) {
        const QDir dir(layout.root);
        if (!QFileInfo(dir.filePath(QStringLiteral("assets"))).isDir())
            continue;
        ShellFiles files{dir.filePath(QStringLiteral("assets")), {},
                         QDir(layout.moduleDir).filePath(QStringLiteral(VEXA_AUDIO_MODULE_FILE))};
        const QString home = dir.filePath(QStringLiteral("home/index.html"));
        if (QFileInfo(home).isFile())
            files.homePage = QUrl::fromLocalFile(home).toString();
        return files;
    }
    return std::nullopt;
}

QString ShellFiles::placesLookedAt(const QString& executableDir)
{
    QStringList places;
    for (const Layout& layout : candidates(executableDir))
        places << layout.root + QStringLiteral("/assets");
    return places.join(QStringLiteral(" nor "));
}

} // namespace vexa
