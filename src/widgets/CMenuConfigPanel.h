#pragma once
// The settings menu over the hidden page: the sound switch, the credits and a
// close button. Its template holds "general_panel" with the toggle "Audio"
// and the buttons "Credits" and "Exit", beside "blackscreen" and "blockpanel".
// The root is named "MenuConfigPanel". A turn of the screen opens it again, as it
// was (the credits too), from the new orientation's template.
#include "utils/ParamList.h"
#include "widgets/CModalPanel.h"

#include <optional>

namespace vexa {

class CMenuConfigPanel : public CModalPanel {
public:
    // The template made for the screen's orientation.
    static const char* templateFor(bool portrait)
    {
        return portrait ? "prefab/MenuConfigPanel" : "prefab/MenuConfigPanelLandscape";
    }

protected:
    void onCreate() override;
    void onStart() override;
    // A turn of the screen: the panel opens again from the new orientation's template.
    void onUpdate() override;

private:
    void _onExit(const std::optional<ParamList>& aParam);
    void _onCredits(const std::optional<ParamList>& aParam);
    // After the toggle flipped itself: sound goes the other way, the page hears it.
    void _onAudio(const std::optional<ParamList>& aParam);
    // The button or toggle W on the child of general_panel, or null, logged.
    template <class W>
    W* _findControl(const char* name, Node*& oNode);

    Node* _oParent = nullptr;
    Node* _oExitBut = nullptr;
    Node* _oCreditsBut = nullptr;
    Node* _oAudio = nullptr;
    // The orientation whose template the panel was made from.
    bool _bPortrait = true;
};

} // namespace vexa
