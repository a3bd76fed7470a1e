/*
 * Compares each easing function with tabulated values at three inner points and with 0 and 1 at
 * the ends, then checks the conversion between eases and names and the evaluation of keyframe
 * curves. The first two tests walk the enum by number up to kEaseCount, so an ease added there
 * without a table row or a name that parses back makes them fail. The curve test uses keys whose
 * results can be worked out by hand from the Hermite basis.
 */
#include "engine/tween/ease.h"
#include "engine/tween/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

struct EaseCase {
    Ease ease;
    // The ends are not listed, because the test expects 0 at t = 0 and 1 at t = 1 for every row,
    // even those that overshoot in between.
    float at[3];  // at t = 0.25, 0.5, 0.75, from the closed (Penner) formulas
};

// Computed independently from the published closed forms (Back s = 1.70158, InOutBack
// s × 1.525; Elastic period 0.3, InOut 0.45; Bounce 7.5625 / 2.75).
const EaseCase kCases[] = {
    {Ease::Linear, {0.25f, 0.5f, 0.75f}},
    {Ease::InSine, {0.07612047f, 0.2928932f, 0.6173166f}},
    {Ease::OutSine, {0.3826834f, 0.7071068f, 0.9238795f}},
    {Ease::InOutSine, {0.1464466f, 0.5f, 0.8535534f}},
    {Ease::InQuad, {0.0625f, 0.25f, 0.5625f}},
    {Ease::OutQuad, {0.4375f, 0.75f, 0.9375f}},
    {Ease::InOutQuad, {0.125f, 0.5f, 0.875f}},
    {Ease::InCubic, {0.015625f, 0.125f, 0.421875f}},
    {Ease::OutCubic, {0.578125f, 0.875f, 0.984375f}},
    {Ease::InOutCubic, {0.0625f, 0.5f, 0.9375f}},
    {Ease::InQuart, {0.00390625f, 0.0625f, 0.3164062f}},
    {Ease::OutQuart, {0.6835938f, 0.9375f, 0.9960938f}},
    {Ease::InOutQuart, {0.03125f, 0.5f, 0.96875f}},
    {Ease::InQuint, {0.0009765625f, 0.03125f, 0.2373047f}},
    {Ease::OutQuint, {0.7626953f, 0.96875f, 0.9990234f}},
    {Ease::InOutQuint, {0.015625f, 0.5f, 0.984375f}},
    {Ease::InExpo, {0.005524272f, 0.03125f, 0.1767767f}},
    {Ease::OutExpo, {0.8232233f, 0.96875f, 0.9944757f}},
    {Ease::InOutExpo, {0.015625f, 0.5f, 0.984375f}},
    {Ease::InCirc, {0.03175416f, 0.1339746f, 0.3385622f}},
    {Ease::OutCirc, {0.6614378f, 0.8660254f, 0.9682458f}},
    {Ease::InOutCirc, {0.0669873f, 0.5f, 0.9330127f}},
    {Ease::InBack, {-0.06413656f, -0.0876975f, 0.1825903f}},
    {Ease::OutBack, {0.8174097f, 1.087697f, 1.064137f}},
    {Ease::InOutBack, {-0.09968184f, 0.5f, 1.099682f}},
    {Ease::InElastic, {-0.005524272f, -0.015625f, 0.08838835f}},
    {Ease::OutElastic, {0.9116117f, 1.015625f, 1.005524f}},
    {Ease::InOutElastic, {0.01196944f, 0.5f, 0.9880306f}},
    {Ease::InBounce, {0.02734375f, 0.234375f, 0.5273438f}},
    {Ease::OutBounce, {0.4726562f, 0.765625f, 0.9726562f}},
    {Ease::InOutBounce, {0.1171875f, 0.5f, 0.8828125f}},
};

