/*
 * Tests the timing of animations that belong to a component, and the counter that is built on
 * them. An owner has one running animation at a time: starting another stops the first without its
 * completion, and switching off the owner's object stops it too. Values begin in the frame after
 * the call, so n frames after a start without delay the elapsed time is (n - 1) / 60 s. The
 * expected numbers below rest on that.
 */
#include "game/leaderboard/tw_animation.h"
#include "engine/core/scene.h"
#include "engine/ui/text_label.h"
#include "game/leaderboard/counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Brindlewick::FakeLeaderboard::Src::Tween::TwAnimation;
using Brindlewick::FakeLeaderboard::Src::UI::Counter;

// A bare component, since an animation needs nothing from its owner but its identity and its
// object.
class Owner : public engine::Component {};

class TwAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = &scene.CreateObject("Owner").AddComponent<Owner>();
        other = &scene.CreateObject("Other").AddComponent<Owner>();
        scene.Start();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(1.0f / 60.0f);
    }
    // The returned callback keeps a reference, so the vector has to outlive the frames in which
    // the animation runs.
    TwAnimation::UpdateValue Record(std::vector<float>& into) {
        return [&into](float v) { into.push_back(v); };
    }

    engine::Scene scene;
    Owner* owner = nullptr;
    Owner* other = nullptr;
};

