#pragma once
// Our small scene engine. One Engine per process at a time (Engine::current()).
//
// Frame order of tick(), enforced in Engine.cpp:
//   1. sample input (keys, pointer, focus changes) and advance the clock;
//   2. focus notifications, in the order they happened;
//   3. creation, then start, of components that came to life since the last frame;
//   4. updates, in scene order (depth first, as written), of active nodes;
//   5. pointer dispatch: pointer-over on the frontmost collider under the pointer,
//      pointer-exit on the one it left;
//   6. routines;
//   7. tweens, on scaled time;
//   8. deferred destroys (ids looked up again); then a scene load requested during the frame;
//   9. GUI pass, then the draw list (DrawList.h), handed to the renderer.
//
// Drawing and hit testing share one "in front" rule (Depth in DrawList.h). The draw list
// has two layers: the scene layer, drawn under the web view, and the overlay layer, drawn
// over it, which holds every node marked "overlay" and everything under such a node (the
// overlay buttons, the banner, the ad screens, the performance overlay). Over a shown
// page a tap on something the overlay layer draws, or on one of its colliders, goes to
// the shell; every other tap goes to the page.
//
// Scene files ("scenes/main") and templates ("prefab/X") are JSON node trees:
//   { "name": "Preloader", "active": true, "overlay": false, "position": [x, y, z], "scale": [x, y, z],
//     "components": [ { "type": "CPreloader", ...fields } ],
//     "children": [ ...nodes, or { "template": "prefab/Loading", "name": ..., "position": ... } ] }
// A scene file is { "nodes": [ ...nodes ] }; a template file is one node.
#include "Clock.h"
#include "ComponentRegistry.h"
#include "DrawList.h"
#include "Gui.h"
#include "Log.h"
#include "Node.h"
#include "Platform.h"
#include "Random.h"
#include "Renderer.h"
#include "Resources.h"
#include "Routine.h"
#include "Tweens.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vexa {

class Camera;
class BoxCollider2D;
class Drawable;
struct DrawView;
namespace field {
class ReadAudit;
}

struct ObjectCounts {
    std::size_t nodes = 0;
    std::size_t components = 0;
    std::size_t resources = 0; // of every kind; the three below among them
    std::size_t textures = 0;  // sprite images
    std::size_t materials = 0;
    std::size_t audioClips = 0;
    std::size_t routines = 0;
    std::size_t tweens = 0;
    std::uint64_t heapBytes = 0;
};

class Engine {
public:
    explicit Engine(Platform& platform, std::string assetsRoot = VEXA_ASSETS_DIR);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine; null when none exists.
    static Engine* current();

    Platform& platform() const { return m_platform; }
    Log& log() { return m_log; }
    Random& random() { return m_random; }
    Clock& clock() { return m_clock; }
    const Clock& clock() const { return m_clock; }
    Tweens& tweens() { return m_tweens; }
    Routines& routines() { return m_routines; }
    Resources& resources() { return m_resources; }
    ComponentRegistry& registry() { return m_registry; }
    // This frame's input sample.
    const InputFrame& input() const { return m_input; }
    bool keyDown(Key key) const;
    // When the player last tapped or pressed a key on the page, on the unscaled clock;
    // none since the start (or the last reset) gives nothing.
    std::optional<double> lastPageGesture();

    // Scenes: loading destroys every root not kept alive, builds the new tree
    // (creation handlers run during the load, start handlers before the next
    // update), then notifies onSceneLoaded on every component, kept-alive ones included.
    Result<void> loadScene(std::string_view resourcePath);
    Result<Node*> instantiate(std::string_view templatePath, Node* parent = nullptr);
    Node* createNode(std::string name, Node* parent = nullptr);
    // A root node that survives scene loads (a child is moved to the root first).
    void keepAlive(Node& node);
    // Deferred to the end of the frame; the node's components get no further calls.
    void destroy(Node& node);

    // First node in scene order with that name that is active in the hierarchy
    // and not pending destroy; null when none.
    Node* find(std::string_view name) const;
    Node* nodeById(NodeId id) const;
    const std::vector<std::unique_ptr<Node>>& roots() const { return m_roots; }

    // One frame of frameSeconds unscaled time, in the order documented above.
    void tick(float frameSeconds);

    // When the next frame is due, in unscaled seconds from now: 0 for the next frame (a
    // tween, a routine's next-frame wait, components to create or start, destroys, a scene
    // load, a frame asked for), the soonest timed wait or component's own due time, or
    // Clock::kNever when nothing is due. A loop may sleep that long; whatever changes the
    // shell from outside a frame (input, the screen, a page message) must wake it.
    double nextFrameDue() const;
    // Asks for the next frame, for what others watch from their updates (they may come
    // before the change in scene order).
    void requestFrame() { m_frameRequested = true; }
    // The unscaled time now, between frames too: the clock's time at the last frame plus
    // what the frame loop says has passed since (nothing without a loop, as in tests).
    double unscaledNow() const;
    void setTimeSinceFrame(std::function<double()> seconds) { m_timeSinceFrame = std::move(seconds); }

    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    // The first enabled camera in scene order; null when none.
    Camera* mainCamera() const;
    // The frontmost enabled collider on an active node under a screen point; null when none.
    BoxCollider2D* hitTest(const Vec2& screenPixels) const;

