#include "widgets/CConfirmPanel.h"

#include "Engine.h"
#include "Text.h"
#include "app/CLang.h"
#include "app/settings.h"
#include "utils/zen_utils.h"
#include "widgets/CGfxButton.h"

namespace vexa {

template <class T>
T* CConfirmPanel::_findPart(const char* path, const char* what)
{
    Node* part = node().findChild(path);
    T* component = part ? part->getComponent<T>() : nullptr;
    if (!component)
        engine().log().line(node().name() + ": the template has no " + what + " at \"" + path + "\"");
    return component;
}

void CConfirmPanel::onCreate()
{
    node().setName("ConfirmPanel");
    bool complete = findPanelParts();

    _oTitle = _findPart<Text>("general_panel/text_title/Text", "text");
    _oExpl = _findPart<Text>("general_panel/text_expl/Text", "text");
    for (auto [text, szText] :
         {std::pair{_oTitle, &CLang::TEXT_WARNING}, std::pair{_oExpl, &CLang::TEXT_MSG_EXIT_FROM_GAME}}) {
        if (!text) {
            complete = false;
            continue;
        }
        text->setText(*szText);
        auto styled = zen_utils::setTextProps(*text, settings::PRIMARY_FONT, settings::PRIMARY_COLOR_FONT,
                                              settings::PRIMARY_STROKE_COLOR_FONT);
        if (!styled)
            engine().log().line(node().name() + ": " + styled.error());
    }

    auto* negate = _findPart<CGfxButton>("general_panel/but_negate", "button");
    auto* confirm = _findPart<CGfxButton>("general_panel/but_confirm", "button");
    _bComplete = complete && negate && confirm;
    if (_bComplete) {
        negate->addEventListener(settings::ON_MOUSE_UP, [this](const std::optional<ParamList>& p) { _onNegate(p); }, {});
        confirm->addEventListener(settings::ON_MOUSE_UP, [this](const std::optional<ParamList>& p) { _onConfirm(p); }, {});
    }

    _oCbConfirm = nullptr;
    _oCbNegate = nullptr;
}

void CConfirmPanel::onStart()
{
    if (!_bComplete)
        _onNegate(ParamList{});
}

void CConfirmPanel::setExplText(const std::string& szText)
{
    if (_oExpl)
        _oExpl->setText(szText);
}

void CConfirmPanel::setConfirmBut(ActionWithParam cbCompleted)
{
    _oCbConfirm = std::move(cbCompleted);
}

void CConfirmPanel::setNegateBut(ActionWithParam cbCompleted)
{
    _oCbNegate = std::move(cbCompleted);
}

void CConfirmPanel::_onConfirm(const std::optional<ParamList>&)
{
    // A copy: the callback may set another one.
    if (ActionWithParam cb = _oCbConfirm)
        cb(ParamList{});
    else
        engine().log().line(node().name() + ": confirm released with no confirm callback");
}

void CConfirmPanel::_onNegate(const std::optional<ParamList>&)
{
    if (_oBlockPanel)
        _oBlockPanel->setActive(true);
    if (ActionWithParam cb = _oCbNegate)
        cb(ParamList{});
    unload();
}

} // namespace vexa
