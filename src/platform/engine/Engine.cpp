#include "Engine.h"

#include "BoxCollider2D.h"
#include "Camera.h"
#include "Component.h"
#include "Drawable.h"
#include "JsonFields.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace vexa {

namespace {

Engine* s_current = nullptr;

// Enough rounds for handlers that request more work of the same kind while it
// is being done (a destructor destroying another node, a load requesting a
// scene); beyond it the rest waits for the next frame.
constexpr int kMaxFollowUpRounds = 16;

void appendSubtree(const Node& node, bool activeOnly, std::vector<NodeId>& out)
{
    if (node.isDestroyPending() || (activeOnly && !node.activeSelf()))
        return;
    out.push_back(node.id());
    for (auto& child : node.children())
        appendSubtree(*child, activeOnly, out);
}

// Resets a flag on every way out of a frame, exceptions included.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

} // namespace

Engine::Engine(Platform& platform, std::string assetsRoot)
    : m_platform(platform), m_resources(platform.files(), std::move(assetsRoot)), m_tweens(*this), m_routines(*this)
{
    m_resources.setLog(&m_log);
    // The newest engine is the current one; a test that replaces its engine
    // builds the new one before the old one goes, and the old one's destructor
    // then leaves the new one in place.
    s_current = this;
}

Engine::~Engine()
{
    // Nodes go first, while every engine service is still there for their
    // components' destructors (which may even create nodes).
    for (int round = 0; !m_roots.empty() && round < kMaxFollowUpRounds; ++round) {
        auto roots = std::move(m_roots);
        m_roots.clear();
        roots.clear();
    }
    m_destroyQueue.clear();
    if (s_current == this)
        s_current = nullptr;
}

Engine* Engine::current() { return s_current; }

bool Engine::keyDown(Key key) const
{
    return std::find(m_input.keysDown.begin(), m_input.keysDown.end(), key) != m_input.keysDown.end();
}

NodeId Engine::registerNode(Node* node)
{
    NodeId id = m_nextNodeId++;
    m_nodes.emplace(id, node);
    return id;
}

void Engine::unregisterNode(NodeId id)
{
    m_nodes.erase(id);
    // A node that is gone hears nothing more, not even its pointer-exit.
    if (m_pointerOverNode == id)
        m_pointerOverNode = 0;
}

std::unique_ptr<Node> Engine::detach(Node& node)
{
    auto& siblings = node.m_parent ? node.m_parent->m_children : m_roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& n) { return n.get() == &node; });
    if (it == siblings.end())
        return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    siblings.erase(it);
    node.m_parent = nullptr;
    return owned;
}

void Engine::markDestroyPending(Node& node)
{
    // Every id of the subtree is queued, so a child moved out of a dying
    // parent before the end of the frame still goes.
    node.m_destroyPending = true;
    m_destroyQueue.push_back(node.id());
    for (auto& child : node.m_children)
        markDestroyPending(*child);
}

void Engine::componentAttached(Component& component)
{
    // Added by a creation handler of a load: it comes to life with the load.
    Node& node = component.node();
    if (m_creatingLoad > 0 && !node.m_destroyPending && node.activeInHierarchy())
        createComponent(component);
}

void Engine::createComponent(Component& component)
{
    if (component.m_created)
        return;
    component.m_created = true;
    component.onCreate();
}

Node* Engine::createNode(std::string name, Node* parent)
{
    if (parent)
        return parent->createChild(std::move(name));
    auto node = std::make_unique<Node>(*this, std::move(name));
    Node* raw = node.get();
    m_roots.push_back(std::move(node));
    return raw;
}

void Engine::keepAlive(Node& node)
{
    if (node.parent())
        node.setParent(nullptr);
    node.m_keepAlive = true;
}

void Engine::destroy(Node& node)
{
    VEXA_FAIL_COND_V(&node.engine() != this, , "destroy of a node of another engine");
    if (node.m_destroyPending)
        return;
    markDestroyPending(node);
}

Node* Engine::nodeById(NodeId id) const
{
    auto it = m_nodes.find(id);
    return it == m_nodes.end() ? nullptr : it->second;
}

