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

// The names are build settings and the words follow the language, so the template carries neither.
void CCreditPanel::_showTexts() const
{
    const std::pair<const char*, std::string> texts[] = {
        {"text_game", settings::GAME_NAME},
        {"text_made_by", CLang::TEXT_CREDITS_MADE_BY},
        {"text_site", settings::MAKER_SITE},
    };
    for (const auto& [name, text] : texts)
        if (Node* child = _oParent->findChild(name); child && child->getComponent<Text>())
            child->getComponent<Text>()->setText(text);
}

void CCreditPanel::onPointerOver()
{
    if (!engine().input().pointerUp)
        return;
    if (!engine().platform().openUrl(settings::MAKER_SITE))
        engine().log().line(std::string("CREDITS: the system could not open ") + settings::MAKER_SITE);
}

void CCreditPanel::_onExit(const std::optional<ParamList>&)
{
    engine().destroy(*_oParent);
}

} // namespace vexa
