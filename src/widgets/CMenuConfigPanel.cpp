#include "widgets/CMenuConfigPanel.h"

#include "Engine.h"
#include "Text.h"
#include "WebView.h"
#include "app/CLang.h"
#include "app/CMain.h"
#include "app/CSoundManager.h"
#include "app/ShellHooks.h"
#include "app/settings.h"
#include "layout/screen_manager.h"
#include "widgets/CGfxButton.h"
#include "widgets/CToggle.h"

namespace vexa {

template <class W>
W* CMenuConfigPanel::_findControl(const char* name, Node*& oNode)
{
    oNode = _oGeneralPanel ? _oGeneralPanel->findChild(name) : nullptr;
    W* control = oNode ? oNode->getComponent<W>() : nullptr;
    if (!control)
        engine().log().line(std::string("MenuConfigPanel: the template has no control \"general_panel/") + name + "\"");
    return control;
}

void CMenuConfigPanel::onCreate()
{
    _oParent = &node();
    _oParent->setName("MenuConfigPanel");
    _bPortrait = CMain::s_bOrientationPortrait;
    findPanelParts();

    if (auto* exit = _findControl<CGfxButton>("Exit", _oExitBut))
        exit->addEventListener(settings::ON_MOUSE_UP, [this](const std::optional<ParamList>& p) { _onExit(p); }, {});
    if (auto* credits = _findControl<CGfxButton>("Credits", _oCreditsBut))
        credits->addEventListener(settings::ON_MOUSE_UP, [this](const std::optional<ParamList>& p) { _onCredits(p); }, {});
    if (auto* audio = _findControl<CToggle>("Audio", _oAudio))
        audio->addEventListener(settings::ON_MOUSE_UP, [this](const std::optional<ParamList>& p) { _onAudio(p); }, {});
    // The title follows the language; the template leaves it empty.
    if (Node* title = _oGeneralPanel ? _oGeneralPanel->findChild("text_title/Text") : nullptr)
        if (auto* text = title->getComponent<Text>())
            text->setText(CLang::TEXT_SETTINGS);
}

void CMenuConfigPanel::onStart()
{
    // The toggle comes to life after the panel's root and turns itself true then:
    // it shows the setting once every creation of the template has run.
    if (auto* audio = _oAudio ? _oAudio->getComponent<CToggle>() : nullptr)
        audio->changeState(CMain::s_bAudioActive);
}

void CMenuConfigPanel::onUpdate()
{
    if (_bPortrait == CMain::s_bOrientationPortrait || _oParent->isDestroyPending())
        return;
    // The page stays hidden behind it: the player is where the turn found them.
    const bool credits = _oGeneralPanel && _oGeneralPanel->findChild("CreditsPanel");
    auto made = engine().instantiate(templateFor(CMain::s_bOrientationPortrait));
    engine().destroy(*_oParent);
    if (!made) {
        engine().log().line("MenuConfigPanel: no settings panel after the turn: " + made.error());
        ShellHooks::call(ShellHooks::setWebViewVisible, true);
        return;
    }
    if (auto* panel = (*made)->getComponent<CMenuConfigPanel>(); panel && credits)
        panel->_onCredits({});
}

void CMenuConfigPanel::_onExit(const std::optional<ParamList>&)
{
    unload();
    ShellHooks::call(ShellHooks::setWebViewVisible, true);
}

void CMenuConfigPanel::_onCredits(const std::optional<ParamList>&)
{
    // On the dialog box: centred on it, and gone with the panel when the screen turns.
    if (auto made = engine().instantiate("prefab/credits_panel", _oGeneralPanel); !made)
        engine().log().line("MenuConfigPanel: no credits panel: " + made.error());
}

void CMenuConfigPanel::_onAudio(const std::optional<ParamList>&)
{
    const bool wasOn = CMain::s_bAudioActive;
    if (CSoundManager::s_oSoundManager)
        CSoundManager::s_oSoundManager->muteAllSounds(wasOn);
    if (WebView* webView = screen_manager::webView()) {
        // The page's own sound goes quiet even where it has no mute of its own.
        webView->setAudioMuted(wasOn);
        webView->evaluateJs(WebView::callIfDefined(wasOn ? "vexaToGameMute" : "vexaToGameUnmute"));
    }
    CMain::s_bAudioActive = !wasOn;
    engine().log().line(std::string("ONAUDIO ") + (CMain::s_bAudioActive ? "True" : "False"));
}

} // namespace vexa