template <class F>
bool Engine::visitSceneOrder(F&& f) const
{
    auto visit = [&f](auto& self, Node& node, Layer inherited) -> bool {
        if (node.isDestroyPending() || !node.activeSelf())
            return false;
        const Layer layer = node.overlaySelf() ? Layer::Overlay : inherited;
        if (f(node, layer))
            return true;
        for (auto& child : node.children())
            if (self(self, *child, layer))
                return true;
        return false;
    };
    for (auto& root : m_roots)
        if (visit(visit, *root, Layer::Scene))
            return true;
    return false;
}

const std::vector<Engine::LayeredNode>& Engine::snapshotSceneOrder()
{
    m_phaseOrder.clear();
    visitSceneOrder([this](Node& node, Layer layer) {
        m_phaseOrder.push_back({&node, layer});
        return false;
    });
    return m_phaseOrder;
}

std::vector<NodeId> Engine::sceneOrderAll() const
{
    std::vector<NodeId> ids;
    ids.reserve(m_nodes.size());
    for (auto& root : m_roots)
        appendSubtree(*root, false, ids);
    return ids;
}

Node* Engine::find(std::string_view name) const
{
    Node* found = nullptr;
    visitSceneOrder([&](Node& node, Layer) {
        if (node.name() == name)
            found = &node;
        return found != nullptr;
    });
    return found;
}

template <class F>
void Engine::forEachLiveComponent(Node& node, F&& f)
{
    for (std::size_t i = 0; i < node.m_components.size(); ++i) {
        // A handler may have deactivated or destroyed the node it runs on.
        if (node.m_destroyPending || !node.activeInHierarchy())
            return;
        Component& component = *node.m_components[i];
        if (component.m_created && component.m_enabled)
            f(component);
    }
}

// --- loading ---------------------------------------------------------------

Result<void> Engine::loadScene(std::string_view resourcePath)
{
    if (m_ticking || m_loadDepth > 0) {
        // Tearing the tree down under a running handler is not safe: the
        // load waits for the end of the frame (or of the load), but a missing
        // or broken file is still reported now.
        auto description = m_resources.json(resourcePath);
        if (!description)
            return Error{description.error()};
        m_pendingScene = std::string(resourcePath);
        return success();
    }
    Result<void> result = performSceneLoad(resourcePath);
    runPendingSceneLoad();
    return result;
}

void Engine::runPendingSceneLoad()
{
    for (int round = 0; !m_pendingScene.empty() && round < kMaxFollowUpRounds; ++round) {
        std::string path = std::exchange(m_pendingScene, {});
        (void)performSceneLoad(path); // a failure has been logged
    }
}

Result<void> Engine::performSceneLoad(std::string_view resourcePath)
{
    auto description = m_resources.json(resourcePath);
    if (!description)
        return Error{description.error()};
    field::ReadAudit audit;
    auto nodes = field::member(*description, "nodes");
    if (!nodes || nodes->type() != JsonValue::Type::Array) {
        std::string message = "Scene " + std::string(resourcePath) + " has no \"nodes\" array";
        m_log.line(message);
        return Error{message};
    }

    ++m_loadDepth;
    std::vector<std::unique_ptr<Node>> doomed;
    std::vector<std::unique_ptr<Node>> kept;
    for (auto& root : m_roots)
        (root->m_keepAlive && !root->m_destroyPending ? kept : doomed).push_back(std::move(root));
    m_roots = std::move(kept);
    // The old scene is deleted here, before the new one is built.
    doomed.clear();

    std::vector<NodeId> built;
    int creating = std::exchange(m_creatingLoad, 0);
    m_templateChain.push_back(std::string(resourcePath));
    for (const JsonValue& item : nodes->items())
        if (auto node = buildNode(item, nullptr, 0))
            built.push_back((*node)->id());
    reportUnread(audit, *description, "the scene");
    m_templateChain.pop_back();
    m_creatingLoad = creating;
    for (NodeId id : built)
        if (Node* node = nodeById(id))
            createLoaded(*node);
    --m_loadDepth;

    // Inactive nodes hear it too: layout that depends on the scene must be
    // right before they are shown. Components not yet alive do not.
    for (NodeId id : sceneOrderAll()) {
        Node* node = nodeById(id);
        for (std::size_t i = 0; node && i < node->m_components.size(); ++i) {
            if (node->m_destroyPending)
                break;
            Component& component = *node->m_components[i];
            if (component.m_created)
                component.onSceneLoaded();
        }
    }
    return success();
}

