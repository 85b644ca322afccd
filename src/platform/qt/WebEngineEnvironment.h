#pragma once
// Chromium settings that must be in place before the first web engine object exists.
// Shared by the shell's backend and the bare baseline of the benchmarks, so both run
// the web engine the same way.
#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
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

// The name of the GL renderer the display gives (GL_RENDERER); empty without one. Needs the
// GUI application.
inline QByteArray glRendererName()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return {};
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    context.doneCurrent();
    return renderer;
}

// Mesa's and Chromium's GL on the CPU: through them the "GPU" path costs more CPU than
// software drawing does.
inline bool isSoftwareGlRenderer(const QByteArray& renderer)
{
    const QByteArray name = renderer.toLower();
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (name.contains(software))
            return true;
    return false;
}

// Qt's offscreen platform has no GL context to give Chromium: there pages are always
// rasterised in software and WebGL is unavailable; Auto draws in software too where the
// display's GL renderer is a software one (its name goes to softwareRenderer, when given).
// Returns whether the GPU may be used. Auto on a display needs the GUI application.
inline bool prepareWebEngineEnvironment(WebEngineGpu gpu, QByteArray* softwareRenderer = nullptr)
{
    const bool offscreen = qgetenv("QT_QPA_PLATFORM").startsWith("offscreen");
    bool software = gpu == WebEngineGpu::Off || offscreen;
    if (!software && gpu == WebEngineGpu::Auto) {
        const QByteArray renderer = glRendererName();
        software = isSoftwareGlRenderer(renderer);
        if (software && softwareRenderer)
            *softwareRenderer = renderer;
    }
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