    ObjectCounts counts() const;

    // Templates nested deeper than this are refused, against a template that includes itself.
    static constexpr int kMaxTemplateDepth = 64;

private:
    friend class Node;
    NodeId registerNode(Node* node);
    void unregisterNode(NodeId id);
    // Takes the node out of its parent (or the roots); the caller owns it then.
    std::unique_ptr<Node> detach(Node& node);
    void markDestroyPending(Node& node);
    void componentAttached(Component& component);
    Result<Node*> buildNode(const JsonValue& description, Node* parent, int depth);
    void buildComponents(const JsonValue& description, Node& node);
    void buildChildren(const JsonValue& description, Node& node, int depth);
    // One line per member of description that nothing read, naming the file being built.
    void reportUnread(const field::ReadAudit& audit, const JsonValue& description, const std::string& owner) const;
    Result<void> performSceneLoad(std::string_view resourcePath);
    void runPendingSceneLoad();
    // Creation handlers of a load, in scene order, for the subtree under root.
    void createLoaded(Node& root);
    void createComponent(Component& component);
    // Calls f(node, layer) on the live nodes active in the hierarchy, in scene order (depth
    // first, as written), with the layer each is drawn in, until f returns true.
    template <class F>
    bool visitSceneOrder(F&& f) const;
    struct LayeredNode {
        Node* node;
        Layer layer;
    };
    // That order, for a phase of the frame to walk while its handlers change the tree, in a
    // buffer kept from frame to frame. Nodes are freed only between phases (destroys, scene
    // loads), so the pointers hold for the phase.
    const std::vector<LayeredNode>& snapshotSceneOrder();
    // The highest draw order among the node's live drawables; 0 when it has none.
    static int drawOrderOf(const Node& node);
    // The same order, inactive nodes included (pending destroys still left out).
    std::vector<NodeId> sceneOrderAll() const;
    // Calls f on every component of the node that has come to life and is enabled,
    // as long as the node stays active and not pending destroy; by index, since
    // a handler may add components to the node.
    template <class F>
    void forEachLiveComponent(Node& node, F&& f);
    void createPending();
    void startPending();
    void dispatchFocus();
    void dispatchPointer();
    void flushDestroys();
    void drawGui();
    // What puts an item in the draw list, sorted before any item is filled.
    struct DrawSource {
        Depth depth;
        NodeId node;
        const Drawable* drawable; // null: a GUI label
        std::size_t label;        // which one
        DepthKey key;
        std::size_t arrival;
    };
    // From the nodes of the GUI pass, in its order.
    void buildDrawList(const std::vector<LayeredNode>& order);
    void addDrawSource(const Depth& depth, NodeId node, const Drawable* drawable, std::size_t label);
    // The node's drawables at its depth (their own draw order), and its colliders' areas
    // when it is over the page.
    void collectDrawn(const DrawView& view, const Node& node, Depth depth);
    static void fillLabel(const GuiLabel& label, DrawItem& item);

    Platform& m_platform;
    Log m_log;
    Random m_random;
    Clock m_clock;
    Resources m_resources;
    ComponentRegistry m_registry;
    Tweens m_tweens;
    Routines m_routines;
    Gui m_gui;
    // The node, layer and scene position of each of this frame's GUI labels.
    std::vector<std::pair<NodeId, Depth>> m_labelOwners;
    DrawList m_drawList;
    std::vector<DrawSource> m_drawSources;
    std::vector<LayeredNode> m_phaseOrder;
    Renderer* m_renderer = nullptr;
    InputFrame m_input;
    unsigned long m_seenPageGestures = 0;
    std::optional<double> m_lastPageGesture;

    std::vector<std::unique_ptr<Node>> m_roots;
    std::unordered_map<NodeId, Node*> m_nodes;
    std::vector<NodeId> m_destroyQueue;
    NodeId m_nextNodeId = 1;
    NodeId m_pointerOverNode = 0;
    bool m_ticking = false;
    bool m_frameRequested = false;
    std::function<double()> m_timeSinceFrame;
    int m_loadDepth = 0;     // loads (scene or template) in progress, nested
    int m_creatingLoad = 0;  // creation handlers of a load are running
    std::string m_pendingScene; // requested while a tick or a load was running
    // Files being built, outermost first: the scene or template loaded, then the templates it references.
    std::vector<std::string> m_templateChain;
};

} // namespace vexa