Result<Node*> Engine::instantiate(std::string_view templatePath, Node* parent)
{
    auto description = m_resources.json(templatePath);
    if (!description)
        return Error{description.error()};
    ++m_loadDepth;
    int creating = std::exchange(m_creatingLoad, 0);
    m_templateChain.push_back(std::string(templatePath));
    Result<Node*> node = buildNode(*description, parent, 0);
    m_templateChain.pop_back();
    m_creatingLoad = creating;
    if (node)
        createLoaded(**node);
    --m_loadDepth;
    // A scene requested by one of its creation handlers waits for the frame:
    // loading it now could delete the node returned here.
    return node;
}

void Engine::createLoaded(Node& root)
{
    if (root.m_destroyPending || !root.activeInHierarchy())
        return;
    NodeId rootId = root.id();
    ++m_creatingLoad;
    // Repeated while handlers activate nodes of the subtree that were inactive.
    for (bool createdAny = true; createdAny;) {
        createdAny = false;
        Node* top = nodeById(rootId);
        if (!top)
            break;
        std::vector<NodeId> ids;
        appendSubtree(*top, true, ids);
        for (NodeId id : ids) {
            Node* node = nodeById(id);
            for (std::size_t i = 0; node && i < node->m_components.size(); ++i) {
                if (node->m_destroyPending || !node->activeInHierarchy())
                    break;
                Component& component = *node->m_components[i];
                if (!component.m_created) {
                    createComponent(component);
                    createdAny = true;
                }
            }
        }
    }
    --m_creatingLoad;
}

Result<Node*> Engine::buildNode(const JsonValue& description, Node* parent, int depth)
{
    auto fail = [this](std::string message) -> Result<Node*> {
        m_log.line(message);
        return Error{std::move(message)};
    };
    if (depth > kMaxTemplateDepth)
        return fail("Node tree nested deeper than " + std::to_string(kMaxTemplateDepth) + " levels: refused");
    if (!description.isObject())
        return fail("Node description is not an object: " + std::string(description.text().substr(0, 80)));

    field::ReadAudit audit;
    Node* node = nullptr;
    if (auto reference = field::member(description, "template")) {
        auto path = reference->asString();
        if (!path)
            return fail("Bad field \"template\": expected a resource path");
        if (std::find(m_templateChain.begin(), m_templateChain.end(), *path) != m_templateChain.end())
            return fail("Template " + *path + " includes itself: refused");
        auto templateDescription = m_resources.json(*path);
        if (!templateDescription)
            return Error{templateDescription.error()};
        m_templateChain.push_back(*path);
        Result<Node*> built = buildNode(*templateDescription, parent, depth + 1);
        m_templateChain.pop_back();
        if (!built)
            return built;
        node = *built;
    } else {
        node = createNode("Node", parent);
    }

    // On a template reference these override what the template wrote.
    std::string name;
    if (field::readString(description, "name", name, m_log))
        node->setName(std::move(name));
    Vec3 position = node->localPosition();
    if (field::readVec3(description, "position", position, m_log))
        node->setLocalPosition(position);
    Vec3 scale = node->localScale();
    if (field::readVec3(description, "scale", scale, m_log))
        node->setLocalScale(scale);
    bool active = true;
    if (field::readBool(description, "active", active, m_log))
        node->setActive(active);
    bool overlay = false;
    if (field::readBool(description, "overlay", overlay, m_log))
        node->m_overlay = overlay;

    buildComponents(description, *node);
    buildChildren(description, *node, depth);
    reportUnread(audit, description, "node " + node->name());
    return node;
}

