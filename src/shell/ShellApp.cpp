#include "shell/ShellApp.h"

#include "achievements/CAchievementsManager.h"
#include "ads/CAdVideoManager.h"
#include "ads/CAdsManager.h"
#include "app/CLoginManager.h"
#include "app/CMain.h"
#include "app/CPerformanceMeter.h"
#include "app/CSoundManager.h"
#include "backkey/CAndroidGUIController.h"
#include "overlay/CInterface.h"
#include "shell/ShellContext.h"
#include "webhost/CPreloader.h"
#include "webhost/CWebView.h"
#include "widgets/CConfirmPanel.h"
#include "widgets/CCreditPanel.h"
#include "widgets/CGfxButton.h"
#include "widgets/CMenuConfigPanel.h"
#include "widgets/CTextButton.h"
#include "widgets/CToggle.h"

namespace vexa {

void registerShellComponents(ComponentRegistry& registry)
{
    registry.add<CMain>("CMain");
    registry.add<CLoginManager>("CLoginManager");
    registry.add<CSoundManager>("CSoundManager");
    registry.add<CWebView>("CWebView");
    registry.add<CPreloader>("CPreloader");
    registry.add<CGfxButton>("CGfxButton");
    registry.add<CTextButton>("CTextButton");
    registry.add<CToggle>("CToggle");
    registry.add<CMenuConfigPanel>("CMenuConfigPanel");
    registry.add<CCreditPanel>("CCreditPanel");
    registry.add<CAchievementsManager>("CAchievementsManager");
    registry.add<CPerformanceMeter>("CPerformanceMeter");
    registry.add<CAdsManager>("CAdsManager");
    registry.add<CAdVideoManager>("CAdVideoManager");
    registry.add<CInterface>("CInterface");
    registry.add<CConfirmPanel>("CConfirmPanel");
    registry.add<CAndroidGUIController>("CAndroidGUIController");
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
    // The login manager registers when it starts, and a scene's start handlers run
    // only after all of its creation handlers: started in a scene of its own first,
    // it is registered when the controller's creation signs the player in.
    if (auto login = engine.loadScene("scenes/login"); !login) {
        engine.log().line("SCENE FAILED: " + login.error());
        return login;
    }
    engine.tick(0);
    auto loaded = engine.loadScene("scenes/main");
    if (!loaded)
        engine.log().line("SCENE FAILED: " + loaded.error());
    return loaded;
}

} // namespace vexa
