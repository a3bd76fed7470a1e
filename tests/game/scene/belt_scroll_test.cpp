#include "support/game_scene_fixture.h"

#include "engine/render/renderer.h"

#include <cmath>

namespace game::testing {
namespace {

using BeltScrollTest = GameSceneFixture;

std::vector<engine::Vec2> BeltOffsets(engine::Scene& scene) {
    std::vector<engine::Vec2> out;
    for (engine::GameObject* o : scene.Objects()) {
        if (o->Name() != "Model" || !o->ActiveInHierarchy()) continue;
        const engine::Transform* parent = o->GetTransform().Parent();
        if (parent == nullptr || parent->Owner().Name() != "Belt") continue;
        out.push_back(o->GetComponent<engine::Renderer>()->GetMaterial().DrawnTextureOffset());
    }
    return out;
}

// Every belt of the board shows the one offset, which runs with the belts and stands while the
// throttle halts them.
TEST_F(BeltScrollTest, EveryBeltScrollsAsOneAndStandsWhileTheBeltsHalt) {
    Launch();
    Frames(300);  // past the start burst, whose tween sets the throttle
    const auto moving = BeltOffsets(Scene());
    ASSERT_GT(moving.size(), 3u);
    for (const engine::Vec2& o : moving) EXPECT_EQ(o, moving.front());
    EXPECT_NE(moving.front().x, 0.0f);
    EXPECT_LT(std::fabs(moving.front().x), 1.0f);

    const float throttle = belts->Acceleration();
    belts->SetAcceleration(0.0f);
    Frames(30);
    const auto halted = BeltOffsets(Scene());
    ASSERT_EQ(halted.size(), moving.size());
    for (const engine::Vec2& o : halted) EXPECT_EQ(o, moving.front());

    belts->SetAcceleration(throttle);
    Frames(10);
    EXPECT_NE(BeltOffsets(Scene()).front(), moving.front());
}

}  // namespace
}  // namespace game::testing
