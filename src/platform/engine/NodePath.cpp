#include "NodePath.h"

#include "BoxCollider2D.h"
#include "Camera.h"
#include "Engine.h"

#include <cmath>

namespace vexa {

namespace {

std::vector<std::string_view> namesOf(std::string_view path)
{
    std::vector<std::string_view> names;
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        names.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos)
            return names;
        start = slash + 1;
    }
}

// Depth first, as written; trail holds the names from the root to node.
void collect(Node& node, const std::vector<std::string_view>& wanted, std::vector<std::string_view>& trail,
             std::vector<Node*>& found)
{
    if (!node.activeSelf() || node.isDestroyPending())
        return;
    trail.push_back(node.name());
    if (trail.size() >= wanted.size() && std::equal(wanted.rbegin(), wanted.rend(), trail.rbegin()))
        found.push_back(&node);
    for (auto& child : node.children())
        collect(*child, wanted, trail, found);
    trail.pop_back();
}

std::string pixelText(const Vec2& point)
{
    return std::to_string(std::lround(point.x)) + " " + std::to_string(std::lround(point.y));
}

} // namespace

std::string pathOf(const Node& node)
{
    std::string path = node.name();
    for (const Node* up = node.parent(); up; up = up->parent())
        path = up->name() + "/" + path;
    return path;
}

std::vector<Node*> findByPathSuffix(const Engine& engine, std::string_view suffix)
{
    const std::vector<std::string_view> wanted = namesOf(suffix);
    std::vector<Node*> found;
    for (std::string_view name : wanted)
        if (name.empty())
            return found;
    std::vector<std::string_view> trail;
    for (auto& root : engine.roots())
        collect(*root, wanted, trail, found);
    return found;
}

Result<Vec2> pressPoint(const Engine& engine, std::string_view suffix)
{
    const std::vector<Node*> found = findByPathSuffix(engine, suffix);
    if (found.empty())
        return Error{"no active node's path ends with " + std::string(suffix)};
    if (found.size() > 1) {
        std::string paths;
        for (const Node* node : found)
            paths += (paths.empty() ? "" : ", ") + pathOf(*node);
        return Error{std::to_string(found.size()) + " nodes match: " + paths};
    }
    const Node& node = *found.front();
    const BoxCollider2D* collider = nullptr;
    bool anyCollider = false;
    for (auto& component : node.components())
        if (auto* candidate = dynamic_cast<const BoxCollider2D*>(component.get())) {
            anyCollider = true;
            if (candidate->enabled()) {
                collider = candidate;
                break;
            }
        }
    if (!collider)
        return Error{pathOf(node) + (anyCollider ? "'s collision area is disabled" : " has no collision area")};
    const Camera* camera = engine.mainCamera();
    if (!camera)
        return Error{"the scene has no camera"};
    const BoxCollider2D::Bounds box = collider->worldBounds();
    if (box.max.x <= box.min.x || box.max.y <= box.min.y)
        return Error{pathOf(node) + "'s collision area is empty"};
    const Vec2 point = camera->worldToScreen({(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f});
    const Screen& screen = engine.platform().screen();
    if (point.x < 0 || point.y < 0 || point.x >= static_cast<float>(screen.width()) ||
        point.y >= static_cast<float>(screen.height()))
        return Error{pathOf(node) + "'s centre " + pixelText(point) + " is off the screen"};
    // What a finger there would press: nothing in front of the node may take the tap.
    const BoxCollider2D* front = engine.hitTest(point);
    if (!front || &front->node() != &node)
        return Error{pathOf(node) + " is covered by " + (front ? pathOf(front->node()) : "nothing")};
    return point;
}

} // namespace vexa
