#pragma once
// Boots the shell on any Platform: registers the shell's components and loads
// its scene. The Qt executable, the benchmarks and the tests all start here.
#include "Engine.h"

#include <functional>
#include <memory>
#include <string>

namespace vexa {

// Adds the shell's component types ("CMain", "CLoginManager", "CSoundManager", "CWebView", "CPreloader",
// and the widgets "CGfxButton", "CTextButton", "CToggle").
void registerShellComponents(ComponentRegistry& registry);

class ShellApp {
public:
    // Owns its engine. The sink, when given, receives every log line from the
    // first one on (the creation phase logs during the scene load).
    explicit ShellApp(Platform& platform, std::string assetsRoot = VEXA_ASSETS_DIR, Log::Sink logSink = {});
    ~ShellApp();
    ShellApp(const ShellApp&) = delete;
    ShellApp& operator=(const ShellApp&) = delete;

    // Boots on an engine someone else owns (a test harness): resets the
    // shell context (ShellContext::reset), registers the shell's components
    // and loads "scenes/main". beforeSceneLoad runs between the reset and the
    // load: a test fills the slots of managers this build does not have yet.
    static Result<void> boot(Engine& engine, const std::function<void()>& beforeSceneLoad = {});

    Engine& engine() { return *m_engine; }
    // The outcome of the scene load; a failed boot leaves an empty scene.
    const Result<void>& status() const { return m_status; }
    // One frame of frameSeconds unscaled time.
    void frame(float frameSeconds) { m_engine->tick(frameSeconds); }

private:
    std::unique_ptr<Engine> m_engine;
    Result<void> m_status;
};

} // namespace vexa
