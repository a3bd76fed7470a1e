/*
 * Throws UI coins in the running game scene and checks how they land, return to the pool and shake
 * the coin widget, along with the money bar and the curve a coin flies on. The fixture launches
 * the game and only then takes its coin effect and connects three listeners, which sum the values,
 * arrivals and shakes. A test invokes the static ThrowCoin event with a position and a count,
 * advances scene time and compares those sums. The flight curve needs no scene and is tested as a
 * plain function.
 */
#include "support/game_scene_fixture.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/slider.h"
#include "game/flow/level_loader.h"
#include "game/play/flying_obj.h"
#include "game/play/flying_obj_spawn_tween_settings.h"
#include "game/play/flying_obj_spawner.h"
#include "game/play/ui_flying_obj_controller.h"
#include "game/play/ui_flying_obj_image.h"
#include "game/play/ui_level_money.h"
#include "game/ui/in_game_restart_button.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::Callback;
using engine::Vec3;

// The coin effect of the real game scene, driven by ThrowCoin as nothing in the game does yet.
// The test assets carry no coin motion file, so the built-in defaults apply: every coin starts
// after 0.25 s and its moves take no time.
class FlyingCoins : public testing::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        Launch();
        Frames(2);
        effect = &game->Coins();
        // AddCoins is a static event and outlives the fixture, while the callback is made from the
        // address of a member. The connections are therefore kept in subscriptions, which TearDown
        // empties first.
        subscriptions += UIFlyingObjController::AddCoins.Connect(Callback<void(int)>::Of(&onAdd));
        subscriptions += effect->spawner->FlyingObjArrivedToUI.Connect(
            Callback<void(FlyingObj*)>::Of(&onArrived));
        subscriptions += effect->coinWidget->OnShakeStart.Connect(Callback<void()>::Of(&onShake));
    }
    void TearDown() override {
        // Disconnect before the base teardown, since two of the events belong to the spawner and
        // the coin widget of the scene that it takes down.
        subscriptions.Reset();
        GameSceneFixture::TearDown();
    }
    // Coins on screen now.
    int Flying() const {
        int n = 0;
        // Coins fly as children of the spawner. A coin that has landed is inactive, so it drops
        // out of the count wherever the pool keeps it.
        for (engine::Transform* child : effect->spawner->GetTransform().Children())
            if (child->Owner().ActiveInHierarchy()) ++n;
        return n;
    }
    // Coins the pool has made: those flying and those waiting in it.
    int Made() {
        return Flying() + static_cast<int>(Scene().Pool().InactiveCount(*effect->spawner->flyingObjTemplate));
    }
    float WidgetScale() const { return effect->coinWidget->GetTransform().LocalScale().x; }

    const scene::CoinEffect* effect = nullptr;
    int added = 0;
    int arrived = 0;
    int shakes = 0;
    std::vector<FlyingObj*> landed;
    std::function<void(int)> onAdd = [this](int value) { added += value; };
    std::function<void(FlyingObj*)> onArrived = [this](FlyingObj* coin) {
        ++arrived;
        landed.push_back(coin);
    };
    std::function<void()> onShake = [this] { ++shakes; };
    engine::Subscriptions subscriptions;
};

TEST_F(FlyingCoins, EveryCoinOfAThrowLandsShakesTheWidgetAndAddsItsValue) {
    effect->controller->objectValue = 5;
    UIFlyingObjController::ThrowCoin.Invoke(Vec3(1.0f, 0.0f, 2.0f), 3);
    EXPECT_EQ(Flying(), 3);
    // The throw is 0.2 s old here, short of the 0.25 s delay. The next step brings it to 0.35 s,
    // and as the moves take no time all three coins have landed by then, worth 3 * 5 = 15.
    Scene().Advance(0.2f);
    EXPECT_EQ(arrived, 0) << "no coin starts before its delay";
    Scene().Advance(0.15f);
    EXPECT_EQ(arrived, 3);
    EXPECT_EQ(shakes, 3);
    EXPECT_EQ(added, 15);
    EXPECT_EQ(Flying(), 0) << "landed coins go back to the pool";
    for (FlyingObj* coin : landed) {
        ASSERT_NE(coin, nullptr);
        EXPECT_FALSE(coin->_trail->ActiveSelf()) << "a pooled coin has its trail off";
    }
}