TEST(Ease, EveryStandardEaseMatchesItsClosedFormAndHitsBothEnds) {
    // Starts at 1, so the enum's value 0 needs no row in the table; the name test below does
    // include it.
    for (int i = 1; i < kEaseCount; ++i) {
        const Ease ease = static_cast<Ease>(i);
        const EaseCase* found = nullptr;
        // Searches by value, so the rows need not follow the order of the enum.
        for (const EaseCase& c : kCases)
            if (c.ease == ease) found = &c;
        // An ASSERT, because the lines below dereference found and a missing row would crash the
        // whole run.
        ASSERT_NE(found, nullptr) << "no expected values for " << EaseName(ease);
        const auto name = std::string(EaseName(ease));
        EXPECT_NEAR(EvaluateEase(ease, 0.0f), 0.0f, 1e-6f) << name;
        // The tolerance is twice that of the ends because the table holds rounded decimals of
        // about seven digits.
        EXPECT_NEAR(EvaluateEase(ease, 0.25f), found->at[0], 2e-6f) << name;
        EXPECT_NEAR(EvaluateEase(ease, 0.5f), found->at[1], 2e-6f) << name;
        EXPECT_NEAR(EvaluateEase(ease, 0.75f), found->at[2], 2e-6f) << name;
        EXPECT_NEAR(EvaluateEase(ease, 1.0f), 1.0f, 1e-6f) << name;
    }
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRejected) {
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease ease = static_cast<Ease>(i);
        // ParseEase returns an optional, and an empty one never equals an ease, so a name that
        // fails to parse fails here.
        EXPECT_EQ(ParseEase(EaseName(ease)), ease) << EaseName(ease);
    }
    EXPECT_EQ(ParseEase("OutQuad"), Ease::OutQuad);
    EXPECT_EQ(ParseEase("InOutSine"), Ease::InOutSine);
    EXPECT_EQ(EaseName(Ease::InOutBounce), "InOutBounce");
    // Matching is exact: other letter case, a trailing space and the empty text all give no value
    // instead of a nearest guess.
    EXPECT_EQ(ParseEase("outquad"), std::nullopt);
    EXPECT_EQ(ParseEase("OutQuad "), std::nullopt);
    EXPECT_EQ(ParseEase(""), std::nullopt);
}

TEST(AnimationCurve, EvaluatesCubicHermiteSegmentsAndClampsOutsideTheKeys) {
    // Leaves (0, 0) with slope 1 and arrives flat at (2, 1): at t = 0.5, s = 0.25 gives
    // h01 = 0.15625 and h10 · dt · slope = 0.140625 · 2 · 1.
    const AnimationCurve curve{{0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 1.0f, 0.0f, 0.0f}};
    // The start value is 0, so only two terms remain: 0.15625 · 1 + 0.28125 = 0.4375.
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.4375f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(1.0f), 0.75f, 1e-6f);  // h00 0.5, h01 0.5, h10·2 = 0.25
    // Outside the keys the value of the nearest one is held; continuing the first key's slope of 1
    // would give -3 here.
    EXPECT_FLOAT_EQ(curve.Evaluate(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(7.0f), 1.0f);

    // Keys added out of order are kept sorted; the middle key's segment is found.
    AnimationCurve hill;
    hill.AddKey({2.0f, 0.0f, 0.0f, 0.0f});
    hill.AddKey({0.0f, 0.0f, 0.0f, 0.0f});
    hill.AddKey({1.0f, 2.0f, 0.0f, 0.0f});
    // Halfway from (1, 2) to (2, 0) with flat tangents both values weigh 0.5, which gives 1.
    EXPECT_NEAR(hill.Evaluate(1.5f), 1.0f, 1e-6f);
    // At s = 0.25 in the first segment h01 is 0.15625, so the rise from 0 to 2 has reached 0.3125.
    EXPECT_NEAR(hill.Evaluate(0.25f), 2.0f * 0.15625f, 1e-6f);

    // An infinite tangent holds the value up to the next key.
    const float inf = std::numeric_limits<float>::infinity();
    // The tangents facing each other across the segment are infinite. Put into the Hermite formula
    // they would yield infinity or NaN, so such a segment needs separate handling.
    const AnimationCurve step{{0.0f, 0.2f, 0.0f, inf}, {1.0f, 0.9f, inf, 0.0f}};
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 0.2f);
    // At exactly the time of the second key its own value applies, so the jump belongs to the
    // later key.
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 0.9f);

    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
}

}  // namespace
}  // namespace engine
