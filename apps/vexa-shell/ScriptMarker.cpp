#include "ScriptMarker.h"

#include "BoxCollider2D.h"
#include "Camera.h"
#include "Engine.h"
#include "SpriteRenderer.h"

namespace vexa {

ScriptMarker* ScriptMarker::place(Engine& engine, const Vec2& topLeftPixels)
{
    const Camera* camera = engine.mainCamera();
    if (!camera)
        return nullptr;
    const float screenHeight = static_cast<float>(engine.platform().screen().height());
    const Vec2 world = camera->screenToWorld({topLeftPixels.x, screenHeight - topLeftPixels.y});
    Node* node = engine.createNode("ScriptMarker");
    engine.keepAlive(*node);
    node->setOverlay(true);
    node->setLocalPosition({world.x, world.y, 0});
    node->setLocalScale({2, 1, 1});
    auto* sprite = node->addComponent<SpriteRenderer>();
    sprite->setSprite(engine.resources().sprite("sprites/preloader_bg"));
    sprite->setColor(Color{1, 0, 0, 1});
    if (sprite->sprite())
        node->addComponent<BoxCollider2D>()->setSize(sprite->sprite()->sizeInUnits());
    return node->addComponent<ScriptMarker>();
}

void ScriptMarker::onPointerOver()
{
    if (engine().input().pointerDown)
        engine().log().line("SCRIPT marker tapped");
}

} // namespace vexa
