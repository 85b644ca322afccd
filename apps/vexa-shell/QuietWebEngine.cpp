#include "QuietWebEngine.h"

#include <QByteArray>
#include <QtGlobal>

namespace vexa {

namespace {

QtMessageHandler g_previousHandler = nullptr;

// Qt's own messages (its warnings included) go through here; the failures that end or
// break the program still show.
void dropAllButFailures(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if ((type == QtCriticalMsg || type == QtFatalMsg) && g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

void keepWebEngineQuiet()
{
    // Chromium logs to standard error itself, in every process; 3 keeps only fatal errors.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--log-level")) {
        if (!flags.isEmpty())
            flags += ' ';
        flags += "--log-level=3";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
    g_previousHandler = qInstallMessageHandler(dropAllButFailures);
}

} // namespace vexa
