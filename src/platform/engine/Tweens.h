#pragma once
// Move, scale and value tweens, advanced by the frame loop on scaled time.
// Easing curves come from tweeny; names follow the common "easeOutQuad" form.
#include "Math.h"
#include "Node.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace vexa {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// "linear", "easeInQuad" ... "easeInOutBounce"; nullopt for an unknown name.
std::optional<Ease> easeFromName(std::string_view name);
// t in [0, 1] -> eased progress (0 at 0, 1 at 1).
float applyEase(Ease ease, float t);

// The default easing when a tween names none: an exponential ease-out.
constexpr Ease kDefaultEase = Ease::OutExpo;

struct TweenOptions {
    float time = 1;  // seconds of scaled time
    float delay = 0; // seconds before the tween starts; its start value is read then
    Ease ease = kDefaultEase;
    std::function<void()> onComplete; // after the last update
};

// Axes left empty keep their current value.
struct MoveTarget {
    std::optional<float> x, y, z;
    static MoveTarget to(const Vec3& p) { return {p.x, p.y, p.z}; }
};

using TweenId = std::uint64_t;

class Engine;

class Tweens {
public:
    explicit Tweens(Engine& engine) : m_engine(engine) {}

    TweenId move(Node& node, MoveTarget target, bool isLocal, TweenOptions options);
    TweenId scale(Node& node, const Vec3& target, TweenOptions options);
    // onUpdate receives the current value every frame of the tween, the last one exactly `to`.
    TweenId value(Node& owner, float from, float to, std::function<void(float)> onUpdate, TweenOptions options);

    void cancel(TweenId id);
    void cancelAll(const Node& node);
    std::size_t activeCount() const { return m_tweens.size() - m_finishedInAdvance; }

    // Called by the frame loop with the scaled frame time. A tween whose node is
    // gone (or pending destroy) is dropped without calling back. Tweens started
    // by a callback advance from the next call on.
    void advance(float scaledSeconds);

private:
    enum class Kind { Move, Scale, Value };
    struct Tween {
        TweenId id = 0;
        Kind kind = Kind::Value;
        NodeHandle node;
        MoveTarget target; // Move: axes to reach; Scale: all three
        bool isLocal = true;
        float from = 0, to = 0;             // Value
        std::function<void(float)> onUpdate; // Value
        Vec3 start;                         // read when the delay is over
        bool begun = false;
        float elapsed = 0;                  // since the delay ended
        float delayLeft = 0;
        TweenOptions options;
        bool finished = false;              // completed or cancelled during advance()
    };
    TweenId add(Tween tween, Node& node, TweenOptions options);
    void advanceOne(std::size_t index, float scaledSeconds);
    // The frame time left once the delay is over (the start values read then); nullopt while it lasts.
    static std::optional<float> timeAfterDelay(Tween& tween, const Node& node, float dt);
    // Each targeted axis at progress k, exactly on its target once done.
    static Vec3 stepAxes(const Vec3& current, const Vec3& start, const MoveTarget& target, float k, bool done);
    // One frame's progress onto the node, or into the value's callback (the last use of tween).
    static void apply(const Tween& tween, Node& node, float k, bool done);
    void finish(Tween& tween);
    Engine& m_engine;
    std::vector<Tween> m_tweens;
    TweenId m_nextId = 1;
    // While advance() runs, finished tweens stay in place (so that indices hold
    // when callbacks start more) and are swept at its end.
    bool m_advancing = false;
    std::size_t m_finishedInAdvance = 0;
};

} // namespace vexa