void Engine::reportUnread(const field::ReadAudit& audit, const JsonValue& description, const std::string& owner) const
{
    for (const std::string& name : audit.unread(description))
        m_log.line("Unknown field \"" + name + "\" of " + owner + " in " + m_templateChain.back() + ": ignored");
}

void Engine::buildComponents(const JsonValue& description, Node& node)
{
    auto list = field::member(description, "components");
    if (!list)
        return;
    if (list->type() != JsonValue::Type::Array) {
        m_log.line("Bad field \"components\" of node " + node.name() + ": expected an array");
        return;
    }
    for (const JsonValue& item : list->items()) {
        field::ReadAudit audit;
        std::string type;
        if (!item.isObject() || !field::readString(item, "type", type, m_log)) {
            m_log.line("Component without a \"type\" on node " + node.name() + ": skipped");
            continue;
        }
        std::unique_ptr<Component> component = m_registry.create(type);
        if (!component) {
            m_log.line("Unknown component type " + type + " on node " + node.name() + ": skipped");
            continue;
        }
        if (Component* attached = node.attach(std::move(component))) {
            attached->readFields(item);
            reportUnread(audit, item, "component " + type + " on node " + node.name());
        }
    }
}

void Engine::buildChildren(const JsonValue& description, Node& node, int depth)
{
    auto list = field::member(description, "children");
    if (!list)
        return;
    if (list->type() != JsonValue::Type::Array) {
        m_log.line("Bad field \"children\" of node " + node.name() + ": expected an array");
        return;
    }
    // A child that cannot be built has been logged and is left out; its siblings are not.
    for (const JsonValue& item : list->items())
        (void)buildNode(item, &node, depth + 1);
}

// --- the frame -------------------------------------------------------------

void Engine::tick(float frameSeconds)
{
    VEXA_FAIL_COND_V(m_ticking, , "tick called from inside a frame");
    {
        FlagScope ticking(m_ticking);
        m_frameRequested = false;
        // A gesture since the last frame is stamped with that frame's time, not this one's.
        (void)lastPageGesture();
        m_input = m_platform.input().sample();
        m_clock.advance(frameSeconds);
        dispatchFocus();
        createPending();
        startPending();
        for (const LayeredNode& entry : snapshotSceneOrder())
            forEachLiveComponent(*entry.node, [](Component& c) {
                if (c.m_started)
                    c.onUpdate();
            });
        dispatchPointer();
        m_routines.advance();
        m_tweens.advance(m_clock.deltaTime());
        flushDestroys();
        // A scene requested during the frame replaces the old one before it is drawn.
        runPendingSceneLoad();
        drawGui();
    }
    runPendingSceneLoad();
}

double Engine::nextFrameDue() const
{
    if (m_frameRequested || !m_pendingScene.empty() || !m_destroyQueue.empty() || m_tweens.activeCount() > 0)
        return 0;
    double due = m_routines.nextDue();
    // Components that are not alive yet come to life in the next frame; then each says.
    visitSceneOrder([&due](Node& node, Layer) {
        for (auto& component : node.components()) {
            if (!component->m_created || (component->m_enabled && !component->m_started)) {
                due = 0;
                return true;
            }
            if (component->m_enabled)
                due = std::min(due, component->nextFrameDue());
        }
        return due <= 0;
    });
    return std::max(0.0, due);
}

double Engine::unscaledNow() const
{
    return m_clock.unscaledTime() + (m_timeSinceFrame ? m_timeSinceFrame() : 0.0);
}

std::optional<double> Engine::lastPageGesture()
{
    const unsigned long gestures = m_platform.input().pageGestures();
    if (gestures != m_seenPageGestures) {
        m_seenPageGestures = gestures;
        m_lastPageGesture = unscaledNow();
    }
    return m_lastPageGesture;
}

void Engine::dispatchFocus()
{
    for (bool hasFocus : m_input.focusChanges)
        for (const LayeredNode& entry : snapshotSceneOrder())
            forEachLiveComponent(*entry.node, [hasFocus](Component& c) { c.onApplicationFocus(hasFocus); });
}

