#pragma once
// A component is owned by its node and receives the lifecycle notifications.
// Lifecycle order (enforced by Engine):
//   onCreate   when the component comes to life: at the lifecycle phase of the frame
//              it was added in (or during the scene load that built it);
//   onStart    once, before its first onUpdate, after every onCreate of the same load;
//              start handlers of one load run in scene order (depth first, as written);
//   onUpdate   every frame while its node is active in the hierarchy;
//   onPointerOver every frame the pointer is over the node's collider (frontmost wins);
//   onPointerExit once when the pointer leaves it;
//   onApplicationFocus, onGui, onSceneLoaded as named.
// A component of an inactive node is created when its node first becomes active.
#include "Node.h"

namespace vexa {

class BoxCollider2D;
class Camera;
class Drawable;
class Gui;
class JsonValue;

class Component {
public:
    virtual ~Component() = default;

    Node& node() const { return *m_node; }
    Engine& engine() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Fields of the component as written in a scene or template file; called
    // before onCreate. Unknown fields are ignored; bad values are logged.
    virtual void readFields(const JsonValue& fields) {}

    // The roles the frame asks every component about, answered without a dynamic_cast
    // (which costs more than the rest of a sprite's frame); null when it has not that role.
    virtual const Drawable* asDrawable() const { return nullptr; }
    virtual BoxCollider2D* asCollider() { return nullptr; }
    virtual Camera* asCamera() { return nullptr; }

    // Unscaled seconds from now until this component needs a frame: 0 for the next one (an
    // animation of its own), Clock::kNever when nothing of its own is due. The frame loop
    // sleeps until the soonest thing due, so a component that watches time must say so here.
    virtual double nextFrameDue() const;

protected:
    friend class Engine;
    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onPointerOver() {}
    virtual void onPointerExit() {}
    virtual void onApplicationFocus(bool hasFocus) {}
    virtual void onGui(Gui& gui) {}
    virtual void onSceneLoaded() {}

private:
    friend class Node;
    Node* m_node = nullptr; // non-owning: the node owns this component
    bool m_enabled = true;
    bool m_created = false;
    bool m_started = false;
};

} // namespace vexa
