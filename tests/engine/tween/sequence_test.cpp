/*
 * Plays sequences, which put tweens, intervals, callbacks and nested sequences on one timeline,
 * and checks the state at chosen times. A test builds its timeline before the first frame, because
 * a sequence that has played refuses further parts with a warning. It then steps the fixture's
 * scene in frames of 1/64 s and compares captured locals or a log string with values worked out by
 * hand.
 */
#include "tween_fixture.h"

#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::testing {
namespace {

using SequenceTest = TweenTest;

TEST_F(SequenceTest, AppendJoinInsertAndIntervalsPlaceThingsOnTheTimeline) {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    std::vector<float> calls;
    float now = 0.0f;
    auto lin = [&](float& v, float dur) {
        return tweens.To(Get(v), Set(v), 1.0f, dur).SetEase(Ease::Linear);
    };
    Sequence s = tweens.Sequence();
    // Append starts at the current end, Join where the last appended tween starts, Insert at an
    // absolute time. The inserted tween ends at 0.5, inside the 1 s already laid out, so the
    // interval still runs from 1.
    s.Append(lin(a, 0.5f))             // 0 .. 0.5
        .Join(lin(b, 0.25f))           // 0 .. 0.25
        .Append(lin(c, 0.5f))          // 0.5 .. 1
        .Insert(0.25f, lin(d, 0.25f))  // 0.25 .. 0.5
        .AppendInterval(0.25f)         // 1 .. 1.25
        .AppendCallback([&] { calls.push_back(now); })
        .InsertCallback(0.75f, [&] { calls.push_back(-now); });
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    // Steps frames itself instead of calling Run, because now has to move on before each frame for
    // the callbacks to record the time at which that frame ends. Adding 0.5 rounds the frame
    // count, so 0.125 s gives 8.
    auto step = [&](float seconds) {
        for (int f = 0; f < static_cast<int>(seconds * kFps + 0.5f); ++f) {
            now += kFrame;
            Frame();
        }
    };
    step(0.125f);
    EXPECT_NEAR(a, 0.25f, 1e-5f);
    EXPECT_NEAR(b, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(d, 0.0f) << "not reached yet";
    step(0.25f);  // 0.375
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_NEAR(d, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(c, 0.0f);
    step(0.375f);  // 0.75
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(d, 1.0f);
    EXPECT_NEAR(c, 0.5f, 1e-5f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0], -0.75f) << "the inserted callback, in the frame that reaches it";
    step(0.5f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FLOAT_EQ(calls[1], 1.25f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, PrependMovesEverythingLater) {
    float a = 0.0f, b = 0.0f;
    Sequence s = tweens.Sequence();
    // Prepending shifts what is already there: a moves from 0 to 0.25 when b goes in front, then
    // to 0.5 when the interval pushes both. That leaves a gap until 0.25, b until 0.5 and a until
    // 1.
    s.Append(tweens.To(Get(a), Set(a), 1.0f, 0.5f).SetEase(Ease::Linear))
        .Prepend(tweens.To(Get(b), Set(b), 1.0f, 0.25f).SetEase(Ease::Linear))
        .PrependInterval(0.25f);
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Run(0.375f);
    EXPECT_NEAR(b, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(a, 0.0f);
    Run(0.375f);
    EXPECT_NEAR(a, 0.5f, 1e-5f);
}

TEST_F(SequenceTest, ItsOwnEaseShapesTheWholeTimelineAndIsLinearByDefault) {
    float eased = 0.0f, plain = 0.0f;
    tweens.Sequence()
        .Append(tweens.To(Get(eased), Set(eased), 1.0f, 1.0f).SetEase(Ease::Linear))
        .SetEase(Ease::InQuad);
    // The system default (OutQuad) is not the sequence's: its timeline runs Linear.
    tweens.Sequence().Append(tweens.To(Get(plain), Set(plain), 1.0f, 1.0f).SetEase(Ease::Linear));
    // InQuad maps the timeline position 0.5 to 0.25, and the linear child shows that position
    // directly.
    Run(0.5f);
    EXPECT_NEAR(eased, 0.25f, 1e-5f);
    EXPECT_NEAR(plain, 0.5f, 1e-5f);
}

// A burst of belt speed: 45 at once, held, then eased down to the level's speed; whether it
// completes or is killed, the kill callback leaves the level's speed.
struct Burst {
    float acceleration = 0.0f;
    Sequence sequence;
    // Kills the old sequence first, so that its kill callback sets 1.5 before the new sequence
    // sets 45. On the first call the handle is empty and Kill does nothing. The callbacks hold
    // this, so a Burst must stay at its address while its sequence lives.
    void Start(TweenSystem& tweens) {
        sequence.Kill();
        sequence = tweens.Sequence();
        sequence.AppendCallback([this] { acceleration = 45.0f; })
            .AppendInterval(0.75f)
            .Append(tweens.To([this] { return acceleration; },
                              [this](float a) { acceleration = a; }, 1.5f, 0.5f))
            .OnKill([this] { acceleration = 1.5f; });
    }
};

TEST_F(SequenceTest, CallbackIntervalAndTweenFromItsValueWhenItBegins) {
    Burst burst;
    burst.Start(tweens);
    Run(kFrame);
    EXPECT_FLOAT_EQ(burst.acceleration, 45.0f);
    Run(0.75f - kFrame);
    EXPECT_FLOAT_EQ(burst.acceleration, 45.0f);
    // At 1.0 the tween is half way, where OutQuad gives 0.75: 45 - 43.5 × 0.75 = 12.375.
    Run(0.25f);
    EXPECT_NEAR(burst.acceleration, 45.0f + (1.5f - 45.0f) * 0.75f, 1e-3f)
        << "the default ease (OutQuad) from 45, read when the tween began";
    Run(0.5f);
    EXPECT_FLOAT_EQ(burst.acceleration, 1.5f);
    EXPECT_FALSE(burst.sequence.IsActive());

    burst.Start(tweens);
    Run(0.5f);
    burst.Start(tweens);  // restarting during the burst kills the old one
    EXPECT_FLOAT_EQ(burst.acceleration, 1.5f) << "the old burst's kill callback ran";
    Run(kFrame);
    EXPECT_FLOAT_EQ(burst.acceleration, 45.0f) << "and the new one starts at 45";
}

TEST_F(SequenceTest, ARestartedSequenceReplaysFromTheStartValuesOfItsFirstPlay) {
    GameObject& body = scene.CreateObject("body");
    Transform& t = body.GetTransform();
    float alpha = 0.0f;
    t.SetLocalScale(Vec3(0.0f));
    int shown = 0;
    Sequence show = tweens.Sequence();
    show.Append(tweens.To(Get(alpha), Set(alpha), 1.0f, 0.5f).SetEase(Ease::Linear))
        .Join(tweens.ScaleUniform(t, 1.0f, 0.5f).SetEase(Ease::Linear))
        .OnComplete([&] { ++shown; })
        .SetAutoKill(false);
    Run(0.5f);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    EXPECT_EQ(t.LocalScale(), Vec3(1.0f));
    EXPECT_EQ(shown, 1);

    alpha = 0.6f;  // whatever happened in between
    t.SetLocalScale(Vec3(0.6f));
    show.Restart();
    // Half of the 0.5 s: from 0 this gives 0.5, from 0.6 it would give 0.8.
    Run(0.25f);
    EXPECT_NEAR(alpha, 0.5f, 1e-5f) << "from 0 as in the first play, not from 0.6";
    EXPECT_NEAR(t.LocalScale().x, 0.5f, 1e-5f);
    Run(0.25f);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(show.IsActive());
}

TEST_F(SequenceTest, APausedKeptSequencePlaysOnlyWhenRestarted) {
    GameObject& widget = scene.CreateObject("widget");
    Transform& t = widget.GetTransform();
    t.SetLocalScale(Vec3(3.0f));
    Sequence shake = tweens.Sequence();
    // Callback and tween both sit at 0 and run in the order they were appended, so the tween reads
    // 3.3 as its start. Pausing before the first frame holds back the callback too.
    shake.AppendCallback([&t] { t.SetLocalScale(Vec3(3.3f)); })
        .Append(tweens.ScaleUniform(t, 3.0f, 0.25f).SetEase(Ease::Linear))
        .SetAutoKill(false)
        .Pause();
    Run(1.0f);
    EXPECT_EQ(t.LocalScale(), Vec3(3.0f));
    // Restart sets the paused sequence going without a call to Play, and the second round does it
    // again on a finished one. Half way from 3.3 to 3.0 is 3.15.
    for (int i = 0; i < 2; ++i) {
        shake.Restart();
        Run(0.125f);
        EXPECT_NEAR(t.LocalScale().x, 3.15f, 1e-4f) << "shake " << i;
        Run(0.125f);
        EXPECT_NEAR(t.LocalScale().x, 3.0f, 1e-6f);
    }
}

TEST_F(SequenceTest, NestedSequencesLoopAndRunTheirCallbacksEachTime) {
    std::string log;
    float v = 0.0f;
    Sequence inner = tweens.Sequence();
    inner.AppendCallback([&] { log += "i"; })
        .Append(tweens.To(Get(v), Set(v), 1.0f, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
            log += "t";
        }))
        .SetLoops(2);
    Sequence outer = tweens.Sequence();
    // Inner's loops count in the length of outer: 2 × 0.25 = 0.5.
    outer.AppendCallback([&] { log += "<"; }).Append(inner).AppendCallback([&] { log += ">"; });
    EXPECT_FLOAT_EQ(outer.Duration(), 0.5f);
    Run(0.375f);
    EXPECT_EQ(log, "<iti") << "the second loop's tween is half way";
    EXPECT_NEAR(v, 0.5f, 1e-5f) << "second loop restarts from the start value";
    Run(0.25f);
    EXPECT_EQ(log, "<itit>");
}

TEST_F(SequenceTest, YoyoSequenceComesBackThroughItsChildren) {
    float a = 0.0f, b = 0.0f;
    tweens.Sequence()
        .Append(tweens.To(Get(a), Set(a), 1.0f, 0.25f).SetEase(Ease::Linear))
        .Append(tweens.To(Get(b), Set(b), 1.0f, 0.25f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    // The second loop runs the timeline backwards, so b returns to 0 first and a follows. At 0.625
    // b is half way back while a has not moved yet.
    Run(0.5f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    Run(0.125f);
    EXPECT_NEAR(b, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    Run(0.125f);
    EXPECT_FLOAT_EQ(a, 0.0f);
}

TEST_F(SequenceTest, DelayPostponesEverythingIncludingCallbacksAtZero) {
    int calls = 0;
    tweens.Sequence().AppendCallback([&] { ++calls; }).AppendInterval(0.25f).SetDelay(0.5f);
    // 31 frames, one short of the delay; the next one reaches 0.5 and runs the callback placed at
    // time 0.
    Run(0.5f - kFrame);
    EXPECT_EQ(calls, 0);
    Run(kFrame);
    EXPECT_EQ(calls, 1);
}

TEST_F(SequenceTest, KillingItselfFromACallbackStopsTheRest) {
    std::string log;
    float v = 0.0f;
    Sequence s = tweens.Sequence();
    // The kill comes while the sequence is running its callbacks, so the one after it must be
    // skipped. The nested tween has not begun, yet its kill callback still runs.
    s.AppendCallback([&] { log += "a"; })
        .AppendCallback([&] { s.Kill(); })
        .AppendCallback([&] { log += "never"; })
        .Append(tweens.To(Get(v), Set(v), 1.0f, 0.25f).OnKill([&] { log += "n"; }))
        .OnKill([&] { log += "k"; });
    Run(0.5f);
    EXPECT_EQ(log, "akn") << "the sequence's kill callback, then its nested tween's";
    EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_EQ(tweens.LiveCount(), 0u);
}

TEST_F(SequenceTest, CompleteJumpsToTheEndRunningWhatItPasses) {
    std::string log;
    float v = 0.0f;
    Sequence s = tweens.Sequence();
    s.Append(tweens.To(Get(v), Set(v), 2.0f, 1.0f))
        .AppendCallback([&] { log += "c"; })
        .OnComplete([&] { log += "C"; })
        .OnKill([&] { log += "K"; });
    // Stops a quarter into the tween, so Complete has to bring v to 2, pass the callback at 1.0,
    // then run completion and kill in that order.
    Run(0.25f);
    s.Complete();
    EXPECT_FLOAT_EQ(v, 2.0f);
    EXPECT_EQ(log, "cCK");
}

TEST_F(SequenceTest, ATimelineIsFixedOnceItPlays) {
    log::Capture capture;
    float v = 0.0f, w = 0.0f;
    Sequence s = tweens.Sequence();
    s.Append(tweens.To(Get(v), Set(v), 1.0f, 0.5f));
    Tween played = tweens.To(Get(w), Set(w), 1.0f, 0.5f);
    // One frame counts as having played, for the sequence and for the loose tween. Both appends
    // below therefore leave the duration as it was and log one warning each.
    Frame();
    s.Append(tweens.To(Get(w), Set(w), 1.0f, 0.5f));
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    Sequence fresh = tweens.Sequence();
    fresh.Append(played);
    EXPECT_FLOAT_EQ(fresh.Duration(), 0.0f) << "a tween that already played cannot join";
    EXPECT_TRUE(played.IsPlaying());
    EXPECT_EQ(capture.CountLevel(log::Level::Warning), 2);
}

TEST_F(SequenceTest, ATweenWhoseTargetDiesTakesItsSequenceWithIt) {
    GameObject& coin = scene.CreateObject("coin");
    int callbacks = 0;
    float v = 0.0f;
    Sequence s = tweens.Sequence();
    s.Append(tweens.To(Get(v), Set(v), 1.0f, 0.25f))
        .Append(tweens.Move(coin.GetTransform(), Vec3(3.0f), 0.5f))
        .OnComplete([&] { ++callbacks; })
        .OnKill([&] { ++callbacks; });
    // The coin goes before its move has begun. The first tween still runs to its end, but the
    // sequence then ends without a completion or kill callback.
    Run(0.125f);
    scene.Destroy(coin);
    Run(1.0f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(callbacks, 0);
    EXPECT_FLOAT_EQ(v, 1.0f) << "the part before the dead target played";
}

}  // namespace
}  // namespace engine::testing