TEST_F(FlyingCoins, CoinsComeFromThePoolAcrossThrowsAndLevels) {
    UIFlyingObjController::ThrowCoin.Invoke(Vec3(0.0f), 4);
    Scene().Advance(0.5f);
    ASSERT_EQ(Made(), 4);
    // Each throw has landed before the next one starts, so four coins serve all of them: 4 + 3 * 4
    // = 16 arrivals from 4 objects. A restart that lost the pool would raise Made().
    for (int round = 0; round < 3; ++round) {
        engine::EventTestAccess::Raise(InGameRestartButton::Clicked);
        Frames(1);
        UIFlyingObjController::ThrowCoin.Invoke(Vec3(0.5f, 0.0f, -1.0f), 4);
        Scene().Advance(0.5f);
    }
    EXPECT_EQ(Made(), 4) << "no coin made beyond the most in flight at once";
    EXPECT_EQ(arrived, 16);
}

TEST_F(FlyingCoins, EachLandingRestartsTheShakeFromTheEnlargedScale) {
    EXPECT_FLOAT_EQ(WidgetScale(), UIFlyingObjImage::kRestingScale);
    effect->coinWidget->Shake();
    Frames(1);
    const float early = WidgetScale();
    EXPECT_GT(early, 3.0f);
    Frames(6);
    EXPECT_LT(WidgetScale(), early);
    // The second shake comes while the first is still shrinking. Reading the same scale one frame
    // after each start shows that the shake begins afresh and does not build on the scale it
    // interrupts.
    effect->coinWidget->Shake();
    Frames(1);
    EXPECT_NEAR(WidgetScale(), early, 0.02f);
    Scene().Advance(0.5f);
    EXPECT_NEAR(WidgetScale(), 3.0f, 1e-3f);
    EXPECT_EQ(shakes, 2);
}

TEST_F(FlyingCoins, WithoutTheWidgetNothingIsLaunched) {
    effect->spawner->flyingObjUI = nullptr;
    engine::log::Capture log;
    UIFlyingObjController::ThrowCoin.Invoke(Vec3(0.0f), 2);
    // The missing widget is reported once for each coin of the throw, not once for the throw.
    EXPECT_EQ(log.Count(engine::log::Level::Error, "Cannot tween to null FlyingObj UI."), 2);
    EXPECT_EQ(Flying(), 0);
}

TEST_F(FlyingCoins, TheMoneyBarFillsToItsMaximumAndKeepsTheFullValue) {
    UILevelMoney::UpdateMoney.Invoke(250);
    Scene().Advance(0.6f);
    EXPECT_EQ(effect->money->curentMoney, 250);
    EXPECT_FLOAT_EQ(effect->money->slider->Value(), effect->money->slider->MaxValue());
}

// The curve of the flight, in the cases where it degenerates.
TEST(FlightPath, BendsSidewaysUnlessStartAndTargetLineUpWithUp) {
    const Vec3 up(0.0f, 1.0f, 0.0f);
    struct Case {
        Vec3 start, target, middle;
    };
    const Case cases[] = {
        // Straight below the target: no side, the plain midpoint.
        {Vec3(0, 0, 0), Vec3(0, 10, 0), Vec3(0, 5, 0)},
        // Along +x: pushed a tenth of the distance along (-u.z, 0, u.x) = (0, 0, 1).
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(5, 0, 1)},
        // Start on the target: everything collapses onto it.
        {Vec3(2, 3, 4), Vec3(2, 3, 4), Vec3(2, 3, 4)},
    };
    for (const Case& c : cases) {
        const engine::BezierPath path = FlyingObjSpawner::FlightPath(c.start, c.target, up);
        // The two segments join at the middle point. The outer control points lie on the start and
        // the target themselves, so only the inner ones shape the bend.
        ASSERT_EQ(path.SegmentCount(), 2);
        const auto& a = path.GetSegment(0);
        const auto& b = path.GetSegment(1);
        EXPECT_NEAR(glm::distance(a.end, c.middle), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(a.control1, c.start), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(b.end, c.target), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(b.control2, c.target), 0.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace game
