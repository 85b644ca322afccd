#pragma once
// Chromium settings that must be in place before the first web engine object exists.
// Shared by the shell's backend and the bare baseline of the benchmarks, so both run
// the web engine the same way.
#include <QByteArray>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

#include <unistd.h>

namespace vexa {

inline void prepareWebEngineEnvironment()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    auto add = [&flags](const char* flag) {
        if (!flags.contains(flag)) {
            if (!flags.isEmpty())
                flags += ' ';
            flags += flag;
        }
    };
    // The machine has no network beyond package mirrors; nothing should phone home.
    add("--disable-background-networking");
    // Pages are rasterised in software: the view is composited over the QPainter scene and
    // grabbed for screenshots, which also works offscreen where there is no GPU context.
    add("--disable-gpu");
    // Chromium refuses to start its sandbox as root.
    if (geteuid() == 0)
        add("--no-sandbox");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace vexa
