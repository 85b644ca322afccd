#pragma once
// The device's back key and the application's focus. The back key never acts at
// once: it asks, on the confirmation panel, whether to leave the application (on
// the home page of games) or to go back to that page (inside a game). The page
// hides while the question is open, so it is neither seen nor answered behind it.
#include "Component.h"
#include "utils/ParamList.h"

#include <optional>

namespace vexa {

class CConfirmPanel;

class CAndroidGUIController : public Component {
protected:
    void onStart() override;
    void onUpdate() override;
    void onApplicationFocus(bool hasFocus) override;

private:
    // The open panel, or a new one; null when its template cannot be built.
    CConfirmPanel* _setPanel();
    void _setExit(CConfirmPanel& panel);
    void _setBack(CConfirmPanel& panel);
    // After a turn: the open question again, from the new orientation's template.
    void _reopenPanel();
    void _onConfirmExit(const std::optional<ParamList>& aParam);
    void _onConfirmBack(const std::optional<ParamList>& aParam);
    void _onNegateExit(const std::optional<ParamList>& aParam);
    CConfirmPanel* _livePanel() const;

    // The root of the panel this controller opened; a destroyed one resolves to none.
    NodeHandle _oConfirmPanel;
    // Whether the page was on screen when the question opened: a "no" gives back
    // what was there (the loading screen, an open settings panel), not a page.
    bool _bPageWasShown = true;
    // Which question is open, and the orientation of the template it was made from.
    bool _bAskingBack = false;
    bool _bPanelPortrait = true;
};

} // namespace vexa
