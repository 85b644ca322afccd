#include "widgets/CTextButton.h"

#include "Engine.h"
#include "Hex.h"
#include "Text.h"
#include "app/settings.h"

namespace vexa {

namespace {

// "#" and 3, 4, 6 or 8 hexadecimal digits; nullopt for anything else.
std::optional<Color> parseHtmlColor(std::string_view text)
{
    if (text.empty() || text[0] != '#')
        return std::nullopt;
    const std::string_view digits = text.substr(1);
    const bool shortForm = digits.size() == 3 || digits.size() == 4;
    if (!shortForm && digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    const std::size_t width = shortForm ? 1 : 2;
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t c = 0; c * width < digits.size(); ++c) {
        int value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const int digit = hexDigitValue(digits[c * width + i]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
        }
        channels[c] = shortForm ? value / 15.0f : value / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

} // namespace

void CTextButton::readFields(const JsonValue& fields)
{
    ButtonWidget::readFields(fields);
    if (auto sprite = spriteField(fields, "state0"))
        _oButState0 = std::move(sprite);
    if (auto sprite = spriteField(fields, "state1"))
        _oButState1 = std::move(sprite);
}

void CTextButton::onStart()
{
    _bScale = true;
}

void CTextButton::_onPress()
{
    if (_bScale)
        node().setLocalScale({0.9f, 0.9f, 0});
    showSprite(_oButState1);
    raise(settings::ON_MOUSE_DOWN);
    playPressSound();
}

void CTextButton::_onRelease()
{
    if (_bScale)
        node().setLocalScale({1, 1, 0});
    showSprite(_oButState0);
    raise(settings::ON_MOUSE_UP);
}

void CTextButton::_onLeave()
{
    node().setLocalScale({1, 1, 0});
    showSprite(_oButState0);
}

void CTextButton::changeSprite(const std::string& szPath)
{
    loadStateSprites(szPath, _oButState0, _oButState1);
}

Result<void> CTextButton::addText(const std::string& szText, float iSize, const std::string& szFont,
                                  const std::string& szColor, const std::optional<std::string>& szOutlineColor)
{
    _oText = {};
    auto label = engine().instantiate(szFont, &node());
    if (!label)
        return Error{"addText: no label template " + szFont + ": " + label.error()};
    Node& text = **label;
    _oText = &text;
    text.setLocalPosition({0, 0, 0});
    text.setLocalScale({iSize, iSize, 0});
    Node* child = text.findChild("Text");
    Text* element = child ? child->getComponent<Text>() : nullptr;
    if (!element)
        return Error{"addText: the label template " + szFont + " has no child \"Text\" with a text"};
    element->setText(szText);
    element->setColor(parseHtmlColor(szColor).value_or(Color{0, 0, 0, 0}));
    if (auto* outline = child->getComponent<Outline>()) {
        if (szOutlineColor)
            outline->setEffectColor(parseHtmlColor(*szOutlineColor).value_or(Color{0, 0, 0, 0}));
        outline->setEnabled(szOutlineColor.has_value());
    }
    return success();
}

} // namespace vexa
