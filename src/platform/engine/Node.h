#pragma once
// A scene node: name, active flag, transform, components, children.
// Parents own children; destroy is deferred to the end of the frame (Engine::destroy).
#include "Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

class Component;
class Engine;

using NodeId = std::uint64_t;

class Node {
public:
    Node(Engine& engine, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    NodeId id() const { return m_id; }
    Engine& engine() const { return *m_engine; }

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    bool activeSelf() const { return m_active; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Marked to be drawn over the web view, in the overlay layer (Engine.h), with its
    // whole subtree; "overlay": true in a scene or template file.
    bool overlaySelf() const { return m_overlay; }
    void setOverlay(bool overlay) { m_overlay = overlay; }

    // Non-owning; null for a root node.
    Node* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<Node>>& children() const { return m_children; }
    Node* createChild(std::string name);
    // Moves this node (and its subtree) under newParent; null makes it a root of the scene.
    // The local transform is kept. Moving a node under its own subtree is refused (logged).
    void setParent(Node* newParent);

    // Direct child by name, or a path of names through children ("general_panel/text_title/Text").
    Node* findChild(std::string_view path) const;

    // Local transform, relative to the parent; game units, x right, y up.
    const Vec3& localPosition() const { return m_localPosition; }
    void setLocalPosition(const Vec3& position);
    const Vec3& localScale() const { return m_localScale; }
    void setLocalScale(const Vec3& scale);
    Vec3 worldPosition() const;
    void setWorldPosition(const Vec3& position);
    Vec3 worldScale() const;

    // Components are owned by the node; created components come to life in the
    // next lifecycle phase of the frame (see Engine).
    template <class T, class... Args>
    T* addComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        attach(std::move(component));
        return raw;
    }
    Component* attach(std::unique_ptr<Component> component);

    template <class T>
    T* getComponent() const
    {
        for (auto& c : m_components)
            if (auto* typed = dynamic_cast<T*>(c.get()))
                return typed;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Pending destroy: the node still exists until the end of the frame.
    bool isDestroyPending() const { return m_destroyPending; }
    bool keepAlive() const { return m_keepAlive; }

private:
    friend class Engine;
    // The world transform and the activity in the hierarchy are kept until the node or an
    // ancestor changes, so that reading them costs the same at any depth. A stale node's whole
    // subtree is stale (a change marks the subtree; a node is refreshed after its parent), so
    // marking stops at a node already stale.
    void markHierarchyStale();
    void refreshHierarchy() const;

    Engine* m_engine;
    NodeId m_id;
    std::string m_name;
    bool m_active = true;
    bool m_destroyPending = false;
    bool m_keepAlive = false;
    bool m_overlay = false;
    Node* m_parent = nullptr;
    std::vector<std::unique_ptr<Node>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    Vec3 m_localPosition{0, 0, 0};
    Vec3 m_localScale{1, 1, 1};
    mutable bool m_hierarchyStale = true;
    mutable bool m_activeInHierarchy = true;
    mutable Vec3 m_worldPosition{0, 0, 0};
    mutable Vec3 m_worldScale{1, 1, 1};
};

// A long-lived reference to a node that others may destroy: resolved through the engine.
struct NodeHandle {
    NodeId id = 0;
    NodeHandle() = default;
    NodeHandle(const Node* node) : id(node ? node->id() : 0) {}
    Node* resolve(Engine& engine) const;
    explicit operator bool() const { return id != 0; }
};

} // namespace vexa
