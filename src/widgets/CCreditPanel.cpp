#include "widgets/CCreditPanel.h"

#include "Engine.h"
#include "Text.h"
#include "app/CLang.h"
#include "app/settings.h"
#include "widgets/CGfxButton.h"

namespace vexa {

void CCreditPanel::onStart()
{
    _oParent = &node();
    _oParent->setName("CreditsPanel");
    Node* exit = _oParent->findChild("Exit");
    _oButExit = exit ? exit->getComponent<CGfxButton>() : nullptr;
    VEXA_FAIL_COND_V(_oButExit == nullptr, , "CCreditPanel: the template has no button \"Exit\"");
    _oButExit->addEventListener(settings::ON_MOUSE_UP, [this](const std::optional<ParamList>& p) { _onExit(p); }, {});
    _showTexts();
}

// The names are the game's and the words follow the language, so the template carries neither.
void CCreditPanel::_showTexts() const
{
    const GameConfig& game = engine().platform().game();
    const std::pair<const char*, std::string> texts[] = {
        {"text_game", game.name},
        {"text_made_by", game.maker.empty() ? CLang::TEXT_CREDITS_MADE_BY : CLang::TEXT_CREDITS_MADE_BY + " " + game.maker},
        {"text_site", game.makerSite},
    };
    for (const auto& [name, text] : texts)
        if (Node* child = _oParent->findChild(name); child && child->getComponent<Text>())
            child->getComponent<Text>()->setText(text);
}

void CCreditPanel::onPointerOver()
{
    if (!engine().input().pointerUp)
        return;
    const std::string& site = engine().platform().game().makerSite;
    if (!engine().platform().openUrl(site))
        engine().log().line("CREDITS: the system could not open " + site);
}

void CCreditPanel::_onExit(const std::optional<ParamList>&)
{
    engine().destroy(*_oParent);
}

} // namespace vexa
