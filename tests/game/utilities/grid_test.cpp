/*
 * Checks the mapping between world positions and integer cells, for the top plane (x and z) and
 * the front plane (x and y), including input that no int can hold.
 */
#include "game/utilities/grid.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

using engine::Vec2i;
using engine::Vec3;

TEST(Grid, GridPositionsFloorTheTwoPlaneCoordinates) {
    // Flooring matters below zero: -0.5 belongs to cell -1, where truncation would give 0 and
    // merge the cells on either side of zero.
    EXPECT_EQ(Grid::ToGridPositionTop(Vec3(-0.5f, 7.0f, 2.9f)), Vec2i(-1, 2));
    EXPECT_EQ(Grid::ToGridPositionFront(Vec3(-0.5f, 7.0f, 2.9f)), Vec2i(-1, 7));
    EXPECT_EQ(Grid::ToGridPositionTop(Vec3(3.0f, 0.0f, -3.0f)), Vec2i(3, -3));
}

TEST(Grid, WorldPositionsLieInTheirPlane) {
    // The offset is added to both cell coordinates: 2 + 0.25 and -3 + 0.25.
    EXPECT_EQ(Grid::ToWorldPositionTop(Vec2i(2, -3), 0.25f), Vec3(2.25f, 0.0f, -2.75f));
    EXPECT_EQ(Grid::ToWorldPositionFront(Vec2i(2, -3), 0.25f), Vec3(2.25f, -2.75f, 0.0f));
    EXPECT_EQ(Grid::ToWorldPositionTopCenter(Vec2i(-1, 4)), Vec3(-0.5f, 0.0f, 4.5f));
    EXPECT_EQ(Grid::ToWorldPositionFrontCenter(Vec2i(-1, 4)), Vec3(-0.5f, 4.5f, 0.0f));
    // A cell centre maps back to its cell.
    EXPECT_EQ(Grid::ToGridPositionTop(Grid::ToWorldPositionTopCenter(Vec2i(-7, 5))), Vec2i(-7, 5));
}

TEST(Grid, CoordinatesOutsideTheIntRangeSaturate) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Grid::ToGridPositionTop(Vec3(nan, 0.0f, 1e20f)),
              Vec2i(0, std::numeric_limits<int>::max()));
    EXPECT_EQ(Grid::ToGridPositionFront(Vec3(-1e20f, 0.0f, 0.0f)).x,
              std::numeric_limits<int>::min());
}

}  // namespace
}  // namespace game
