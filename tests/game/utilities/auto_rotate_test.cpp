#include "game/utilities/auto_rotate.h"

#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using engine::Vec3;

void ExpectNear(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

TEST(AutoRotate, TurnsAboutItsOwnAxisBySpeedTimesFrameTime) {
    engine::Scene scene;
    engine::GameObject& spinner = scene.CreateObject("spinner");
    // A quarter turn about x: its own up axis now points along world +z.
    spinner.GetTransform().SetLocalRotation(engine::AngleAxis(90.0f, engine::vec3::Right));
    auto& rotate = spinner.AddComponent<AutoRotate>();
    rotate.rotationAxis = Vec3(0, 1, 0);
    rotate.rotationSpeed = 90.0f;
    scene.Start();
    const engine::Quat before = spinner.GetTransform().Rotation();
    scene.Advance(1.0f, 60.0f);

    const engine::Quat want = before * engine::AngleAxis(90.0f, engine::vec3::Up);
    const engine::Transform& t = spinner.GetTransform();
    ExpectNear(t.Forward(), want * engine::vec3::Forward);
    ExpectNear(t.Right(), want * engine::vec3::Right);
    // About the world y axis the result would differ: the turn happened in the object's axes.
    const engine::Quat worldTurn = engine::AngleAxis(90.0f, engine::vec3::Up) * before;
    EXPECT_GT(glm::length(t.Forward() - worldTurn * engine::vec3::Forward), 0.5f);
}

TEST(AutoRotate, HalfSpeedUnderHalfTimeScaleAndStillWithAZeroAxis) {
    engine::Scene scene;
    engine::GameObject& a = scene.CreateObject("a");
    auto& slow = a.AddComponent<AutoRotate>();
    slow.rotationAxis = Vec3(0, 2, 0);  // length need not be 1
    engine::GameObject& b = scene.CreateObject("b");
    b.AddComponent<AutoRotate>();  // default axis (0, 0, 0)
    scene.Start();
    scene.Time().timeScale = 0.5f;
    scene.Advance(1.0f, 60.0f);
    ExpectNear(a.GetTransform().Forward(),
               engine::AngleAxis(45.0f, engine::vec3::Up) * engine::vec3::Forward);
    const engine::Quat q = b.GetTransform().LocalRotation();
    EXPECT_FALSE(std::isnan(q.w));
    ExpectNear(b.GetTransform().Forward(), engine::vec3::Forward);
}

}  // namespace
}  // namespace game
