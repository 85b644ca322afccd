#include "ShellFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace vexa {

namespace {

QStringList candidates(const QString& executableDir)
{
    const QDir dir(executableDir);
    return {dir.absolutePath(), QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../share/vexa-shell")))};
}

} // namespace

std::optional<ShellFiles> ShellFiles::find(const QString& executableDir)
{
    for (const QString& root : candidates(executableDir)) {
        const QDir dir(root);
        if (!QFileInfo(dir.filePath(QStringLiteral("assets"))).isDir())
            continue;
        ShellFiles files{dir.filePath(QStringLiteral("assets")), {}};
        const QString home = dir.filePath(QStringLiteral("home/index.html"));
        if (QFileInfo(home).isFile())
            files.homePage = QUrl::fromLocalFile(home).toString();
        return files;
    }
    return std::nullopt;
}

QString ShellFiles::placesLookedAt(const QString& executableDir)
{
    QStringList places = candidates(executableDir);
    for (QString& place : places)
        place += QStringLiteral("/assets");
    return places.join(QStringLiteral(" nor "));
}

} // namespace vexa
