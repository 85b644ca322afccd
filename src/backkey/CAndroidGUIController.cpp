#include "backkey/CAndroidGUIController.h"

#include "Engine.h"
#include "WebView.h"
#include "app/CLang.h"
#include "app/CMain.h"
#include "app/ShellHooks.h"
#include "app/settings.h"
#include "layout/screen_manager.h"
#include "overlay/CInterface.h"
#include "widgets/CConfirmPanel.h"

namespace vexa {

void CAndroidGUIController::onStart() { _oConfirmPanel = {}; }

void CAndroidGUIController::onUpdate()
{
    if (_livePanel() && _bPanelPortrait != CMain::s_bOrientationPortrait)
        _reopenPanel();
    if (!engine().keyDown(Key::Escape))
        return;
    CConfirmPanel* panel = _setPanel();
    if (!panel)
        return;
    const int state = CMain::s_oMain ? CMain::s_oMain->getState() : settings::STATE_MENU;
    // Without a home page there is nothing to go back to: inside the game too the question is whether to leave.
    if (state == settings::STATE_GAME && settings::homePage(engine().platform()))
        _setBack(*panel);
    else if (state == settings::STATE_MENU || state == settings::STATE_GAME)
        _setExit(*panel);
}

CConfirmPanel* CAndroidGUIController::_livePanel() const
{
    Node* root = _oConfirmPanel.resolve(engine());
    return root && !root->isDestroyPending() ? root->getComponent<CConfirmPanel>() : nullptr;
}

CConfirmPanel* CAndroidGUIController::_setPanel()
{
    // A second press re-arms the open panel instead of stacking another.
    if (CConfirmPanel* open = _livePanel())
        return open;
    const WebView* view = screen_manager::webView();
    _bPageWasShown = view && view->isVisible();
    _bPanelPortrait = CMain::s_bOrientationPortrait;
    const char* path = _bPanelPortrait ? "prefab/ConfirmPanel" : "prefab/ConfirmPanelLandscape";
    Result<Node*> root = engine().instantiate(path);
    VEXA_FAIL_COND_V(!root, nullptr, "CAndroidGUIController: " + root.error());
    _oConfirmPanel = *root;
    CConfirmPanel* panel = _livePanel();
    // Kept, it would swallow taps and the next press would stack another.
    if (!panel)
        engine().destroy(**root);
    VEXA_FAIL_COND_V(!panel, nullptr, std::string("CAndroidGUIController: ") + path + " has no usable CConfirmPanel");
    return panel;
}

void CAndroidGUIController::_reopenPanel()
{
    // The same question from the new orientation's template; what a "no" gives back is
    // what was there when it was first asked, not the hidden page of now.
    const bool pageWasShown = _bPageWasShown;
    if (Node* root = _oConfirmPanel.resolve(engine()))
        engine().destroy(*root);
    _oConfirmPanel = {};
    CConfirmPanel* panel = _setPanel();
    _bPageWasShown = pageWasShown;
    if (!panel) {
        if (_bPageWasShown)
            ShellHooks::call(ShellHooks::setWebViewVisible, true);
        return;
    }
    if (_bAskingBack)
        _setBack(*panel);
    else
        _setExit(*panel);
}

void CAndroidGUIController::_setExit(CConfirmPanel& panel)
{
    _bAskingBack = false;
    panel.setConfirmBut([this](const std::optional<ParamList>& p) { _onConfirmExit(p); });
    panel.setNegateBut([this](const std::optional<ParamList>& p) { _onNegateExit(p); });
    ShellHooks::call(ShellHooks::setWebViewVisible, false);
}

void CAndroidGUIController::_setBack(CConfirmPanel& panel)
{
    _bAskingBack = true;
    panel.setExplText(CLang::TEXT_MSG_BACK_HOME);
    panel.setConfirmBut([this](const std::optional<ParamList>& p) { _onConfirmBack(p); });
    panel.setNegateBut([this](const std::optional<ParamList>& p) { _onNegateExit(p); });
    ShellHooks::call(ShellHooks::setWebViewVisible, false);
}

void CAndroidGUIController::_onConfirmExit(const std::optional<ParamList>&) { engine().platform().quit(); }

void CAndroidGUIController::_onConfirmBack(const std::optional<ParamList>&)
{
    if (CInterface::s_oInterface)
        CInterface::s_oInterface->onHome({});
    if (Node* root = _oConfirmPanel.resolve(engine()))
        engine().destroy(*root);
    _oConfirmPanel = {};
    ShellHooks::call(ShellHooks::setWebViewVisible, true);
}

void CAndroidGUIController::_onNegateExit(const std::optional<ParamList>&)
{
    if (_bPageWasShown)
        ShellHooks::call(ShellHooks::setWebViewVisible, true);
    // The panel removes itself once this returns.
    _oConfirmPanel = {};
}

void CAndroidGUIController::onApplicationFocus(bool hasFocus)
{
    if (WebView* view = screen_manager::webView())
        view->evaluateJs(WebView::callIfDefined(hasFocus ? "vexaToGameResume" : "vexaToGamePause"));
}

} // namespace vexa
