#pragma once
// A sprite button that shows a pressed sprite while held and can carry a
// text label. It always shrinks while pressed; enable changes only whether it
// can be touched.
#include "Resources.h"
#include "Result.h"
#include "widgets/ButtonWidget.h"

#include <optional>
#include <string>

namespace vexa {

class CTextButton : public ButtonWidget {
public:
    using ActionWithParam = ButtonWidget::ActionWithParam;

    // Scene fields: "state0" (normal), "state1" (pressed) sprite paths, "params".
    void readFields(const JsonValue& fields) override;

    void enable(bool bVal) { setTouchable(bVal); }
    void changeSprite(const std::string& szPath);
    // A label from the template at szFont, which has a child "Text" with a Text and an Outline.
    // Colours are "#RRGGBB" or "#RRGGBBAA"; an unreadable one is transparent black, an
    // absent outline colour turns the outline off. A template that cannot be made: an error.
    Result<void> addText(const std::string& szText, float iSize, const std::string& szFont, const std::string& szColor,
                         const std::optional<std::string>& szOutlineColor);

    bool _bScale = true;
    std::shared_ptr<const Sprite> _oButState0;
    std::shared_ptr<const Sprite> _oButState1;

protected:
    void onStart() override;
    void _onPress() override;
    void _onRelease() override;
    void _onLeave() override;

private:
    NodeHandle _oText;
};

} // namespace vexa
