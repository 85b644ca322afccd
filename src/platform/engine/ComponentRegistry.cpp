#include "ComponentRegistry.h"

#include "AudioSource.h"
#include "BoxCollider2D.h"
#include "Camera.h"
#include "SpriteRenderer.h"
#include "Text.h"

namespace vexa {

ComponentRegistry::ComponentRegistry()
{
    add<SpriteRenderer>("SpriteRenderer");
    add<Text>("Text");
    add<Outline>("Outline");
    add<BoxCollider2D>("BoxCollider2D");
    add<Camera>("Camera");
    add<AudioSource>("AudioSource");
}

void ComponentRegistry::add(std::string typeName, Factory factory)
{
    m_factories[std::move(typeName)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view typeName) const
{
    auto it = m_factories.find(typeName);
    if (it == m_factories.end() || !it->second)
        return nullptr;
    return it->second();
}

bool ComponentRegistry::has(std::string_view typeName) const { return m_factories.find(typeName) != m_factories.end(); }

} // namespace vexa