void Engine::createPending()
{
    for (const LayeredNode& entry : snapshotSceneOrder()) {
        Node& node = *entry.node;
        for (std::size_t i = 0; i < node.m_components.size(); ++i) {
            if (node.m_destroyPending || !node.activeInHierarchy())
                break;
            createComponent(*node.m_components[i]);
        }
    }
}

void Engine::startPending()
{
    // Every creation handler of this phase has run, so a start handler can
    // rely on the other components of its load being created.
    for (const LayeredNode& entry : snapshotSceneOrder())
        forEachLiveComponent(*entry.node, [](Component& c) {
            if (!c.m_started) {
                c.m_started = true;
                c.onStart();
            }
        });
}

void Engine::dispatchPointer()
{
    Node* hovered = nullptr;
    if (m_input.pointerPresent)
        if (BoxCollider2D* collider = hitTest(m_input.pointerPosition))
            hovered = &collider->node();
    NodeId hoveredId = hovered ? hovered->id() : 0;

    if (m_pointerOverNode != 0 && m_pointerOverNode != hoveredId) {
        Node* left = nodeById(m_pointerOverNode);
        m_pointerOverNode = 0;
        // A node deactivated under the pointer still hears that it was left;
        // one pending destroy hears nothing more.
        for (std::size_t i = 0; left && i < left->m_components.size(); ++i) {
            if (left->m_destroyPending)
                break;
            Component& component = *left->m_components[i];
            if (component.m_created && component.m_enabled)
                component.onPointerExit();
        }
    }
    m_pointerOverNode = hoveredId;
    if (hovered)
        forEachLiveComponent(*hovered, [](Component& c) { c.onPointerOver(); });
}

void Engine::flushDestroys()
{
    for (int round = 0; !m_destroyQueue.empty() && round < kMaxFollowUpRounds; ++round) {
        std::vector<NodeId> queue = std::move(m_destroyQueue);
        m_destroyQueue.clear();
        for (NodeId id : queue) {
            Node* node = nodeById(id); // null when it went with an ancestor
            if (!node)
                continue;
            std::unique_ptr<Node> owned = detach(*node);
            // Deletes the subtree and its components; node is dangling after this.
            owned.reset();
        }
    }
}

void Engine::drawGui()
{
    m_gui.clear();
    m_labelOwners.clear();
    const std::vector<LayeredNode>& order = snapshotSceneOrder();
    for (std::size_t sequence = 0; sequence < order.size(); ++sequence) {
        forEachLiveComponent(*order[sequence].node, [this](Component& c) { c.onGui(m_gui); });
        const Depth depth{order[sequence].layer, true, 0, 0, sequence};
        while (m_labelOwners.size() < m_gui.labels().size())
            m_labelOwners.emplace_back(order[sequence].node->id(), depth);
    }
    buildDrawList(order);
    if (m_renderer)
        m_renderer->render(m_drawList);
}

void Engine::buildDrawList(const std::vector<LayeredNode>& order)
{
    m_drawList.overlayTapAreas.clear();
    m_drawSources.clear();
    const Camera* camera = mainCamera();
    m_drawList.background = camera ? camera->background() : Color{0, 0, 0, 1};
    std::optional<DrawView> view;
    if (camera) {
        view.emplace(*camera, static_cast<float>(m_platform.screen().height()));
        for (std::size_t sequence = 0; sequence < order.size(); ++sequence) {
            // A GUI handler may have deactivated or destroyed a node since.
            const Node& node = *order[sequence].node;
            if (!node.isDestroyPending() && node.activeInHierarchy())
                collectDrawn(*view, node, {order[sequence].layer, false, 0, node.worldPosition().z, sequence});
        }
    }
    for (std::size_t i = 0; i < m_gui.labels().size(); ++i)
        addDrawSource(m_labelOwners[i].second, m_labelOwners[i].first, nullptr, i);
    // Back to front; items of one node keep the order of its components.
    std::sort(m_drawSources.begin(), m_drawSources.end(), [](const DrawSource& a, const DrawSource& b) {
        return std::tie(a.key, a.arrival) < std::tie(b.key, b.arrival);
    });
    std::vector<DrawItem>& items = m_drawList.items;
    std::size_t count = 0;
    for (const DrawSource& source : m_drawSources) {
        if (count == items.size())
            items.emplace_back();
        DrawItem& item = items[count];
        item.reset();
        if (source.drawable) {
            if (!source.drawable->draw(*view, item))
                continue;
        } else {
            fillLabel(m_gui.labels()[source.label], item);
        }
        item.depth = source.depth;
        item.node = source.node;
        ++count;
    }
    items.resize(count);
}

