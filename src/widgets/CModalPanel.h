#pragma once
// What the modal panels share: the dialog box ("general_panel"), the dimming
// sprite ("blackscreen"), the input blocker ("blockpanel"), the box's rest
// position and the entry and exit animations.
//
// The templates put the root at the canvas's bottom edge (y -9.6) and the box
// at local y 9.6, the canvas's centre, which is where the entry brings it; the
// animations start and end it at local y -2, below the screen. The blocker
// carries a transparent sprite drawn above the buttons, so that its collider
// stands in front of theirs.
#include "Component.h"
#include "Tweens.h"

#include <functional>

namespace vexa {

class CModalPanel : public Component {
public:
    // Blocker off, the dim fades in to 0.7 while the box rises to local y 9.6.
    void startScene();
    // Blocker on, the dim fades out while the box sinks back to its rest y; then unload.
    void exitScene();
    // Destroys the panel's root node at the end of the frame.
    void unload();
    // The dim's colour: white, alpha iValue.
    void _fadeUpdate(float iValue);

protected:
    // Finds the three parts under the root and records the rest position
    // (box x, -2.0, box z); false, logged with the missing node, when one is missing.
    bool findPanelParts();

    Node* _oGeneralPanel = nullptr;
    Node* _oBlackScreen = nullptr;
    Node* _oBlockPanel = nullptr;
    Vec3 _pGeneralPanelPos{};

private:
    // A panel whose template lacks a part runs no animation: startScene does
    // nothing and exitScene unloads at once.
    bool hasPanelParts() const;
    // The fade on the root and the move of the box; a new animation replaces a running one.
    void _animate(float fadeFrom, float fadeTo, float boxY, Ease ease, std::function<void()> onComplete);
};

} // namespace vexa