TEST_F(TwAnimationTest, RunsLinearlyFromTheFrameAfterTheCallAndEndsExactlyOnTheTarget) {
    std::vector<float> values;
    int completed = 0;
    TwAnimation::Value(*owner, 2.0f, 12.0f, Record(values), 0.5f, 0.0f, [&] { ++completed; });
    EXPECT_TRUE(values.empty()) << "nothing happens in the frame of the call";
    Frames(1);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_FLOAT_EQ(values[0], 2.0f);
    // The 15 frames after the first make 0.25 s of 0.5 s, so the value is 2 + 10 / 2 = 7.
    Frames(15);  // a quarter of a second in
    EXPECT_NEAR(values.back(), 2.0f + 10.0f * 15.0f / 30.0f, 1e-3f);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(TwAnimation::IsRunning(*owner));
    Frames(20);
    // Compared exactly, because the last value must be the target itself and not the nearest step
    // of the interpolation.
    EXPECT_EQ(values.back(), 12.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(TwAnimation::IsRunning(*owner));
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
}

TEST_F(TwAnimationTest, ADelayWaitsAndAZeroDurationJumpsToTheEnd) {
    std::vector<float> values;
    // The delay is 15 frames long: nothing is reported by frame 14, and by frame 16 the end value
    // alone has arrived, without the start value of 0.
    TwAnimation::Value(*owner, 0.0f, 5.0f, Record(values), 0.0f, 0.25f);
    Frames(14);
    EXPECT_TRUE(values.empty());
    Frames(2);
    EXPECT_EQ(values, std::vector<float>{5.0f});
}

TEST_F(TwAnimationTest, ANewAnimationOfTheSameOwnerStopsTheOldOneWithoutItsCompletion) {
    std::vector<float> first, second, beside;
    int firstDone = 0, secondDone = 0, besideDone = 0;
    TwAnimation::Value(*owner, 0.0f, 1.0f, Record(first), 0.5f, 0.0f, [&] { ++firstDone; });
    TwAnimation::Value(*other, 0.0f, 1.0f, Record(beside), 0.5f, 0.0f, [&] { ++besideDone; });
    Frames(5);
    // The number of values seen so far; it must not grow once the second animation has taken over.
    const std::size_t seen = first.size();
    TwAnimation::Value(*owner, 10.0f, 20.0f, Record(second), 0.2f, 0.0f, [&] { ++secondDone; });
    Frames(60);
    EXPECT_EQ(first.size(), seen);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(second.back(), 20.0f);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(beside.back(), 1.0f) << "another owner's animation runs on";
    EXPECT_EQ(besideDone, 1);
}

// A pop-up chains its steps: the completion of one starts the next on the same owner. The next
// one must still be the owner's recorded animation, or a later one could not stop it.
TEST_F(TwAnimationTest, AnAnimationStartedByACompletionCanBeStoppedByTheNextOne) {
    std::vector<float> chained;
    int chainedDone = 0;
    // The update callback may be empty when only the completion matters. The chained animation is
    // started from inside that completion, while the first one is just ending.
    TwAnimation::Value(*owner, 0.0f, 1.0f, {}, 0.1f, 0.0f, [&] {
        TwAnimation::Value(*owner, 0.0f, 1.0f, Record(chained), 1.0f, 0.0f, [&] { ++chainedDone; });
    });
    Frames(12);
    ASSERT_FALSE(chained.empty()) << "the chained animation started";
    EXPECT_TRUE(TwAnimation::IsRunning(*owner));
    int lastDone = 0;
    // Started while the chained animation has most of its second left. The 90 frames that follow
    // would let it finish if it hadn't been stopped.
    TwAnimation::Value(*owner, 0.0f, 1.0f, {}, 0.0f, 0.0f, [&] { ++lastDone; });
    const std::size_t seen = chained.size();
    Frames(90);
    EXPECT_EQ(chained.size(), seen);
    EXPECT_EQ(chainedDone, 0);
    EXPECT_EQ(lastDone, 1);
}

TEST_F(TwAnimationTest, AnAnimationStopsWithItsOwnersObjectAndTheOwnerCanStartAgain) {
    std::vector<float> values;
    int done = 0;
    TwAnimation::Value(*owner, 0.0f, 1.0f, Record(values), 0.5f, 0.0f, [&] { ++done; });
    Frames(3);
    owner->Object().SetActive(false);
    const std::size_t seen = values.size();
    Frames(60);
    EXPECT_EQ(values.size(), seen);
    EXPECT_EQ(done, 0);
    // Switching the object on again doesn't resume the stopped animation: the completion count
    // below ends at 1, from the new animation alone.
    owner->Object().SetActive(true);
    TwAnimation::Value(*owner, 0.0f, 3.0f, Record(values), 0.0f, 0.0f, [&] { ++done; });
    Frames(2);
    EXPECT_EQ(values.back(), 3.0f);
    EXPECT_EQ(done, 1);
}

class CounterTest : public TwAnimationTest {
protected:
    void SetUp() override {
        engine::GameObject& o = scene.CreateObject("Counter");
        label = &o.AddComponent<engine::TextLabel>();
        counter = &o.AddComponent<Counter>();
        counter->label = label;
        // Runs last because the base SetUp starts the scene, and the counter has to be in place
        // with its label by then.
        TwAnimationTest::SetUp();
    }
    engine::TextLabel* label = nullptr;
    Counter* counter = nullptr;
};

TEST_F(CounterTest, AFirstCountRunsUpFromZeroInWholeNumbers) {
    counter->format = "#{0}";
    counter->SetDuration(1.0f);
    counter->SetCount(480);
    // GetCount() gives the target at once, while the animated value stays at 0 until frames run.
    EXPECT_EQ(counter->GetCount(), 480);
    EXPECT_EQ(counter->AnimatedValue(), 0);
    // 30 frames after the first are half of the second, so the value is near 240.
    Frames(31);
    EXPECT_GT(counter->AnimatedValue(), 200);
    EXPECT_LT(counter->AnimatedValue(), 280);
    EXPECT_EQ(label->text, "#" + std::to_string(counter->AnimatedValue()));
    Frames(31);
    EXPECT_EQ(label->text, "#480");
}

TEST_F(CounterTest, AQuietSetJumpsAndTheNextCountStartsFromIt) {
    counter->SetCountQuiet(500);
    // The label changes within the call, with no frame needed.
    EXPECT_EQ(label->text, "500");
    counter->SetDuration(0.5f);
    counter->SetCount(480);
    // Counts downwards: halfway from 500 to 480 is about 490, strictly between the two.
    Frames(16);
    EXPECT_LT(counter->AnimatedValue(), 500);
    EXPECT_GT(counter->AnimatedValue(), 480);
    Frames(16);
    EXPECT_EQ(counter->AnimatedValue(), 480);
}

TEST_F(CounterTest, AFormatTheNumberCannotGoIntoStillShowsTheNumber) {
    // There is one number to insert and its index is 0, so {1} has nothing to refer to and the
    // label falls back to the bare number.
    counter->format = "{1} place";
    counter->SetCountQuiet(7);
    EXPECT_EQ(label->text, "7");
}

}  // namespace
