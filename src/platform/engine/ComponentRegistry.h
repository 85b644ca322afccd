#pragma once
// Component types by the names used in scene and template files.
#include "Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace vexa {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // The engine's own types are registered at construction:
    // SpriteRenderer, Text, Outline, BoxCollider2D, Camera, AudioSource.
    ComponentRegistry();

    void add(std::string typeName, Factory factory);
    template <class T>
    void add(std::string typeName)
    {
        add(std::move(typeName), [] { return std::make_unique<T>(); });
    }
    // null for an unknown type.
    std::unique_ptr<Component> create(std::string_view typeName) const;
    bool has(std::string_view typeName) const;

private:
    std::map<std::string, Factory, std::less<>> m_factories;
};

} // namespace vexa
