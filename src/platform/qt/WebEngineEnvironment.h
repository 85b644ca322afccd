#pragma once
// Chromium settings that must be in place before the first web engine object exists.
// Shared by the shell's backend and the bare baseline of the benchmarks, so both run
// the web engine the same way.
#include <QByteArray>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

#include <optional>
#include <string_view>

#include <unistd.h>

namespace vexa {

// How pages are drawn: Auto lets Chromium use the GPU where it trusts the driver, Off
// rasterises in software, Force also uses a driver Chromium has blocklisted (Mesa's
// software GL under Xvfb, so WebGL can be tested without a graphics card).
enum class WebEngineGpu { Auto, Off, Force };

inline std::optional<WebEngineGpu> webEngineGpuNamed(std::string_view name)
{
    if (name == "auto")
        return WebEngineGpu::Auto;
    if (name == "off")
        return WebEngineGpu::Off;
    if (name == "force")
        return WebEngineGpu::Force;
    return std::nullopt;
}

// Qt's offscreen platform has no GL context to give Chromium: there pages are always
// rasterised in software and WebGL is unavailable. Returns whether the GPU may be used.
inline bool prepareWebEngineEnvironment(WebEngineGpu gpu)
{
    const bool offscreen = qgetenv("QT_QPA_PLATFORM").startsWith("offscreen");
    const bool software = gpu == WebEngineGpu::Off || offscreen;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    auto add = [&flags](const char* flag) {
        if (!flags.contains(flag)) {
            if (!flags.isEmpty())
                flags += ' ';
            flags += flag;
        }
    };
    // A game shell sends nothing of its own accord: no component updates, safe-browsing
    // lists or field trials fetched behind the player's back, only what the page asks for.
    add("--disable-background-networking");
    if (software) {
        // The view is then a software layer composited over the QPainter scene and grabbed
        // for screenshots like any widget.
        add("--disable-gpu");
    } else if (gpu == WebEngineGpu::Force) {
        add("--ignore-gpu-blocklist");
    }
    // Chromium refuses to start its sandbox as root.
    if (geteuid() == 0)
        add("--no-sandbox");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    if (software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return !software;
}

} // namespace vexa
