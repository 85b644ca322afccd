#include "Node.h"

#include "Component.h"
#include "Engine.h"
#include "Log.h"

#include <algorithm>

namespace vexa {

namespace {

float divideOrKeep(float value, float divisor) { return divisor == 0 ? value : value / divisor; }

} // namespace

Node::Node(Engine& engine, std::string name)
    : m_engine(&engine), m_id(engine.registerNode(this)), m_name(std::move(name))
{
}

Node::~Node()
{
    m_engine->unregisterNode(m_id);
    // Components go before children (member order), so a component's
    // destructor still sees the node's subtree.
}

bool Node::activeInHierarchy() const
{
    refreshHierarchy();
    return m_activeInHierarchy;
}

void Node::setActive(bool active)
{
    // Components that never came to life are picked up by the next creation
    // phase once the node is active in the hierarchy.
    if (m_active == active)
        return;
    m_active = active;
    markHierarchyStale();
}

void Node::markHierarchyStale()
{
    if (m_hierarchyStale)
        return;
    m_hierarchyStale = true;
    for (auto& child : m_children)
        child->markHierarchyStale();
}

void Node::refreshHierarchy() const
{
    if (!m_hierarchyStale)
        return;
    if (m_parent) {
        m_parent->refreshHierarchy();
        const Vec3& origin = m_parent->m_worldPosition;
        const Vec3& scale = m_parent->m_worldScale;
        m_worldPosition = {origin.x + m_localPosition.x * scale.x, origin.y + m_localPosition.y * scale.y,
                           origin.z + m_localPosition.z * scale.z};
        m_worldScale = {scale.x * m_localScale.x, scale.y * m_localScale.y, scale.z * m_localScale.z};
        m_activeInHierarchy = m_active && m_parent->m_activeInHierarchy;
    } else {
        m_worldPosition = m_localPosition;
        m_worldScale = m_localScale;
        m_activeInHierarchy = m_active;
    }
    m_hierarchyStale = false;
}

Node* Node::createChild(std::string name)
{
    auto child = std::make_unique<Node>(*m_engine, std::move(name));
    Node* raw = child.get();
    raw->m_parent = this;
    if (m_destroyPending)
        m_engine->markDestroyPending(*raw);
    m_children.push_back(std::move(child));
    return raw;
}

void Node::setParent(Node* newParent)
{
    if (newParent == m_parent)
        return;
    for (const Node* n = newParent; n; n = n->m_parent)
        VEXA_FAIL_COND_V(n == this, , "a node cannot become a child of itself or of its own subtree");
    std::unique_ptr<Node> self = m_engine->detach(*this);
    VEXA_FAIL_COND_V(!self, , "node is not in the scene");
    // The local transform is kept, as instantiating under a parent does.
    markHierarchyStale();
    if (newParent) {
        m_parent = newParent;
        newParent->m_children.push_back(std::move(self));
        if (newParent->m_destroyPending && !m_destroyPending)
            m_engine->markDestroyPending(*this);
    } else {
        m_parent = nullptr;
        m_engine->m_roots.push_back(std::move(self));
    }
}

Node* Node::findChild(std::string_view path) const
{
    // Every segment must name a child, so "a//b" and "a/" find nothing.
    const Node* current = this;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        std::string_view segment = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        const Node* next = nullptr;
        if (!segment.empty())
            for (auto& child : current->m_children)
                if (!child->m_destroyPending && child->m_name == segment) {
                    next = child.get();
                    break;
                }
        if (!next)
            return nullptr;
        current = next;
        if (slash == std::string_view::npos)
            return const_cast<Node*>(current);
        start = slash + 1;
    }
}

void Node::setLocalPosition(const Vec3& position)
{
    m_localPosition = position;
    markHierarchyStale();
}

void Node::setLocalScale(const Vec3& scale)
{
    m_localScale = scale;
    markHierarchyStale();
}

Vec3 Node::worldPosition() const
{
    refreshHierarchy();
    return m_worldPosition;
}

void Node::setWorldPosition(const Vec3& position)
{
    if (!m_parent) {
        setLocalPosition(position);
        return;
    }
    Vec3 origin = m_parent->worldPosition();
    Vec3 scale = m_parent->worldScale();
    // A parent scaled to zero on an axis maps every local value to the same
    // point; keep the offset unscaled there rather than dividing by zero.
    setLocalPosition({divideOrKeep(position.x - origin.x, scale.x), divideOrKeep(position.y - origin.y, scale.y),
                      divideOrKeep(position.z - origin.z, scale.z)});
}

Vec3 Node::worldScale() const
{
    refreshHierarchy();
    return m_worldScale;
}

Component* Node::attach(std::unique_ptr<Component> component)
{
    VEXA_FAIL_COND_V(!component, nullptr, "attach of a null component");
    VEXA_FAIL_COND_V(component->m_node, nullptr, "component already belongs to a node");
    Component* raw = component.get();
    raw->m_node = this;
    m_components.push_back(std::move(component));
    m_engine->componentAttached(*raw);
    return raw;
}

Node* NodeHandle::resolve(Engine& engine) const
{
    return id == 0 ? nullptr : engine.nodeById(id);
}

} // namespace vexa
