#include "QtWebPage.h"

#include "Log.h"
#include "QtLog.h"

#include <QDir>
#include <QGuiApplication>
#include <QUrl>

#include <string>

namespace vexa {

namespace {

const char* levelName(QWebEnginePage::JavaScriptConsoleMessageLevel level)
{
    switch (level) {
    case QWebEnginePage::InfoMessageLevel: return "info";
    case QWebEnginePage::WarningMessageLevel: return "warning";
    case QWebEnginePage::ErrorMessageLevel: return "error";
    }
    return "info";
}

// No window to show a dialog in, and none of the player to answer it.
bool offscreen()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("offscreen"));
}

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r"));
}

} // namespace

QtWebPage::QtWebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

QString QtWebPage::shownSource(const QString& sourceId, const SourceFolders& folders)
{
    const QUrl url(sourceId);
    if (folders.installed.isEmpty() || folders.game.isEmpty() || !url.isLocalFile())
        return sourceId;
    const QString file = QDir::cleanPath(url.toLocalFile());
    const QString installed = QDir::cleanPath(folders.installed) + '/';
    if (!file.startsWith(installed))
        return sourceId;
    return QDir(folders.game).filePath(file.mid(installed.size()));
}

std::string QtWebPage::consoleLine(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                   const QString& sourceId, const SourceFolders& folders)
{
    // "\x1fvexa-at <url>:<line>\x1f" before the text: the caller's place (js/consoleLines.js).
    static const QString kMark = QStringLiteral("\x1fvexa-at ");
    QString text = message;
    QString source = sourceId;
    int line = lineNumber;
    if (text.startsWith(kMark)) {
        const qsizetype end = text.indexOf(QLatin1Char('\x1f'), kMark.size());
        const qsizetype colon = end < 0 ? -1 : text.lastIndexOf(QLatin1Char(':'), end);
        bool numbered = false;
        const int marked = colon > kMark.size() ? text.mid(colon + 1, end - colon - 1).toInt(&numbered) : 0;
        if (numbered) {
            source = text.mid(kMark.size(), colon - kMark.size());
            line = marked;
            text.remove(0, end + 1);
        }
    }
    // The places in an error's stack too.
    if (!folders.installed.isEmpty() && !folders.game.isEmpty())
        text.replace(QUrl::fromLocalFile(QDir::cleanPath(folders.installed) + '/').toString(QUrl::FullyEncoded),
                     QDir::cleanPath(folders.game) + '/');
    // One line per message, whatever the message holds.
    return Log::shortened(std::string("CONSOLE ") + levelName(level) + " " +
                          shownSource(source, folders).toStdString() + ":" + std::to_string(line) + ": " +
                          oneLine(text).toStdString());
}

void QtWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                         int lineNumber, const QString& sourceId)
{
    guarded("QtWebPage: console message",
            [&] { qtConsoleLine(consoleLine(level, message, lineNumber, sourceId, m_folders)); });
}

std::string QtWebPage::dismissedDialogLine(const char* kind, const QString& message)
{
    return Log::shortened(std::string("PAGE DIALOG DISMISSED: ") + kind + " \"" + oneLine(message).toStdString() +
                          "\" (offscreen, nobody can answer it)");
}

void QtWebPage::javaScriptAlert(const QUrl& securityOrigin, const QString& message)
{
    if (!offscreen())
        return QWebEnginePage::javaScriptAlert(securityOrigin, message);
    guarded("QtWebPage: alert", [&] { qtLogLine(dismissedDialogLine("alert", message)); });
}

bool QtWebPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& message)
{
    if (!offscreen())
        return QWebEnginePage::javaScriptConfirm(securityOrigin, message);
    guarded("QtWebPage: confirm", [&] { qtLogLine(dismissedDialogLine("confirm", message)); });
    return false;
}

bool QtWebPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                                 QString* result)
{
    if (!offscreen())
        return QWebEnginePage::javaScriptPrompt(securityOrigin, message, defaultValue, result);
    guarded("QtWebPage: prompt", [&] { qtLogLine(dismissedDialogLine("prompt", message)); });
    return false;
}

} // namespace vexa
