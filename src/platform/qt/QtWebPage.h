#pragma once
// The shell's page: the page's console messages go to standard error, one line each
// with its level and source line, so a game developer sees them beside the shell's
// log (standard output keeps the shell's own lines only). The page's console script
// (js/consoleLines.js) writes objects as JSON and errors with their stack, and marks each
// message with the place of its call; a file of the installed page is shown as the same
// file of the game's own folder, where the developer edits it.
#include <QWebEnginePage>

namespace vexa {

class QtWebPage final : public QWebEnginePage {
    Q_OBJECT
public:
    // The installed page's folder and the game's folder it was copied from; either "": the
    // installed file is shown.
    struct SourceFolders {
        QString installed;
        QString game;
    };

    QtWebPage(QWebEngineProfile* profile, QObject* parent);
    void setSourceFolders(SourceFolders folders) { m_folders = std::move(folders); }

    // "CONSOLE <level> <source>:<line>: <message>", line breaks written as \n, shortened
    // as a log line is; the place is the one the message is marked with, when it is.
    // Chromium reports console.log and console.info both as info.
    static std::string consoleLine(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                   const QString& sourceId, const SourceFolders& folders = {});
    // The source as a developer finds it: a file of the installed folder as the game's file,
    // any other address as it is.
    static QString shownSource(const QString& sourceId, const SourceFolders& folders);

    // "PAGE DIALOG DISMISSED: alert \"<text>\" ...": the text on one line, shortened as a log line is.
    static std::string dismissedDialogLine(const char* kind, const QString& message);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceId) override;
    // Offscreen nobody can answer alert(), confirm() or prompt(), and an unanswered one holds
    // the page's scripts for good: each is logged and dismissed at once (confirm() false,
    // prompt() null), as a headless browser does. In a window the player answers it.
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                          QString* result) override;

private:
    SourceFolders m_folders;
};

} // namespace vexa
