#pragma once
// The credits over the settings panel: the game's name and its maker. A tap on
// the panel opens the maker's site with the system; its close button removes
// the credits and leaves the settings panel beneath. Its root node carries a
// BoxCollider2D covering the panel, and a child "Exit" with a CGfxButton.
#include "Component.h"
#include "utils/ParamList.h"

#include <optional>

namespace vexa {

class CGfxButton;

class CCreditPanel : public Component {
protected:
    void onStart() override;
    // Only while the pointer is over the panel itself: the close button in front takes its own taps.
    void onPointerOver() override;

private:
    void _onExit(const std::optional<ParamList>& aParam);
    void _showTexts() const;

    Node* _oParent = nullptr;
    CGfxButton* _oButExit = nullptr;
};

} // namespace vexa
