#include "Tweens.h"

#include "Engine.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <array>
#include <utility>

namespace vexa {

namespace {

using Curve = float (*)(float);

struct EaseEntry {
    Ease ease;
    std::string_view name;
    Curve curve;
};

// Every curve is tweeny's; the table only maps our names onto it.
template <class Easing>
constexpr Curve curveOf(Easing)
{
    return [](float t) { return Easing::template run<float>(t, 0.f, 1.f); };
}

using E = tweeny::easing;

// Indexed by Ease: the entries stay in the enum's order.
constexpr std::array kEases{
    EaseEntry{Ease::Linear, "linear", curveOf(E::linear)},
    EaseEntry{Ease::InQuad, "easeInQuad", curveOf(E::quadraticIn)},
    EaseEntry{Ease::OutQuad, "easeOutQuad", curveOf(E::quadraticOut)},
    EaseEntry{Ease::InOutQuad, "easeInOutQuad", curveOf(E::quadraticInOut)},
    EaseEntry{Ease::InCubic, "easeInCubic", curveOf(E::cubicIn)},
    EaseEntry{Ease::OutCubic, "easeOutCubic", curveOf(E::cubicOut)},
    EaseEntry{Ease::InOutCubic, "easeInOutCubic", curveOf(E::cubicInOut)},
    EaseEntry{Ease::InQuart, "easeInQuart", curveOf(E::quarticIn)},
    EaseEntry{Ease::OutQuart, "easeOutQuart", curveOf(E::quarticOut)},
    EaseEntry{Ease::InOutQuart, "easeInOutQuart", curveOf(E::quarticInOut)},
    EaseEntry{Ease::InQuint, "easeInQuint", curveOf(E::quinticIn)},
    EaseEntry{Ease::OutQuint, "easeOutQuint", curveOf(E::quinticOut)},
    EaseEntry{Ease::InOutQuint, "easeInOutQuint", curveOf(E::quinticInOut)},
    EaseEntry{Ease::InSine, "easeInSine", curveOf(E::sinusoidalIn)},
    EaseEntry{Ease::OutSine, "easeOutSine", curveOf(E::sinusoidalOut)},
    EaseEntry{Ease::InOutSine, "easeInOutSine", curveOf(E::sinusoidalInOut)},
    EaseEntry{Ease::InExpo, "easeInExpo", curveOf(E::exponentialIn)},
    EaseEntry{Ease::OutExpo, "easeOutExpo", curveOf(E::exponentialOut)},
    EaseEntry{Ease::InOutExpo, "easeInOutExpo", curveOf(E::exponentialInOut)},
    EaseEntry{Ease::InCirc, "easeInCirc", curveOf(E::circularIn)},
    EaseEntry{Ease::OutCirc, "easeOutCirc", curveOf(E::circularOut)},
    EaseEntry{Ease::InOutCirc, "easeInOutCirc", curveOf(E::circularInOut)},
    EaseEntry{Ease::InBack, "easeInBack", curveOf(E::backIn)},
    EaseEntry{Ease::OutBack, "easeOutBack", curveOf(E::backOut)},
    EaseEntry{Ease::InOutBack, "easeInOutBack", curveOf(E::backInOut)},
    EaseEntry{Ease::InElastic, "easeInElastic", curveOf(E::elasticIn)},
    EaseEntry{Ease::OutElastic, "easeOutElastic", curveOf(E::elasticOut)},
    EaseEntry{Ease::InOutElastic, "easeInOutElastic", curveOf(E::elasticInOut)},
    EaseEntry{Ease::InBounce, "easeInBounce", curveOf(E::bounceIn)},
    EaseEntry{Ease::OutBounce, "easeOutBounce", curveOf(E::bounceOut)},
    EaseEntry{Ease::InOutBounce, "easeInOutBounce", curveOf(E::bounceInOut)},
};

constexpr bool tableFollowsEnum()
{
    for (std::size_t i = 0; i < kEases.size(); ++i)
        if (static_cast<std::size_t>(kEases[i].ease) != i)
            return false;
    return true;
}
static_assert(tableFollowsEnum(), "kEases must list every Ease in enum order");
static_assert(kEases.size() == static_cast<std::size_t>(Ease::InOutBounce) + 1);

float lerp(float a, float b, float k) { return a + (b - a) * k; }

} // namespace

std::optional<Ease> easeFromName(std::string_view name)
{
    for (const EaseEntry& entry : kEases)
        if (entry.name == name)
            return entry.ease;
    return std::nullopt;
}

float applyEase(Ease ease, float t)
{
    // Some curves (the exponentials) miss their ends by a thousandth; a tween
    // must start and land exactly.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    auto index = static_cast<std::size_t>(ease);
    VEXA_FAIL_COND_V(index >= kEases.size(), t, "unknown easing");
    return kEases[index].curve(t);
}

TweenId Tweens::move(Node& node, MoveTarget target, bool isLocal, TweenOptions options)
{
    Tween tween;
    tween.kind = Kind::Move;
    tween.target = target;
    tween.isLocal = isLocal;
    return add(std::move(tween), node, std::move(options));
}

TweenId Tweens::scale(Node& node, const Vec3& target, TweenOptions options)
{
    Tween tween;
    tween.kind = Kind::Scale;
    tween.target = MoveTarget::to(target);
    return add(std::move(tween), node, std::move(options));
}

TweenId Tweens::value(Node& owner, float from, float to, std::function<void(float)> onUpdate, TweenOptions options)
{
    Tween tween;
    tween.kind = Kind::Value;
    tween.from = from;
    tween.to = to;
    tween.onUpdate = std::move(onUpdate);
    return add(std::move(tween), owner, std::move(options));
}

TweenId Tweens::add(Tween tween, Node& node, TweenOptions options)
{
    tween.id = m_nextId++;
    tween.node = NodeHandle(&node);
    tween.delayLeft = options.delay;
    tween.options = std::move(options);
    m_tweens.push_back(std::move(tween));
    return m_tweens.back().id;
}

void Tweens::finish(Tween& tween)
{
    if (tween.finished)
        return;
    tween.finished = true;
    ++m_finishedInAdvance;
}

void Tweens::cancel(TweenId id)
{
    auto it = std::find_if(m_tweens.begin(), m_tweens.end(), [id](const Tween& t) { return t.id == id; });
    if (it == m_tweens.end())
        return;
    if (m_advancing)
        finish(*it);
    else
        m_tweens.erase(it);
}

void Tweens::cancelAll(const Node& node)
{
    NodeId id = node.id();
    if (m_advancing) {
        for (Tween& tween : m_tweens)
            if (tween.node.id == id)
                finish(tween);
        return;
    }
    std::erase_if(m_tweens, [id](const Tween& t) { return t.node.id == id; });
}

void Tweens::advance(float scaledSeconds)
{
    VEXA_FAIL_COND_V(m_advancing, , "Tweens::advance called from a tween callback");
    m_advancing = true;
    m_finishedInAdvance = 0;
    // Tweens started by callbacks from here on wait for the next frame.
    const std::size_t count = m_tweens.size();
    for (std::size_t i = 0; i < count; ++i)
        advanceOne(i, scaledSeconds);
    std::erase_if(m_tweens, [](const Tween& t) { return t.finished; });
    m_finishedInAdvance = 0;
    m_advancing = false;
}

void Tweens::advanceOne(std::size_t index, float scaledSeconds)
{
    // Callbacks may append to m_tweens: re-index after each one, keep no reference across them.
    if (m_tweens[index].finished)
        return;
    // A node pending destroy gets no further calls, its tweens' callbacks included.
    Node* node = m_tweens[index].node.resolve(m_engine);
    if (!node || node->isDestroyPending()) {
        finish(m_tweens[index]);
        return;
    }
    const std::optional<float> dt = timeAfterDelay(m_tweens[index], *node, scaledSeconds);
    if (!dt)
        return;

    Tween& tween = m_tweens[index];
    tween.elapsed += *dt;
    const float time = tween.options.time;
    const bool done = time <= 0 || tween.elapsed >= time;
    const float k = done ? 1.f : applyEase(tween.options.ease, tween.elapsed / time);
    apply(tween, *node, k, done);

    // The update may have cancelled the tween; a cancelled tween does not complete.
    if (!done || m_tweens[index].finished)
        return;
    finish(m_tweens[index]);
    if (auto onComplete = std::move(m_tweens[index].options.onComplete))
        onComplete();
}

std::optional<float> Tweens::timeAfterDelay(Tween& tween, const Node& node, float dt)
{
    if (tween.begun)
        return dt;
    if (tween.delayLeft > dt) {
        tween.delayLeft -= dt;
        return std::nullopt;
    }
    // The part of the frame after the delay counts towards the tween.
    dt -= tween.delayLeft;
    tween.delayLeft = 0;
    tween.begun = true;
    if (tween.kind == Kind::Move)
        tween.start = tween.isLocal ? node.localPosition() : node.worldPosition();
    else if (tween.kind == Kind::Scale)
        tween.start = node.localScale();
    return dt;
}

Vec3 Tweens::stepAxes(const Vec3& current, const Vec3& start, const MoveTarget& target, float k, bool done)
{
    // An axis without a target keeps its current value; a finished one lands exactly.
    auto axis = [k, done](float now, float from, const std::optional<float>& to) {
        return to ? (done ? *to : lerp(from, *to, k)) : now;
    };
    return {axis(current.x, start.x, target.x), axis(current.y, start.y, target.y), axis(current.z, start.z, target.z)};
}

void Tweens::apply(const Tween& tween, Node& node, float k, bool done)
{
    switch (tween.kind) {
    case Kind::Move: {
        const Vec3 now = tween.isLocal ? node.localPosition() : node.worldPosition();
        const Vec3 p = stepAxes(now, tween.start, tween.target, k, done);
        if (tween.isLocal)
            node.setLocalPosition(p);
        else
            node.setWorldPosition(p);
        break;
    }
    case Kind::Scale:
        node.setLocalScale(stepAxes(node.localScale(), tween.start, tween.target, k, done));
        break;
    case Kind::Value:
        if (tween.onUpdate) {
            const float value = done ? tween.to : lerp(tween.from, tween.to, k);
            // A copy: the update may cancel this tween or start others, moving m_tweens.
            auto onUpdate = tween.onUpdate;
            onUpdate(value);
        }
        break;
    }
}

} // namespace vexa
