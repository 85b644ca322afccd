#pragma once
// The shell's page: the page's console messages go to standard error, one line each
// with its level and source line, so a game developer sees them beside the shell's
// log (standard output keeps the shell's own lines only).
#include <QWebEnginePage>

namespace vexa {

class QtWebPage final : public QWebEnginePage {
    Q_OBJECT
public:
    QtWebPage(QWebEngineProfile* profile, QObject* parent);

    // "CONSOLE <level> <source>:<line>: <message>", line breaks written as \n, shortened
    // as a log line is.
    // Chromium reports console.log and console.info both as info.
    static std::string consoleLine(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                   const QString& sourceId);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceId) override;
};

} // namespace vexa
