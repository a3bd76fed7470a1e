#include "engine/physics/world_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::Quat;
using engine::Vec3;
using engine::WorldShape;

Quat Turn(float degrees, const Vec3& axis) {
    return engine::AngleAxis(degrees, axis);
}

struct OverlapCase {
    const char* name;
    WorldShape a;
    WorldShape b;
    bool overlaps;
};

class OverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapTest, ExactAnswerEitherWayRound) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(engine::Overlaps(c.a, c.b), c.overlaps);
    EXPECT_EQ(engine::Overlaps(c.b, c.a), c.overlaps);
}

const Quat kNone = engine::QuatIdentity();
const Vec3 kHalf{0.5f};

INSTANTIATE_TEST_SUITE_P(
    Shapes, OverlapTest,
    ::testing::Values(
        OverlapCase{"BoxesTouchingFaces", WorldShape::Box(Vec3(0), kNone, kHalf),
                    WorldShape::Box(Vec3(1, 0, 0), kNone, kHalf), true},
        OverlapCase{"BoxesApart", WorldShape::Box(Vec3(0), kNone, kHalf),
                    WorldShape::Box(Vec3(1.01f, 0, 0), kNone, kHalf), false},
        // Their bounding boxes overlap; the turned box's edge stays clear of the corner.
        OverlapCase{"TurnedBoxNearCorner", WorldShape::Box(Vec3(0), kNone, kHalf),
                    WorldShape::Box(Vec3(0.9f, 0, 0.9f), Turn(45, Vec3(0, 1, 0)), kHalf), false},
        OverlapCase{"TurnedBoxOnCorner", WorldShape::Box(Vec3(0), kNone, kHalf),
                    WorldShape::Box(Vec3(0.8f, 0, 0.8f), Turn(45, Vec3(0, 1, 0)), kHalf), true},
        // Only an edge-edge axis (here world y) separates these two diamond-section bars.
        OverlapCase{
            "CrossedBarsApart",
            WorldShape::Box(Vec3(0), Turn(45, Vec3(1, 0, 0)), Vec3(1, 0.1f, 0.1f)),
            WorldShape::Box(Vec3(0, 0.29f, 0), Turn(45, Vec3(0, 0, 1)), Vec3(0.1f, 0.1f, 1)),
            false},
        OverlapCase{
            "CrossedBarsTouching",
            WorldShape::Box(Vec3(0), Turn(45, Vec3(1, 0, 0)), Vec3(1, 0.1f, 0.1f)),
            WorldShape::Box(Vec3(0, 0.27f, 0), Turn(45, Vec3(0, 0, 1)), Vec3(0.1f, 0.1f, 1)), true},
        OverlapCase{"SphereAtBoxEdge", WorldShape::Box(Vec3(0), kNone, kHalf),
                    WorldShape::Sphere(Vec3(0.7f, 0.7f, 0), 0.3f), true},
        OverlapCase{"SphereOffBoxEdge", WorldShape::Box(Vec3(0), kNone, kHalf),
                    WorldShape::Sphere(Vec3(0.75f, 0.75f, 0), 0.3f), false},
        OverlapCase{"SphereInsideTurnedBox",
                    WorldShape::Box(Vec3(2, 0, 0), Turn(30, Vec3(1, 1, 0)), Vec3(1, 2, 3)),
                    WorldShape::Sphere(Vec3(2, 0, 0), 0.1f), true},
        OverlapCase{"SpheresTouching", WorldShape::Sphere(Vec3(0), 0.5f),
                    WorldShape::Sphere(Vec3(0, 1, 0), 0.5f), true},
        OverlapCase{"SpheresApart", WorldShape::Sphere(Vec3(0), 0.5f),
                    WorldShape::Sphere(Vec3(0, 1.001f, 0), 0.5f), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorldShapeRaycast, SphereHitsReportEntryDistanceAndOutwardNormal) {
    const WorldShape ball = WorldShape::Sphere(Vec3(0), 1.0f);
    const auto straight = engine::Raycast(ball, {Vec3(0, 0, -5), Vec3(0, 0, 1)}, 100.0f);
    ASSERT_TRUE(straight.has_value());
    EXPECT_FLOAT_EQ(straight->distance, 4.0f);
    EXPECT_NEAR(straight->normal.z, -1.0f, 1e-6f);

    const auto glancing = engine::Raycast(ball, {Vec3(0.6f, 0, -5), Vec3(0, 0, 1)}, 100.0f);
    ASSERT_TRUE(glancing.has_value());
    EXPECT_NEAR(glancing->distance, 4.2f, 1e-5f);
    EXPECT_NEAR(glancing->normal.x, 0.6f, 1e-5f);
    EXPECT_NEAR(glancing->normal.z, -0.8f, 1e-5f);

    EXPECT_FALSE(engine::Raycast(ball, {Vec3(0, 0, -5), Vec3(0, 0, 1)}, 3.9f));
    EXPECT_FALSE(engine::Raycast(ball, {Vec3(0, 0, -5), Vec3(0, 0, -1)}, 100.0f));
    EXPECT_FALSE(engine::Raycast(ball, {Vec3(0, 0, 0.5f), Vec3(0, 0, 1)}, 100.0f));
}

TEST(WorldShapeRaycast, BoxHitsTheFaceTheRayEntersThrough) {
    const WorldShape box = WorldShape::Box(Vec3(0), engine::QuatIdentity(), Vec3(1, 2, 3));
    struct Case {
        Vec3 origin;
        Vec3 direction;
        float distance;
        Vec3 normal;
    };
    const Case cases[] = {
        {Vec3(5, 0, 0), Vec3(-1, 0, 0), 4.0f, Vec3(1, 0, 0)},
        {Vec3(0, -5, 1), Vec3(0, 1, 0), 3.0f, Vec3(0, -1, 0)},
        {Vec3(0.5f, 0, 9), Vec3(0, 0, -1), 6.0f, Vec3(0, 0, 1)},
    };
    for (const Case& c : cases) {
        const auto hit = engine::Raycast(box, {c.origin, c.direction}, 100.0f);
        ASSERT_TRUE(hit.has_value());
        EXPECT_FLOAT_EQ(hit->distance, c.distance);
        EXPECT_EQ(hit->normal, c.normal);
    }
    EXPECT_FALSE(engine::Raycast(box, {Vec3(5, 2.5f, 0), Vec3(-1, 0, 0)}, 100.0f)) << "passes over";
    EXPECT_FALSE(engine::Raycast(box, {Vec3(0, 0, 0), Vec3(-1, 0, 0)}, 100.0f)) << "from inside";
}

}  // namespace
