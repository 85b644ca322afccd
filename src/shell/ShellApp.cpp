#include "shell/ShellApp.h"

#include "app/CLoginManager.h"
#include "app/CMain.h"
#include "shell/ShellContext.h"
#include "webhost/CPreloader.h"
#include "webhost/CWebView.h"

namespace vexa {

void registerShellComponents(ComponentRegistry& registry)
{
    registry.add<CMain>("CMain");
    registry.add<CLoginManager>("CLoginManager");
    registry.add<CWebView>("CWebView");
    registry.add<CPreloader>("CPreloader");
}

ShellApp::ShellApp(Platform& platform, std::string assetsRoot, Log::Sink logSink)
    : m_engine(std::make_unique<Engine>(platform, std::move(assetsRoot)))
{
    if (logSink)
        m_engine->log().setSink(std::move(logSink));
    m_status = boot(*m_engine);
}

ShellApp::~ShellApp() = default;

Result<void> ShellApp::boot(Engine& engine, const std::function<void()>& beforeSceneLoad)
{
    // Every launch starts from the same values: sound on, language detected anew.
    ShellContext::reset();
    registerShellComponents(engine.registry());
    if (beforeSceneLoad)
        beforeSceneLoad();
    auto loaded = engine.loadScene("scenes/main");
    if (!loaded)
        engine.log().line("SCENE FAILED: " + loaded.error());
    return loaded;
}

} // namespace vexa
