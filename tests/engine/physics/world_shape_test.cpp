/*
 * Checks the overlap and ray tests of WorldShape. Small hand-made pairs with known answers come
 * first, then a large sweep of box pairs compared with a plain separating-axis test written out
 * here, then rays against a sphere and a box. In the sweep, boxes are placed in the first box's
 * own frame and moved to world space, with many centres set on or within two float steps of a
 * boundary, where a difference in rounding would show. Counters at the end make sure the sweep
 * produced enough pairs of each kind to mean something.
 */
#include "engine/physics/world_shape.h"

#include "dice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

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

// Both orders are asked because the answer must not depend on which shape is passed first, even
// when the two are of different kinds.
TEST_P(OverlapTest, ExactAnswerEitherWayRound) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(engine::Overlaps(c.a, c.b), c.overlaps);
    EXPECT_EQ(engine::Overlaps(c.b, c.a), c.overlaps);
}

const Quat kNone = engine::QuatIdentity();
const Vec3 kHalf{0.5f};

// The near misses are chosen by arithmetic. For the box turned 45 degrees, along the diagonal the
// first box reaches 0.707 and the second 0.5, 1.207 together: centres 0.9 * 1.414 = 1.273 apart
// are clear, 0.8 * 1.414 = 1.131 are not. Each crossed bar reaches 0.1 * 1.414 = 0.141 up and
// down, so 0.29 separates them and 0.27 does not. The sphere's centre is 0.2 * 1.414 = 0.283 from
// the box edge when it touches with radius 0.3, and 0.354 when it misses.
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

// Two boxes by the separating-axis test as textbooks loop over it: the 15 axes one after
// another, each term summed in order. Overlaps must answer every pair of boxes exactly so.
bool ReferenceBoxesOverlap(const WorldShape& a, const WorldShape& b) {
    // Two nearly parallel edges have a cross product close to zero, so both sides of that axis
    // test are mostly rounding. The slack widens the reach a little, so that noise does not pass
    // for a gap.
    constexpr float kParallelSlack = 1e-6f;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Column j of r is b's axis j seen in a's frame, which lets the tests below work with
            // a's axes as the unit axes.
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(r[i][j]) + kParallelSlack;
        }
    }
    const Vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const Vec3& ea = a.halfExtents;
    const Vec3& eb = b.halfExtents;
    // The three face directions of a: its own reach is simply ea[i], and b's is its half sizes
    // projected onto that axis. The comparison is strict here and below, so boxes that just touch
    // count as overlapping.
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    // The three face directions of b. The centre offset is held in a's frame, so it is projected
    // onto b's axis through column j of r.
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
    }
    // The nine cross products of an edge of a with an edge of b. In a's frame such a product has
    // no part along axis i, so only the other two components, i1 and i2, enter the sums. For i = 0
    // they are 1 and 2, and the offset projects to t[2] * r[1][j] - t[1] * r[2][j].
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Overlaps answers some box pairs without testing every axis and tests the others three axes
// at a time; it must answer exactly as the plain test does, touching and one float step
// either side of touching included. The boxes
// are unturned, turned in steps of 90 degrees about y (whose axes carry rounding), half-way
// turned and turned anyhow, flat or not; the second box's centre lies inside the first, on its
// faces and corners, just off them, where the faces touch, and at random nearby.
TEST(WorldShapeOverlap, BoxesAnswerExactlyAsThePlainTestDoes) {
    physics_test::Dice dice(777);
    std::vector<Quat> turns = {kNone,
                               Turn(90, Vec3(0, 1, 0)),
                               Turn(180, Vec3(0, 1, 0)),
                               Turn(270, Vec3(0, 1, 0)),
                               Turn(-90, Vec3(0, 1, 0)),
                               Turn(45, Vec3(0, 1, 0)),
                               Turn(90, Vec3(1, 0, 0))};
    for (int i = 0; i < 6; ++i) {
        // The z part starts at 0.1 so that the axis cannot have zero length, which normalize could
        // not handle.
        const Vec3 axis(dice.Uniform(-1, 1), dice.Uniform(-1, 1), dice.Uniform(0.1f, 1));
        turns.push_back(Turn(dice.Uniform(0, 360), glm::normalize(axis)));
    }
    // The third size is a flat plate and the last a single point, so zero half sizes are met on
    // either side of a pair.
    const Vec3 sizes[] = {Vec3(0.5f, 0.25f, 0.5f), Vec3(0.15f, 0.1f, 0.15f), Vec3(0.45f, 0, 0.45f),
                          Vec3(2, 0.05f, 0.3f), Vec3(0)};
    // Moves v by whole representable floats, up for positive steps and down for negative ones. At
    // most one of the loops runs, and zero steps returns v unchanged.
    const auto nudge = [](float v, int steps) {
        for (; steps > 0; --steps) v = std::nextafter(v, 1e9f);
        for (; steps < 0; ++steps) v = std::nextafter(v, -1e9f);
        return v;
    };

    int overlapping = 0;
    int apart = 0;
    int centreInside = 0;
    // 13 turns and 5 sizes for each box make 4225 pairs, and each pair is tried at 40 centres: 8
    // random, 30 around faces and 2 at corners.
    for (const Quat& turnA : turns) {
        for (const Vec3& sizeA : sizes) {
            const Vec3 origin(dice.Uniform(-3, 3), 0, dice.Uniform(-3, 3));
            const WorldShape a = WorldShape::Box(origin, turnA, sizeA);
            for (const Quat& turnB : turns) {
                for (const Vec3& sizeB : sizes) {
                    // Where b's centre goes, in a's frame: by how much of a's half size, and
                    // how far beyond it (b's own half size, for faces that touch).
                    std::vector<Vec3> spots;
                    // The first spot of each round lies within a. The second ranges up to twice
                    // the summed half sizes, so it yields pairs apart as well as overlapping.
                    for (int k = 0; k < 4; ++k) {
                        spots.push_back(
                            Vec3(dice.Uniform(-1, 1), dice.Uniform(-1, 1), dice.Uniform(-1, 1)) *
                            sizeA);
                        spots.push_back(
                            Vec3(dice.Uniform(-2, 2), dice.Uniform(-2, 2), dice.Uniform(-2, 2)) *
                            (sizeA + sizeB));
                    }
                    for (int axis = 0; axis < 3; ++axis) {
                        for (int steps = -2; steps <= 2; ++steps) {
                            // The other two coordinates stay well inside the face, so only the
                            // nudged one decides which side of it the centre falls.
                            Vec3 onFace = sizeA * Vec3(0.3f, -0.2f, 0.1f);
                            onFace[axis] = nudge(sizeA[axis], steps);
                            spots.push_back(onFace);
                            Vec3 touching = sizeA * Vec3(0.1f, 0.2f, -0.3f);
                            // This uses the negative side, where positive steps move b inwards and
                            // negative ones away. The sum of half sizes is the touching distance
                            // when the axes of the two boxes line up.
                            touching[axis] = nudge(-(sizeA[axis] + sizeB[axis]), steps);
                            spots.push_back(touching);
                        }
                    }
                    spots.push_back(sizeA);
                    spots.push_back(-sizeA);
                    for (const Vec3& local : spots) {
                        const Vec3 centre = origin + a.axes[0] * local.x + a.axes[1] * local.y +
                                            a.axes[2] * local.z;
                        const WorldShape b = WorldShape::Box(centre, turnB, sizeB);
                        const bool full = ReferenceBoxesOverlap(a, b);
                        ASSERT_EQ(engine::Overlaps(a, b), full)
                            << "a at " << a.center.x << "," << a.center.y << "," << a.center.z
                            << " b at " << b.center.x << "," << b.center.y << "," << b.center.z;
                        // The swapped call is compared with the swapped reference and not with
                        // full, since exchanging the boxes changes the rounding and may change the
                        // answer right at touching.
                        ASSERT_EQ(engine::Overlaps(b, a), ReferenceBoxesOverlap(b, a));
                        (full ? overlapping : apart) += 1;
                        // Measured again from the stored centres, because adding the origin rounds
                        // and can shift a nudged centre off the spot asked for.
                        const Vec3 d = b.center - a.center;
                        bool inside = true;
                        for (int k = 0; k < 3; ++k)
                            inside =
                                inside && std::fabs(glm::dot(d, a.axes[k])) <= a.halfExtents[k];
                        centreInside += inside ? 1 : 0;
                    }
                }
            }
        }
    }
    // The shapes must reach every branch: pairs that overlap, pairs apart, centres inside.
    EXPECT_GT(overlapping, 1000);
    EXPECT_GT(apart, 1000);
    EXPECT_GT(centreInside, 1000);
}

