/*
 * Checks what a ray cast into the physics world returns: the nearest collider that passes the
 * layer mask, the trigger switch and the distance limit, with its distance, point and normal. A
 * column of four colliders serves the filter cases, and two more tests cast into it after changing
 * it or from inside it. The last tests start from an empty scene and cast at a turned box, at a
 * part carried by a parent's body and at a box that changes from step to step.
 */
#include "physics_scene.h"

#include "engine/core/layers.h"

#include <optional>

namespace physics_test {
namespace {

namespace layers = engine::layers;

// A column of colliders under a ray pointing straight down from y = 10.
class RaycastTest : public PhysicsScene {
protected:
    // The tops lie at y = 6.5, 4.5, 2.5 and 0.5, so from y = 10 the distances are 3.5 to the
    // trigger, 5.5 to the item, 7.5 to the ignored box and 9.5 to the floor.
    void SetUp() override {
        Box(Object("trigger", Vec3(0, 6, 0)), Vec3(1), /*trigger=*/true);
        engine::GameObject& item = Object("item", Vec3(0, 4, 0));
        item.SetLayer(layers::Item);
        Sphere(item, 0.5f);
        engine::GameObject& ignored = Object("ignored", Vec3(0, 2, 0));
        ignored.SetLayer(layers::IgnoreRaycast);
        Box(ignored, Vec3(1));
        Wall("floor", Vec3(0, 0, 0), Vec3(4, 1, 4));
        scene.Start();
    }
    std::optional<engine::RaycastHit> Down(std::uint32_t mask, bool triggers,
                                           float maxDistance = engine::PhysicsWorld::kUnlimited) {
        // The direction is two units long, yet limits and distances are expected in world units:
        // the item is at 5.5, not 2.75.
        return world.Raycast(engine::Ray{Vec3(0, 10, 0), Vec3(0, -2, 0)}, maxDistance, mask,
                             triggers);
    }
    const engine::Ray down{Vec3(0, 10, 0), Vec3(0, -1, 0)};
};

struct RayCase {
    const char* name;
    std::uint32_t mask;
    bool hitTriggers;
    float maxDistance;
    const char* expected;  // null: no hit
    float distance;
};

class RaycastCaseTest : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastCaseTest, NearestColliderThatPassesTheFilters) {
    const RayCase& c = GetParam();
    const auto hit = Down(c.mask, c.hitTriggers, c.maxDistance);
    if (c.expected == nullptr) {
        // The message is evaluated only when the expectation fails, that is when there is a hit,
        // so it never reads an empty optional.
        EXPECT_FALSE(hit.has_value()) << hit->collider->Object().Name();
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->Object().Name(), c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
    EXPECT_NEAR(hit->point.y, 10.0f - c.distance, 1e-5f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-6f);
}

constexpr std::uint32_t kDefaultMask = engine::PhysicsWorld::kDefaultRaycastLayers;
constexpr float kNoLimit = engine::PhysicsWorld::kUnlimited;

// The last two rows sit on either side of the item's 5.5: a limit of 5 finds nothing, 5.6 reaches
// it. The name field becomes the test's suffix, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Filters, RaycastCaseTest,
    ::testing::Values(
        RayCase{"TriggerFirst", kDefaultMask, true, kNoLimit, "trigger", 3.5f},
        RayCase{"TriggersSkipped", kDefaultMask, false, kNoLimit, "item", 5.5f},
        RayCase{"DefaultLayerOnly", layers::Mask(layers::Default), false, kNoLimit, "floor", 9.5f},
        RayCase{"ItemLayerOnly", layers::Mask(layers::Item), true, kNoLimit, "item", 5.5f},
        RayCase{"IgnoreRaycastWhenAskedFor", layers::kAll & ~layers::Mask(layers::Item), false,
                kNoLimit, "ignored", 7.5f},
        RayCase{"NothingOnUi", layers::Mask(layers::UI), true, kNoLimit, nullptr, 0.0f},
        RayCase{"TooShort", kDefaultMask, false, 5.0f, nullptr, 0.0f},
        RayCase{"JustLongEnough", kDefaultMask, false, 5.6f, "item", 5.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaycastTest, SwitchedOffDeactivatedAndMovedCollidersAreSeenAtOnce) {
    engine::GameObject& item = *scene.Find("item");
    auto* sphere = item.GetComponent<engine::Collider>();
    auto nameOfHit = [&] {
        const auto hit = world.Raycast(down, engine::PhysicsWorld::kUnlimited, kDefaultMask, false);
        return hit ? hit->collider->Object().Name() : std::string("none");
    };
    ASSERT_EQ(nameOfHit(), "item");
    sphere->SetEnabled(false);
    // The ignored box is nearer than the floor, but kDefaultMask leaves its layer out.
    EXPECT_EQ(nameOfHit(), "floor");
    sphere->SetEnabled(true);
    EXPECT_EQ(nameOfHit(), "item");
    item.SetActive(false);
    EXPECT_EQ(nameOfHit(), "floor");
    item.SetActive(true);
    item.GetTransform().SetPosition(Vec3(3, 4, 0));  // no physics step in between
    EXPECT_EQ(nameOfHit(), "floor");
    // The floor ends at x = 2, so at x = 3 the moved sphere is alone under the ray; its top at 4.5
    // is 5.5 down.
    const auto moved = world.Raycast(engine::Ray{Vec3(3, 10, 0), Vec3(0, -1, 0)});
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(&moved->collider->Object(), &item);
    EXPECT_NEAR(moved->distance, 5.5f, 1e-5f);
}

// The origin is the centre of the item's sphere, which is therefore not reported. The default
// arguments pass over the ignored box as well and reach the floor's top, 4 - 0.5 = 3.5; with kAll
// the ignored box comes first, 4 - 2.5 = 1.5.
TEST_F(RaycastTest, RayStartingInsideAColliderPassesOutOfIt) {
    const engine::Ray fromInside{Vec3(0, 4, 0), Vec3(0, -1, 0)};
    const auto hit = world.Raycast(fromInside);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->Object().Name(), "floor");
    EXPECT_NEAR(hit->distance, 3.5f, 1e-5f);
    const auto all = world.Raycast(fromInside, 10.0f, layers::kAll);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->collider->Object().Name(), "ignored");
    EXPECT_NEAR(all->distance, 1.5f, 1e-5f);
}

using RaycastShapeTest = PhysicsScene;

TEST_F(RaycastShapeTest, RayHitsATurnedBoxOnItsFaceAndAPartOfABody) {
    engine::GameObject& turned = Object("turned", Vec3(0, 0, 0));
    turned.GetTransform().SetEulerAngles(Vec3(0, 45, 0));
    Box(turned, Vec3(1));
    engine::GameObject& carrier = Object("carrier", Vec3(0, 0, 10));
    Body(carrier, /*gravity=*/false);
    engine::GameObject& part = Object("part", Vec3(0, 1, 10), &carrier.GetTransform());
    engine::SphereCollider& partSphere = Sphere(part, 0.25f);
    scene.Start();

    const auto face = world.Raycast(engine::Ray{Vec3(5, 0, 0.2f), Vec3(-1, 0, 0)});
    ASSERT_TRUE(face.has_value());
    EXPECT_EQ(&face->collider->Object(), &turned);
    // The face's plane is (x + z) * sqrt(0.5) = 0.5, so at z = 0.2 it is met at x = 0.7071 - 0.2 =
    // 0.5071, which is 4.4929 from the ray's origin.
    EXPECT_NEAR(face->distance, 5.0f - (0.5f / std::sqrt(0.5f) - 0.2f), 1e-5f);
    EXPECT_NEAR(face->normal.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(face->normal.z, std::sqrt(0.5f), 1e-5f);

    const auto hit = world.Raycast(engine::Ray{Vec3(0, 5, 10), Vec3(0, -1, 0)});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider.Get(), &partSphere);
    // The part has no body of its own and belongs to the one on its parent.
    EXPECT_EQ(partSphere.AttachedRigidBody(), carrier.GetComponent<engine::RigidBody>());
    EXPECT_NEAR(hit->distance, 3.75f, 1e-5f);
}


// The world keeps a collider's shape from one step to the next and, while its object only
// slides, shifts it rather than working it out again. Slid, turned, scaled and re-centred in
// turn, the box the world casts against is the one worked out afresh, to the bit.
TEST_F(RaycastShapeTest, ASlidingBoxTakesEveryTurnScaleAndCentreChangeAtOnce) {
    engine::GameObject& carrier = Object("carrier", Vec3(0, 0, 0));
    Body(carrier, /*gravity=*/false, /*kinematic=*/true);
    engine::GameObject& rider = Object("rider", Vec3(0, 0.5f, 0), &carrier.GetTransform());
    engine::BoxCollider& box = Box(rider, Vec3(1.2f, 0.4f, 0.7f));
    box.SetCenter(Vec3(0.3f, 0, 0.1f));
    scene.Start();
    engine::Transform& t = carrier.GetTransform();
    // Turns come at steps 7, 14, 21, 28 and 35, scalings at 11, 22 and 33, centre changes at 13,
    // 26 and 39; the remaining steps are plain slides. A shape kept past one of those changes
    // would show in the next casts.
    for (int step = 1; step <= 40; ++step) {
        const float s = static_cast<float>(step);
        t.SetPosition(t.Position() + Vec3(0.037f, 0, -0.011f * s));
        if (step % 7 == 0) t.Rotate(Vec3(0.2f, 1, 0), 23.0f);
        if (step % 11 == 0) t.SetLocalScale(Vec3(1.0f + 0.1f * s / 11.0f));
        if (step % 13 == 0) box.SetCenter(box.Center() + Vec3(-0.05f, 0.02f, 0.04f));
        scene.Advance(0.02f, 50.0f);
        const engine::WorldShape fresh = box.ComputeWorldShape();
        for (const Vec3& from : {Vec3(0, 6, 0), Vec3(5, 0.7f, 0.3f), Vec3(-0.2f, 0.4f, -5)}) {
            // Each ray starts at the box's centre plus an offset and aims back at the centre, so
            // it must hit however the box is turned or scaled.
            const engine::Ray ray{fresh.center + from, -glm::normalize(from)};
            // As the world casts it: along the direction divided by its length.
            const engine::Ray unit{ray.origin, ray.direction / glm::length(ray.direction)};
            const auto expected = engine::Raycast(fresh, unit, 100.0f);
            ASSERT_TRUE(expected.has_value()) << "step " << step;
            const auto hit = world.Raycast(ray, 100.0f);
            ASSERT_TRUE(hit.has_value()) << "step " << step;
            EXPECT_EQ(hit->distance, expected->distance) << "step " << step;
            EXPECT_EQ(hit->normal, expected->normal) << "step " << step;
        }
    }
}

}  // namespace
}  // namespace physics_test
