// [Tweens][Easing] named easings map onto tweeny's curves and land exactly on their ends.
#include "Tweens.h"

#include <tweeny/easing.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vexa {
namespace {

using E = tweeny::easing;

struct NamedCurve {
    const char* name;
    Ease ease;
    std::function<float(float)> reference;
};

template <class Easing>
std::function<float(float)> ref(Easing)
{
    return [](float t) { return Easing::template run<float>(t, 0.f, 1.f); };
}

const std::vector<NamedCurve>& curves()
{
    static const std::vector<NamedCurve> table{
        {"linear", Ease::Linear, ref(E::linear)},
        {"easeInQuad", Ease::InQuad, ref(E::quadraticIn)},
        {"easeOutQuad", Ease::OutQuad, ref(E::quadraticOut)},
        {"easeInOutQuad", Ease::InOutQuad, ref(E::quadraticInOut)},
        {"easeInCubic", Ease::InCubic, ref(E::cubicIn)},
        {"easeOutCubic", Ease::OutCubic, ref(E::cubicOut)},
        {"easeInOutCubic", Ease::InOutCubic, ref(E::cubicInOut)},
        {"easeInQuart", Ease::InQuart, ref(E::quarticIn)},
        {"easeOutQuart", Ease::OutQuart, ref(E::quarticOut)},
        {"easeInOutQuart", Ease::InOutQuart, ref(E::quarticInOut)},
        {"easeInQuint", Ease::InQuint, ref(E::quinticIn)},
        {"easeOutQuint", Ease::OutQuint, ref(E::quinticOut)},
        {"easeInOutQuint", Ease::InOutQuint, ref(E::quinticInOut)},
        {"easeInSine", Ease::InSine, ref(E::sinusoidalIn)},
        {"easeOutSine", Ease::OutSine, ref(E::sinusoidalOut)},
        {"easeInOutSine", Ease::InOutSine, ref(E::sinusoidalInOut)},
        {"easeInExpo", Ease::InExpo, ref(E::exponentialIn)},
        {"easeOutExpo", Ease::OutExpo, ref(E::exponentialOut)},
        {"easeInOutExpo", Ease::InOutExpo, ref(E::exponentialInOut)},
        {"easeInCirc", Ease::InCirc, ref(E::circularIn)},
        {"easeOutCirc", Ease::OutCirc, ref(E::circularOut)},
        {"easeInOutCirc", Ease::InOutCirc, ref(E::circularInOut)},
        {"easeInBack", Ease::InBack, ref(E::backIn)},
        {"easeOutBack", Ease::OutBack, ref(E::backOut)},
        {"easeInOutBack", Ease::InOutBack, ref(E::backInOut)},
        {"easeInElastic", Ease::InElastic, ref(E::elasticIn)},
        {"easeOutElastic", Ease::OutElastic, ref(E::elasticOut)},
        {"easeInOutElastic", Ease::InOutElastic, ref(E::elasticInOut)},
        {"easeInBounce", Ease::InBounce, ref(E::bounceIn)},
        {"easeOutBounce", Ease::OutBounce, ref(E::bounceOut)},
        {"easeInOutBounce", Ease::InOutBounce, ref(E::bounceInOut)},
    };
    return table;
}

TEST(TweenEasing, EveryNameSelectsItsCurveAndTheCurveIsTweenys)
{
    for (const NamedCurve& c : curves()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(easeFromName(c.name), c.ease);
        for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f})
            EXPECT_FLOAT_EQ(applyEase(c.ease, t), c.reference(t)) << "t=" << t;
    }
}

TEST(TweenEasing, EveryCurveStartsAtZeroAndEndsAtOneExactly)
{
    for (const NamedCurve& c : curves()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(applyEase(c.ease, 0.f), 0.f);
        EXPECT_EQ(applyEase(c.ease, 1.f), 1.f);
        // Progress outside [0, 1] is clamped rather than extrapolated.
        EXPECT_EQ(applyEase(c.ease, -0.5f), 0.f);
        EXPECT_EQ(applyEase(c.ease, 1.5f), 1.f);
    }
}

TEST(TweenEasing, UnknownOrMiscasedNamesAreRefused)
{
    for (const char* name : {"", "easeoutquad", "EaseOutQuad", "easeOut", "spring", "easeInOutBounce "})
        EXPECT_FALSE(easeFromName(name).has_value()) << '"' << name << '"';
}

TEST(TweenEasing, DefaultIsTheExponentialEaseOut)
{
    EXPECT_EQ(TweenOptions{}.ease, Ease::OutExpo);
    EXPECT_FLOAT_EQ(applyEase(TweenOptions{}.ease, 0.5f), E::exponentialOut.run(0.5f, 0.f, 1.f));
}

} // namespace
} // namespace vexa
