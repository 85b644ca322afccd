#include "QtWebPage.h"

#include "Log.h"
#include "QtLog.h"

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

} // namespace

QtWebPage::QtWebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

std::string QtWebPage::consoleLine(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                   const QString& sourceId)
{
    // One line per message, whatever the message holds.
    QString text = message;
    text.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return Log::shortened(std::string("CONSOLE ") + levelName(level) + " " + sourceId.toStdString() + ":" +
                          std::to_string(lineNumber) + ": " + text.toStdString());
}

void QtWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                         int lineNumber, const QString& sourceId)
{
    guarded("QtWebPage: console message", [&] { qtConsoleLine(consoleLine(level, message, lineNumber, sourceId)); });
}

} // namespace vexa
