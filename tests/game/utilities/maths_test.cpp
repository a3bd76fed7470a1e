/*
 * Checks small numeric helpers: a range conversion that reports bad input, and vector helpers that
 * come in two kinds. The plain kind returns a changed copy, while the Assign kind writes into the
 * vector it is given and returns the result.
 */
#include "game/utilities/maths.h"

#include "engine/log/log.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::Vec3;
using engine::log::Level;

struct RangeCase {
    float in;
    float out;
    bool error;
};

TEST(Maths, ZeroOneRangeToMinusOneOneRange) {
    // Valid input maps to 2 * in - 1, so 0.5 becomes 0; input outside 0 to 1 also gives 0, and
    // only the logged error tells the two apart.
    const RangeCase cases[] = {
        {0.0f, -1.0f, false}, {0.5f, 0.0f, false}, {1.0f, 1.0f, false},
        {1.5f, 0.0f, true},   {-0.1f, 0.0f, true},
    };
    for (const RangeCase& c : cases) {
        engine::log::Capture capture;
        EXPECT_FLOAT_EQ(Maths::ZeroOneRangeToMinusOneOneRange(c.in), c.out) << c.in;
        EXPECT_EQ(capture.CountLevel(Level::Error), c.error ? 1 : 0) << c.in;
    }
    engine::log::Capture capture;
    Maths::ZeroOneRangeToMinusOneOneRange(1.5f);
    EXPECT_TRUE(capture.Has(Level::Error, "Value 1.5 should be between 0 and 1."));
}

TEST(Maths, ComponentFormsTouchOnlyTheirComponents) {
    const Vec3 v(1, 2, 3);
    struct Case {
        const char* name;
        Vec3 got;
        Vec3 want;
    };
    // The components of v differ, so a helper touching the wrong one is noticed. ReplaceZ with a
    // vector takes that vector's z, and ReplaceXY with one number writes it to both.
    const Case cases[] = {
        {"InvertX", Maths::InvertX(v), {-1, 2, 3}},
        {"InvertY", Maths::InvertY(v), {1, -2, 3}},
        {"InvertZ", Maths::InvertZ(v), {1, 2, -3}},
        {"ReplaceY", Maths::ReplaceY(v, 9.0f), {1, 9, 3}},
        {"ReplaceZ other", Maths::ReplaceZ(v, Vec3(7, 8, 9)), {1, 2, 9}},
        {"ReplaceXZ", Maths::ReplaceXZ(v, 5.0f, 6.0f), {5, 2, 6}},
        {"ReplaceYZ", Maths::ReplaceYZ(v, 5.0f, 6.0f), {1, 5, 6}},
        {"ReplaceXY one", Maths::ReplaceXY(v, 4.0f), {4, 4, 3}},
        {"Offset", Maths::Offset(v, Vec3(1, 1, 1)), {2, 3, 4}},
        {"OffsetY", Maths::OffsetY(v, 0.5f), {1, 2.5f, 3}},
        {"Scale", Maths::Scale(v, 2.0f), {2, 4, 6}},
        {"ScaleZ", Maths::ScaleZ(v, 2.0f), {1, 2, 6}},
        {"AbsoluteX", Maths::AbsoluteX(Vec3(-1, -2, -3)), {1, -2, -3}},
        {"SwapXY", Maths::SwapXY(v), {2, 1, 3}},
        {"SwapYZ", Maths::SwapYZ(v), {1, 3, 2}},
        {"SwapZX", Maths::SwapZX(v), {3, 2, 1}},
        {"ToVector3", Maths::ToVector3(2.0f), {2, 2, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
    EXPECT_EQ(Maths::ToVector2(3.0f), engine::Vec2(3, 3));
}

TEST(Maths, AssignFormsChangeTheVectorAndReturnItsNewValue) {
    // One vector runs through the five calls, so an expected value carries the earlier changes:
    // the last swap turns (-5, 6, 4) into (4, 6, -5).
    Vec3 v(1, 2, 3);
    EXPECT_EQ(Maths::AssignReplaceX(v, 5.0f), Vec3(5, 2, 3));
    EXPECT_EQ(Maths::AssignOffsetZ(v, 1.0f), Vec3(5, 2, 4));
    EXPECT_EQ(Maths::AssignScaleY(v, 3.0f), Vec3(5, 6, 4));
    EXPECT_EQ(Maths::AssignInvertX(v), Vec3(-5, 6, 4));
    EXPECT_EQ(Maths::AssignSwapZX(v), Vec3(4, 6, -5));
    EXPECT_EQ(v, Vec3(4, 6, -5));
}

}  // namespace
}  // namespace game
