/*
 * Checks how a box, a corner name and an up flag turn into one corner point, and that a corner
 * value outside the enumeration throws.
 */
#include "game/utilities/bounds_extension_methods.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace game {
namespace {

using engine::Vec3;

// The six coordinates differ even in magnitude, so a swapped axis or a mixed-up minimum and
// maximum changes the result.
const engine::Bounds kBox{Vec3(-1, -2, -3), Vec3(4, 5, 6)};

TEST(BoundsExtensionMethods, FromCornerPicksTheNamedCornerOnTheChosenFace) {
    struct Case {
        Corner corner;
        bool zUp;
        Vec3 want;
    };
    // Top and bottom choose z (6 or -3), left and right choose x (-1 or 4), and zUp chooses y: 5
    // when true, -2 when false.
    const Case cases[] = {
        {Corner::TopLeft, true, {-1, 5, 6}},       {Corner::TopRight, true, {4, 5, 6}},
        {Corner::BottomLeft, true, {-1, 5, -3}},   {Corner::BottomRight, true, {4, 5, -3}},
        {Corner::TopLeft, false, {-1, -2, 6}},     {Corner::TopRight, false, {4, -2, 6}},
        {Corner::BottomLeft, false, {-1, -2, -3}}, {Corner::BottomRight, false, {4, -2, -3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoundsExtensionMethods::FromCorner(kBox, c.corner, c.zUp), c.want)
            << static_cast<int>(c.corner) << " zUp " << c.zUp;
    EXPECT_EQ(BoundsExtensionMethods::UpBottomRight(kBox), Vec3(4, 5, -3));
    EXPECT_EQ(BoundsExtensionMethods::DownTopLeft(kBox), Vec3(-1, -2, 6));
}

TEST(BoundsExtensionMethods, FromCornerRejectsAValueOutsideTheEnumeration) {
    try {
        BoundsExtensionMethods::FromCorner(kBox, static_cast<Corner>(4), true);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("'corner'"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace game
