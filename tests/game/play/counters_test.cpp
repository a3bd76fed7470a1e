/*
 * Drives the move counter, the countdown timer and the level money bar through their static events
 * and reads the result from the label, image or slider each one controls. The events belong to the
 * classes and outlive a test's scene, so listeners that live in a test are taken off again before
 * they are destroyed. Time passes only when a test advances the scene.
 */
#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "game/flow/level_controller.h"
#include "game/play/game_timer.h"
#include "game/play/move_counter.h"
#include "game/play/ui_level_money.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class CountersTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.AddSystem<engine::TweenSystem>(scene);
        engine::GameObject& o = scene.CreateObject("Counter");
        label = &o.AddComponent<engine::TextLabel>();
        back = &o.AddComponent<engine::Image>();
        counter = &o.AddComponent<MoveCounter>();
        // The label and the backdrop are wired before Start, so the counter has both from its
        // first event on.
        counter->moveText = label;
        counter->imgBackCount = back;
        scene.Start();
        LevelController::EndLevel.Add(engine::Callback<void()>::Of(&countEnd));
    }
    void TearDown() override {
        LevelController::EndLevel.Remove(engine::Callback<void()>::Of(&countEnd));
    }

    engine::Scene scene;
    engine::TextLabel* label = nullptr;
    engine::Image* back = nullptr;
    MoveCounter* counter = nullptr;
    int ends = 0;
    // Of() takes the address of this function object. Keeping it as a member gives SetUp and
    // TearDown the same address, so Remove can match what Add registered.
    std::function<void()> countEnd = [this] { ++ends; };
};

TEST_F(CountersTest, MovesCountDownWithWarningColoursAndEndTheLevelAtZero) {
    MoveCounter::SetMoves.Invoke(30);
    EXPECT_EQ(label->text, "30");
    EXPECT_EQ(MoveCounter::GetMoves.Ask(), 30);
    const auto& colors = counter->colors;
    // 30 - 24 leaves 6, which already shows the first warning colour; three more moves leave 3 and
    // the second one.
    for (int i = 0; i < 24; ++i) MoveCounter::Move.Invoke();
    EXPECT_EQ(label->text, "6");
    EXPECT_EQ(back->color, colors[1]);
    for (int i = 0; i < 3; ++i) MoveCounter::Move.Invoke();
    EXPECT_EQ(label->text, "3");
    EXPECT_EQ(back->color, colors[2]);
    EXPECT_EQ(ends, 0);
    for (int i = 0; i < 3; ++i) MoveCounter::Move.Invoke();
    EXPECT_EQ(label->text, "0");
    EXPECT_EQ(ends, 1);
    MoveCounter::Move.Invoke();  // past the end: below zero, and the end is asked again
    EXPECT_EQ(MoveCounter::GetMoves.Ask(), -1);
    EXPECT_EQ(ends, 2);
    // A new level starts on the normal colour even with few moves.
    MoveCounter::SetMoves.Invoke(5);
    EXPECT_EQ(back->color, colors[0]);
    // The warning colour is chosen when a move is made: 5 was set on the normal colour, and the
    // step to 4 brings the warning.
    MoveCounter::Move.Invoke();
    EXPECT_EQ(back->color, colors[1]);
}

TEST_F(CountersTest, TheBounceEndsAtTheCountersScaleAndTheQueryIsUnsetWhenInactive) {
    MoveCounter::SetMoves.Invoke(10);
    MoveCounter::Move.Invoke();
    // Stops in the middle of the first bounce, while the scale is off its resting value. A second
    // bounce that took this scale as its end would leave the counter at a size other than 1.
    scene.Advance(0.05f);
    MoveCounter::Move.Invoke();  // interrupts the first bounce
    scene.Advance(0.5f);
    EXPECT_EQ(counter->GetTransform().LocalScale(), engine::Vec3(1.0f));
    counter->Object().SetActive(false);
    // The query gives an optional, which is empty when no active counter answers. That differs
    // from a count of 0.
    EXPECT_FALSE(MoveCounter::GetMoves.Ask().has_value());
}

TEST_F(CountersTest, WithoutABackdropTheCounterStillCountsAndEnds) {
    counter->imgBackCount.Reset();
    MoveCounter::SetMoves.Invoke(1);
    MoveCounter::Move.Invoke();
    EXPECT_EQ(label->text, "0");
    EXPECT_EQ(ends, 1);
}

struct TimerOutCounter {
    int count = 0;
    void On() { ++count; }
};

TEST(GameTimerTest, CountsDownInWholeSecondsAndRaisesTimerOutOnce) {
    engine::Scene scene;
    engine::GameObject& o = scene.CreateObject("Timer");
    auto& text = o.AddComponent<engine::TextLabel>();
    auto& timer = o.AddComponent<GameTimer>();
    timer.countdownText = &text;
    scene.Start();
    TimerOutCounter outs;
    const auto cb = engine::Callback<void()>::Bind<&TimerOutCounter::On>(&outs);
    GameTimer::TimerOut.Subscribe(cb);

    // Part seconds are cut off, not rounded up: 10.5 shows as 10s, and so does the slightly
    // smaller time one frame later.
    GameTimer::StartTimer.Invoke(10.5f);
    EXPECT_EQ(text.text, "10s");
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(text.text, "10s");
    // 11 seconds run past the 10.5, so the frames after zero would raise the event again if the
    // timer did not stop itself.
    scene.Advance(11.0f, 60.0f);
    EXPECT_EQ(outs.count, 1);
    EXPECT_EQ(text.text, "0s");
    // Resuming a timer that ran out raises it again on the next frame.
    GameTimer::PauseTimer.Invoke(false);
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(outs.count, 2);
    // The callback points at the local outs, while the event lives on after this test.
    GameTimer::TimerOut.Unsubscribe(cb);
}

TEST(UILevelMoneyTest, FillsTheBarToItsMaximumAndKeepsTheFullValue) {
    engine::Scene scene;
    scene.AddSystem<engine::TweenSystem>(scene);
    engine::GameObject& o = scene.CreateObject("Money");
    auto& slider = o.AddComponent<engine::Slider>();
    slider.SetMaxValue(100.0f);
    auto& money = o.AddComponent<UILevelMoney>();
    money.slider = &slider;
    scene.Start();
    UILevelMoney::UpdateMoney.Invoke(250);
    scene.Advance(0.6f);
    // The bar stops at its maximum of 100, but the amount behind it stays 250.
    EXPECT_EQ(money.curentMoney, 250);
    EXPECT_FLOAT_EQ(slider.Value(), 100.0f);
}

}  // namespace
}  // namespace game