// The straight ray starts 5 from the centre and meets the unit sphere at z = -1, after 4.
TEST(WorldShapeRaycast, SphereHitsReportEntryDistanceAndOutwardNormal) {
    const WorldShape ball = WorldShape::Sphere(Vec3(0), 1.0f);
    const auto straight = engine::Raycast(ball, {Vec3(0, 0, -5), Vec3(0, 0, 1)}, 100.0f);
    ASSERT_TRUE(straight.has_value());
    EXPECT_FLOAT_EQ(straight->distance, 4.0f);
    EXPECT_NEAR(straight->normal.z, -1.0f, 1e-6f);

    // At x = 0.6 the sphere's surface is at z = -0.8, so the ray travels 5 - 0.8 = 4.2. With
    // radius 1 about the origin, the normal equals the hit point.
    const auto glancing = engine::Raycast(ball, {Vec3(0.6f, 0, -5), Vec3(0, 0, 1)}, 100.0f);
    ASSERT_TRUE(glancing.has_value());
    EXPECT_NEAR(glancing->distance, 4.2f, 1e-5f);
    EXPECT_NEAR(glancing->normal.x, 0.6f, 1e-5f);
    EXPECT_NEAR(glancing->normal.z, -0.8f, 1e-5f);

    // No hit is reported when the ray ends before the surface (3.9 against 4), when it points
    // away, or when it starts inside the ball.
    EXPECT_FALSE(engine::Raycast(ball, {Vec3(0, 0, -5), Vec3(0, 0, 1)}, 3.9f));
    EXPECT_FALSE(engine::Raycast(ball, {Vec3(0, 0, -5), Vec3(0, 0, -1)}, 100.0f));
    EXPECT_FALSE(engine::Raycast(ball, {Vec3(0, 0, 0.5f), Vec3(0, 0, 1)}, 100.0f));
}

// The half sizes 1, 2 and 3 differ so that a mixed-up axis shows: the entry distances are 5 - 1 =
// 4, 5 - 2 = 3 and 9 - 3 = 6.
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
    // The ray runs at y = 2.5, above the box's top at 2.
    EXPECT_FALSE(engine::Raycast(box, {Vec3(5, 2.5f, 0), Vec3(-1, 0, 0)}, 100.0f)) << "passes over";
    EXPECT_FALSE(engine::Raycast(box, {Vec3(0, 0, 0), Vec3(-1, 0, 0)}, 100.0f)) << "from inside";
}

}  // namespace
