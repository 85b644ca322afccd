#include "widgets/ButtonWidget.h"

#include "BoxCollider2D.h"
#include "Engine.h"
#include "JsonFields.h"
#include "SpriteRenderer.h"
#include "app/CSoundManager.h"

#include <string>

namespace vexa {

namespace {

// The engine's plain sprite shader, by the name the renderers know it.
constexpr const char* kDefaultSpriteShader = "Sprites/Default";

} // namespace

void ButtonWidget::addEventListener(int iEvent, ActionWithParam cbCompleted, const ParamList& aParam)
{
    VEXA_FAIL_COND_V(iEvent < 0 || iEvent >= static_cast<int>(_aCbCompleted.size()), ,
                     "addEventListener: the event id is not 0 to 5");
    _aCbCompleted[static_cast<std::size_t>(iEvent)] = std::move(cbCompleted);
    if (!aParam.empty())
        _aParam = aParam;
}

void ButtonWidget::readFields(const JsonValue& fields)
{
    auto params = field::member(fields, "params");
    if (!params)
        return;
    ParamList list;
    for (const JsonValue& item : params->items()) {
        if (auto text = item.asString())
            list.emplace_back(*text);
        else if (auto number = item.asNumber())
            list.emplace_back(static_cast<float>(*number));
        else if (auto truth = item.asBool())
            list.emplace_back(*truth);
        else
            engine().log().line("Bad item of \"params\" on node " + node().name() + ": skipped");
    }
    if (!list.empty())
        _aParam = std::move(list);
}

void ButtonWidget::onPointerOver()
{
    const InputFrame& input = engine().input();
    if (input.pointerDown)
        _onPress();
    // The press may have disabled, deactivated or destroyed the widget.
    if (input.pointerUp && enabled() && touchable() && node().activeInHierarchy() && !node().isDestroyPending())
        _onRelease();
}

void ButtonWidget::onPointerExit()
{
    _onLeave();
}

void ButtonWidget::raise(int iEvent) const
{
    // A copy: the callback may register another one in its own slot.
    if (ActionWithParam callback = _aCbCompleted[static_cast<std::size_t>(iEvent)])
        callback(_aParam);
}

SpriteRenderer* ButtonWidget::renderer() const
{
    return node().getComponent<SpriteRenderer>();
}

void ButtonWidget::showSprite(const std::shared_ptr<const Sprite>& sprite) const
{
    if (SpriteRenderer* r = renderer())
        r->setSprite(sprite);
}

void ButtonWidget::setTouchable(bool bVal) const
{
    if (auto* collider = node().getComponent<BoxCollider2D>())
        collider->setEnabled(bVal);
}

bool ButtonWidget::touchable() const
{
    const auto* collider = node().getComponent<BoxCollider2D>();
    return collider && collider->enabled();
}

void ButtonWidget::loadStateSprites(const std::string& szPath, std::shared_ptr<const Sprite>& first,
                                    std::shared_ptr<const Sprite>& second) const
{
    const std::shared_ptr<const Sprite> loaded = engine().resources().sprite(szPath);
    first = loaded ? std::make_shared<Sprite>(*loaded) : nullptr;
    second = loaded ? std::make_shared<Sprite>(*loaded) : nullptr;
    showSprite(first);
}

void ButtonWidget::applyEnabledLook(bool bVal) const
{
    std::shared_ptr<Material> material;
    if (bVal) {
        material = std::make_shared<Material>();
        material->shader = kDefaultSpriteShader;
    } else if (auto saturation = engine().resources().material("shaders/saturation")) {
        material = std::make_shared<Material>(*saturation);
    }
    if (SpriteRenderer* r = renderer())
        r->setMaterial(std::move(material));
}

std::shared_ptr<const Sprite> ButtonWidget::spriteField(const JsonValue& fields, std::string_view name) const
{
    std::string path;
    if (!field::readString(fields, name, path, engine().log()))
        return nullptr;
    return engine().resources().sprite(path);
}

void ButtonWidget::playPressSound()
{
    CSoundManager::play("press_button");
}

} // namespace vexa
