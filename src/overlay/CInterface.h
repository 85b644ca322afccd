#pragma once
// The native buttons at the screen edge over the page: Home and Config, always
// there, and the row of the game's five optional buttons that the page shows
// and hides. A tap on a shown optional button calls its function in the page.
#include "Component.h"
#include "utils/ParamList.h"
#include "layout/AnchoredElement.h"

#include <array>
#include <optional>
#include <string>

namespace vexa {

class CInterface : public Component {
public:
    static constexpr const char* BUT_EXIT = "but_exit";
    static constexpr const char* BUT_HELP = "but_help_icon";
    static constexpr const char* BUT_RESTART = "but_restart";
    static constexpr const char* BUT_GAMECONFIG = "but_config";
    static constexpr const char* BUT_PAUSE = "but_pause";

    static inline CInterface* s_oInterface = nullptr;

    ~CInterface() override;

    void setPortrait();
    void setLandscape();
    void resetInterface();
    // The five names above; any other is logged and ignored.
    void insertButton(const std::string& name);
    void hideButton(const std::string& name);
    void reorderButton();
    void checkButPos() const;
    void onHome(const std::optional<ParamList>& aParam);
    // The page is on screen: Home and Config come into view. Until then there is
    // no game to leave and no page to hide, so the loading screen stands alone.
    void onPageShown();

    bool isShown(const std::string& name) const
    {
        const std::optional<std::size_t> i = indexOf(name);
        return i && _aDynamicButShown[*i];
    }
    Node* dynamicButton(const std::string& name) const
    {
        const std::optional<std::size_t> i = indexOf(name);
        return i ? _aDynamicBut[*i] : nullptr;
    }

protected:
    void onStart() override;

private:
    static std::optional<std::size_t> indexOf(const std::string& name);

    void createDynamicButton(const std::string& szSprite, void (CInterface::*callback)(const std::optional<ParamList>&));
    int getNumDynBut() const;
    void _applyLayout(bool portrait);
    // Puts the node at designPos anchored to its edge. A slide still running would
    // carry it on to where an earlier layout wanted it, so it ends here.
    void _placeAnchored(Node& node, const Vec3& designPos, AnchorKind kind);
    // Slides the node to where the layout keeps designPos at its edge, and renews
    // its anchoring there, so later layout passes keep it in place.
    void _slideAnchored(Node& node, const Vec3& designPos, AnchorKind kind);
    void _evaluate(const char* szStatement) const;
    void _onConfig(const std::optional<ParamList>& aParam);
    void _onExit(const std::optional<ParamList>& aParam);
    void _onHelp(const std::optional<ParamList>& aParam);
    void _onRestart(const std::optional<ParamList>& aParam);
    void _onGameConfig(const std::optional<ParamList>& aParam);
    void _onPause(const std::optional<ParamList>& aParam);

    Node* _oHomeBut = nullptr;
    Node* _oConfigBut = nullptr;
    // Indexed by the order of the row: exit, help, restart, game configuration, pause.
    std::array<Node*, 5> _aDynamicBut{};
    std::array<bool, 5> _aDynamicButShown{};
    Vec3 vDynButStartPos;
    Vec3 vHomePos;
    Vec3 vConfigPos;
    // Which layout the overlay stands in; the row runs along its edge.
    bool _bPortrait = true;
    // The widest button's width at scale 1, and where the row stands along its edge for the
    // current screen: the first optional button's design place and the step between places.
    float _iButtonWidth = 0;
    float _iRowFirst = 0;
    float _iRowPitch = 0;
    // Optional buttons on the first line; the others continue on the next one, _iLineStep inward.
    int _iFirstLineSlots = 5;
    float _iLineStep = 0;
};

} // namespace vexa