void Engine::addDrawSource(const Depth& depth, NodeId node, const Drawable* drawable, std::size_t label)
{
    m_drawSources.push_back({depth, node, drawable, label, depth.key(), m_drawSources.size()});
}

void Engine::collectDrawn(const DrawView& view, const Node& node, Depth depth)
{
    for (auto& component : node.components()) {
        if (!component->m_created || !component->m_enabled)
            continue;
        if (const Drawable* drawable = component->asDrawable()) {
            depth.order = drawable->order();
            addDrawSource(depth, node.id(), drawable, 0);
        } else if (const BoxCollider2D* collider = component->asCollider(); collider && depth.layer == Layer::Overlay) {
            const BoxCollider2D::Bounds box = collider->worldBounds();
            const Vec2 topLeft = view.toScreen({box.min.x, box.max.y, 0});
            const Vec2 bottomRight = view.toScreen({box.max.x, box.min.y, 0});
            m_drawList.overlayTapAreas.push_back(
                {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y});
        }
    }
}

void Engine::fillLabel(const GuiLabel& label, DrawItem& item)
{
    item.kind = DrawItem::Kind::Label;
    item.rect = {label.x, label.y, label.width, label.height};
    item.text = label.text;
    item.pixelSize = static_cast<float>(std::max(1, label.fontPixels));
    item.color = label.color;
    item.wrap = true;
    item.overflow = label.overflow;
}

// --- queries ---------------------------------------------------------------

Camera* Engine::mainCamera() const
{
    Camera* found = nullptr;
    visitSceneOrder([&found](Node& node, Layer) {
        for (auto& component : node.components())
            if (Camera* camera = component->asCamera(); camera && camera->enabled()) {
                found = camera;
                return true;
            }
        return false;
    });
    return found;
}

int Engine::drawOrderOf(const Node& node)
{
    std::optional<int> highest;
    for (auto& component : node.components())
        if (const Drawable* drawable = component->asDrawable(); drawable && drawable->m_created && drawable->m_enabled)
            highest = std::max(highest.value_or(drawable->order()), drawable->order());
    return highest.value_or(0);
}

BoxCollider2D* Engine::hitTest(const Vec2& screenPixels) const
{
    Camera* camera = mainCamera();
    if (!camera)
        return nullptr;
    Vec2 world = camera->screenToWorld(screenPixels);
    BoxCollider2D* best = nullptr;
    Depth bestDepth;
    std::size_t sequence = 0;
    visitSceneOrder([&](Node& node, Layer layer) {
        for (auto& component : node.components()) {
            BoxCollider2D* collider = component->asCollider();
            if (!collider || !collider->containsWorldPoint(world))
                continue;
            const Depth depth{layer, false, drawOrderOf(node), node.worldPosition().z, sequence};
            if (!best || depth.inFrontOf(bestDepth)) {
                best = collider;
                bestDepth = depth;
            }
        }
        ++sequence;
        return false;
    });
    return best;
}

ObjectCounts Engine::counts() const
{
    ObjectCounts counts;
    counts.nodes = m_nodes.size();
    for (auto& [id, node] : m_nodes)
        counts.components += node->components().size();
    counts.resources = m_resources.loadedCount();
    counts.textures = m_resources.loadedSprites();
    counts.materials = m_resources.loadedMaterials();
    counts.audioClips = m_resources.loadedAudioClips();
    counts.routines = m_routines.activeCount();
    counts.tweens = m_tweens.activeCount();
    counts.heapBytes = m_platform.system().usedHeapBytes();
    return counts;
}

} // namespace vexa
