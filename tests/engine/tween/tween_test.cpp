/*
 * Checks single tweens: start values, eases, value kinds, loops, pausing, time scale, rotations,
 * punches, paths and the ways a tween can end. A test makes a tween, steps the fixture's scene and
 * compares what the setter wrote with a value worked out by hand. Handles go dead once their tween
 * is gone, and several tests call them after that on purpose. Setters and callbacks capture test
 * locals by reference, so a tween must not be stepped after those locals are gone.
 */
#include "tween_fixture.h"

#include "engine/core/component.h"
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::testing {
namespace {

// Where a rotation carries the +z axis; compares orientations without the quaternion sign.
Vec3 Facing(const Quat& q) {
    return q * vec3::Forward;
}
// q and -q describe the same rotation, so the absolute value of the dot product is compared with
// 1.
void ExpectSameRotation(const Quat& a, const Quat& b, const char* what) {
    EXPECT_NEAR(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f, 1e-4f) << what;
}

TEST_F(TweenTest, TakesItsStartValueWhenItBeginsNotWhenItIsMade) {
    float v = 0.0f;
    tweens.To(Get(v), Set(v), 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(v, 0.0f) << "nothing is set during the delay";
    v = 4.0f;  // changed before the delay ends
    // The first 0.25 s ends the delay, where 4 is read as the start; the next 0.5 s is half of the
    // tween, so v is 4 + 6 × 0.5 = 7.
    Run(0.25f + 0.5f);
    EXPECT_NEAR(v, 4.0f + 6.0f * 0.5f, 1e-4f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(v, 10.0f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndASettingOfTheSystem) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    EXPECT_EQ(tweens.DefaultEase(), Ease::OutQuad);
    tweens.To(Get(a), Set(a), 1.0f, 1.0f);
    // The first tween was made before this call and keeps OutQuad, although no frame has run yet.
    // At half time OutQuad gives 0.75 and InQuad 0.25, which tells the two defaults apart.
    tweens.SetDefaultEase(Ease::InQuad);
    tweens.To(Get(b), Set(b), 1.0f, 1.0f);
    tweens.To(Get(c), Set(c), 1.0f, 1.0f).SetEase(Ease::Linear).SetEase(Ease::Unset);
    Run(0.5f);
    EXPECT_NEAR(a, 0.75f, 1e-5f);
    EXPECT_NEAR(b, 0.25f, 1e-5f);
    EXPECT_NEAR(c, 0.25f, 1e-5f) << "Unset stands for the default";
}

TEST_F(TweenTest, CurveEaseCoversCurveOfTheElapsedFraction) {
    float v = 2.0f;
    const AnimationCurve smooth{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    tweens.To(Get(v), Set(v), 6.0f, 2.0f).SetEase(smooth);
    // 0.5 s of 2 s is the fraction 0.25, and the curve is asked for that, not for the seconds. The
    // second check is at the middle, where the curve gives 0.5 and v is 2 + 4 × 0.5 = 4.
    Run(0.5f);
    EXPECT_NEAR(v, 2.0f + 4.0f * smooth.Evaluate(0.25f), 1e-5f);
    Run(0.5f);
    EXPECT_NEAR(v, 4.0f, 1e-5f);
}

TEST_F(TweenTest, TweensEveryValueKind) {
    int score = -1;
    std::vector<int> seen;
    // The getter returns a fixed 0, so the tween runs from 0 to 100 and the initial -1 of score
    // plays no part.
    tweens.To([] { return 0; }, [&](int s) { score = s, seen.push_back(s); }, 100, 2.0f)
        .SetEase(Ease::InQuad);
    Vec2 offset{10.0f, 0.0f};
    tweens.To([&] { return offset; }, [&](const Vec2& o) { offset = o; }, Vec2{20.0f, -4.0f}, 1.0f)
        .SetEase(Ease::Linear);
    Rgba colour{1.0f, 0.0f, 0.0f, 1.0f};
    tweens.To([&] { return colour; }, [&](const Rgba& c) { colour = c; }, Rgba{0, 0, 1, 0}, 1.0f)
        .SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_EQ(score, 6) << "InQuad at a quarter: 100 × 0.0625 rounded";
    EXPECT_NEAR(offset.x, 15.0f, 1e-4f);
    EXPECT_NEAR(offset.y, -2.0f, 1e-4f);
    EXPECT_NEAR(colour.r, 0.5f, 1e-5f);
    EXPECT_NEAR(colour.b, 0.5f, 1e-5f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-5f);
    Run(0.5f);
    EXPECT_EQ(score, 25);
    Run(1.0f);
    EXPECT_EQ(score, 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(TweenTest, FadeTweensOnlyTheAlphaAndKeepsColourChangesMadeMeanwhile) {
    Rgba colour{1.0f, 1.0f, 1.0f, 1.0f};
    tweens.Fade([&] { return colour; }, [&](const Rgba& c) { colour = c; }, 0.0f, 1.0f)
        .SetEase(Ease::Linear);
    Run(0.25f);
    // Changed from outside in mid-fade. A fade that wrote back the colour read at its start would
    // undo this, so the other channels have to come from the current colour.
    colour.g = 0.2f;
    Run(0.25f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(colour.g, 0.2f);
    EXPECT_FLOAT_EQ(colour.r, 1.0f);
}

// Callback order of the ways a tween can end, as one string per case.
struct EndCase {
    const char* name;
    void (*act)(Tween&);
    bool autoKill;
    // Also decides the other checks: a leading "complete" means the value must be at its end, and
    // no "kill" means the handle must still be active.
    const char* expected;
};

// After the first kill the handle is dead, so the further calls in "kill twice" must do nothing.
// With autoKill off, Complete leaves the tween alive until it is killed.
const EndCase kEndCases[] = {
    {"kill", [](Tween& t) { t.Kill(); }, true, "kill"},
    {"kill twice", [](Tween& t) { t.Kill(), t.Kill(), t.Complete(), t.Restart(); }, true, "kill"},
    {"complete", [](Tween& t) { t.Complete(); }, true, "complete,kill"},
    {"kill completing", [](Tween& t) { t.Kill(true); }, true, "complete,kill"},
    {"complete kept", [](Tween& t) { t.Complete(); }, false, "complete"},
    {"complete kept then kill", [](Tween& t) { t.Complete(), t.Kill(); }, false, "complete,kill"},
    {"kill completing kept", [](Tween& t) { t.Kill(true); }, false, "complete,kill"},
    {"nothing", [](Tween&) {}, true, "complete,kill"},  // runs to its end
};

TEST_F(TweenTest, CompletionRunsBeforeKillAndKillAloneRunsOnlyKill) {
    for (const EndCase& c : kEndCases) {
        // log and v last for one round while the tween's lambdas refer to them, so the tween has
        // to be gone before the body ends.
        std::string log;
        float v = 0.0f;
        Tween t = tweens.To(Get(v), Set(v), 1.0f, 0.5f)
                      .SetAutoKill(c.autoKill)
                      .OnComplete([&log] { log += log.empty() ? "complete" : ",complete"; })
                      .OnKill([&log] { log += log.empty() ? "kill" : ",kill"; });
        // Half way, so completing has something left to do. The longer run after the action lets
        // an untouched tween finish and shows that a dead one adds nothing more to the log.
        Run(0.25f);
        c.act(t);
        Run(1.0f);
        EXPECT_EQ(log, c.expected) << c.name;
        const bool completed = std::string(c.expected).rfind("complete", 0) == 0;
        if (completed) {
            EXPECT_FLOAT_EQ(v, 1.0f) << c.name;
        }
        const bool alive = std::string(c.expected).find("kill") == std::string::npos;
        EXPECT_EQ(t.IsActive(), alive) << c.name;
        t.Kill();  // leave nothing behind for the next case
    }
}

TEST_F(TweenTest, AnOldHandleNeverReachesTheTweenThatReusedItsSlot) {
    float a = 0.0f, b = 0.0f;
    Tween first = tweens.To(Get(a), Set(a), 1.0f, 1.0f);
    first.Kill();
    Tween second = tweens.To(Get(b), Set(b), 1.0f, 1.0f).SetEase(Ease::Linear);
    // If the stale handle reached the second tween, Kill or Complete would end it and IsPlaying
    // below would fail.
    first.Kill();
    first.Complete();
    first.Pause();
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsPlaying());
    Run(0.5f);
    EXPECT_NEAR(b, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FALSE(Tween().IsActive());
    Tween().Kill();  // an empty handle is harmless too
}

TEST_F(TweenTest, RestartReplaysFromTheFirstPlayStartValuesIncludingTheDelay) {
    float v = 2.0f;
    Tween t = tweens.To(Get(v), Set(v), 10.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetDelay(0.5f)
                  .SetAutoKill(false);
    Run(1.5f);
    EXPECT_FLOAT_EQ(v, 10.0f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());

    v = 5.0f;
    t.Restart();
    Run(0.25f);
    EXPECT_FLOAT_EQ(v, 5.0f) << "the delay runs again";
    // 0.75 s after the restart, 0.5 s of it delay, leaves a quarter of the way from 2 to 10, which
    // is 4.
    Run(0.5f);
    EXPECT_NEAR(v, 2.0f + 8.0f * 0.25f, 1e-4f) << "from the first play's start, not from 5";

    t.Restart(false);
    Run(0.5f);
    EXPECT_NEAR(v, 2.0f + 8.0f * 0.5f, 1e-4f) << "without the delay";
}

TEST_F(TweenTest, YoyoLoopsGoBackAndForthForever) {
    GameObject& item = scene.CreateObject("item");
    item.GetTransform().SetLocalScale(Vec3(3.0f));
    Tween pulse = tweens.Scale(item.GetTransform(), Vec3(3.5f), 0.25f)
                      .SetEase(Ease::InOutSine)
                      .SetLoops(-1, LoopType::Yoyo);
    const auto scale = [&] { return item.GetTransform().LocalScale().x; };
    Run(0.125f);
    EXPECT_NEAR(scale(), 3.25f, 1e-4f);
    Run(0.125f);
    EXPECT_NEAR(scale(), 3.5f, 1e-4f);
    Run(0.0625f);
    EXPECT_NEAR(scale(), 3.5f - 0.5f * EvaluateEase(Ease::InOutSine, 0.25f), 1e-4f)
        << "the way back mirrors the way out";
    Run(0.1875f);
    EXPECT_NEAR(scale(), 3.0f, 1e-4f);
    // 100 s are 400 loops of 0.25 s; an odd count would leave the scale at 3.5.
    Run(100.0f);
    EXPECT_NEAR(scale(), 3.0f, 1e-3f) << "an even number of loops later it is back at 3";
    EXPECT_TRUE(pulse.IsPlaying());

    // Restarting mid-loop puts every pulse back in step from the first play's start.
    Run(0.125f);
    // Called half way through a loop. 0.25 s later the scale is at 3.5, while without the restart
    // it would be at 3.25 on the way back.
    pulse.Restart();
    Run(0.25f);
    EXPECT_NEAR(scale(), 3.5f, 1e-4f);

    pulse.Complete();
    EXPECT_FALSE(pulse.IsActive()) << "an endless tween completes at the end of its loop";
}

TEST_F(TweenTest, CountedLoopsRestartOrIncrement) {
    float restart = 0.0f, increment = 0.0f;
    int completions = 0;
    Tween r = tweens.To(Get(restart), Set(restart), 1.0f, 0.5f)
                  .SetEase(Ease::Linear)
                  .SetLoops(3, LoopType::Restart)
                  .OnComplete([&] { ++completions; });
    tweens.To(Get(increment), Set(increment), 1.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Incremental);
    // Two loops of 0.5 s and half of the third. Restart begins again at 0 and shows 0.5;
    // Incremental goes on from where the last loop ended and shows 2 + 0.5.
    Run(1.25f);
    EXPECT_NEAR(restart, 0.5f, 1e-5f);
    EXPECT_NEAR(increment, 2.5f, 1e-5f);
    EXPECT_EQ(r.CompletedLoops(), 2);
    Run(0.25f);
    EXPECT_FLOAT_EQ(restart, 1.0f);
    EXPECT_FLOAT_EQ(increment, 3.0f);
    EXPECT_EQ(completions, 1) << "completion comes once, after the last loop";
    EXPECT_FALSE(r.IsActive());
}

TEST_F(TweenTest, PauseHoldsAndPlayResumesWhereItWas) {
    float v = 0.0f;
    Tween t = tweens.To(Get(v), Set(v), 1.0f, 1.0f).SetEase(Ease::Linear);
    Run(0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    // Time spent paused does not count: after Play the tween goes on from 0.25, and Elapsed leaves
    // these 2 s out.
    Run(2.0f);
    EXPECT_NEAR(v, 0.25f, 1e-5f);
    t.Play();
    Run(0.25f);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
    EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-5f);
}

TEST_F(TweenTest, GameTimeScalesTweensUnlessTheyAreUnscaled) {
    float scaled = 0.0f, unscaled = 0.0f;
    tweens.To(Get(scaled), Set(scaled), 1.0f, 1.0f).SetEase(Ease::Linear);
    tweens.To(Get(unscaled), Set(unscaled), 1.0f, 1.0f).SetEase(Ease::Linear).SetUnscaled(true);
    // Run passes unscaled seconds, so 0.5 s moves the scaled tween by 0.25 s. At scale 0 it stands
    // still while the unscaled one goes on to 0.75.
    scene.Time().timeScale = 0.5f;
    Run(0.5f);
    EXPECT_NEAR(scaled, 0.25f, 1e-5f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-5f);
    scene.Time().timeScale = 0.0f;
    Run(0.25f);
    EXPECT_NEAR(scaled, 0.25f, 1e-5f);
    EXPECT_NEAR(unscaled, 0.75f, 1e-5f);
}

TEST_F(TweenTest, FastBeyond360TurnsTheFullTurnTheShortWayDoesNot) {
    GameObject& spun = scene.CreateObject("spun");
    GameObject& plain = scene.CreateObject("plain");
    // A turn of -360° ends at the orientation it starts from. FastBeyond360 follows the angle all
    // the way round, while the default mode takes the shortest way between two equal orientations
    // and so does not move.
    tweens.LocalRotate(spun.GetTransform(), {-360.0f, 0.0f, 0.0f}, 1.0f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear);
    tweens.LocalRotate(plain.GetTransform(), {-360.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    Run(0.25f);
    // A turn of −90° about x carries +z to +y.
    EXPECT_NEAR(glm::distance(Facing(spun.GetTransform().LocalRotation()), vec3::Up), 0.0f, 1e-4f);
    ExpectSameRotation(plain.GetTransform().LocalRotation(), QuatIdentity(), "shortest way: none");
    Run(0.25f);
    EXPECT_NEAR(glm::distance(Facing(spun.GetTransform().LocalRotation()), vec3::Back), 0.0f,
                1e-4f);
    Run(0.5f);
    ExpectSameRotation(spun.GetTransform().LocalRotation(), QuatIdentity(), "one full turn");
}

TEST_F(TweenTest, AxisAddTurnsAboutTheObjectsOwnAxes) {
    GameObject& coin = scene.CreateObject("coin");
    const Quat tilted = AngleAxis(90.0f, vec3::Right);  // its own y now points along world +z
    coin.GetTransform().SetLocalRotation(tilted);
    // 720° in 1 s is 90° after 0.125 s; the 360° turn below is at 45° by then.
    tweens.LocalRotate(coin.GetTransform(), {0.0f, 720.0f, 0.0f}, 1.0f, RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear);
    GameObject& other = scene.CreateObject("other");
    other.GetTransform().SetLocalRotation(tilted);
    tweens.RotateAroundLocal(other.GetTransform(), vec3::Up, 360.0f, 1.0f).SetEase(Ease::Linear);
    Run(0.125f);
    // Multiplying the turn on the right applies it in the object's own frame. On the left it would
    // turn about the parent's y, which is a different axis here because the object is tilted.
    ExpectSameRotation(coin.GetTransform().LocalRotation(), tilted * AngleAxis(90.0f, vec3::Up),
                       "a quarter turn about its own y");
    ExpectSameRotation(other.GetTransform().LocalRotation(), tilted * AngleAxis(45.0f, vec3::Up),
                       "an eighth of a turn about its own y");
    Run(0.875f);
    ExpectSameRotation(coin.GetTransform().LocalRotation(), tilted, "two full turns");
    ExpectSameRotation(other.GetTransform().LocalRotation(), tilted, "one full turn");
}

TEST_F(TweenTest, PunchSwingsPastItsStartAndEndsExactlyThere) {
    struct Case {
        float elasticity;
        bool passesStart;
    };
    for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
        GameObject& item = scene.CreateObject("item");
        Transform& t = item.GetTransform();
        t.SetLocalScale(Vec3(3.0f));
        tweens.PunchScale(t, Vec3(1.2f), 0.25f, 4, c.elasticity);
        float lo = 3.0f, hi = 3.0f;
        // 0.25 s is 16 frames. The extremes are gathered frame by frame, because the end value
        // alone says nothing about the swing.
        for (int f = 0; f < 16; ++f) {
            Frame();
            lo = std::min(lo, t.LocalScale().x);
            hi = std::max(hi, t.LocalScale().x);
        }
        EXPECT_GT(hi, 3.0f + 0.6f) << "swings out towards the punch";
        EXPECT_LE(hi, 3.0f + 1.2f);
        if (c.passesStart)
            EXPECT_LT(lo, 3.0f - 0.3f) << "and back past its start";
        else
            EXPECT_GE(lo, 3.0f - 1e-6f) << "elasticity 0 never passes the start";
        EXPECT_EQ(t.LocalScale(), Vec3(3.0f)) << "ends exactly at its start";
    }
}

TEST_F(TweenTest, PathStartsWhereTheTargetIsAndMovesAtConstantSpeed) {
    GameObject& coin = scene.CreateObject("coin");
    Transform& t = coin.GetTransform();
    const Vec3 target{8.0f, 0.0f, 2.0f};
    const Vec3 apex{4.0f, 3.0f, 1.0f};
    BezierPath path;
    path.AddSegment({0.0f, 4.0f, 0.0f}, apex - Vec3(2.0f, 0.0f, 0.5f), apex)
        .AddSegment(apex + Vec3(2.0f, 0.0f, 0.5f), target, target);
    // The path begins at the position the target has when the 0.25 s delay ends, which is why the
    // test moves it in mid-delay.
    tweens.Path(t, path, 1.0f, 5).SetEase(Ease::Linear).SetDelay(0.25f);
    const Vec3 begin{1.0f, 0.0f, -1.0f};
    Run(0.125f);
    t.SetPosition(begin);  // moved before the path begins
    Run(0.125f);
    std::vector<float> steps;
    Vec3 last = begin;
    // 64 frames are the whole 1 s, so the last one lands on the target. The first step is measured
    // from begin, so a path starting elsewhere would show up as an uneven step.
    for (int f = 0; f < 64; ++f) {
        Frame();
        steps.push_back(glm::distance(t.Position(), last));
        last = t.Position();
    }
    EXPECT_EQ(t.Position(), target);
    float sum = 0.0f;
    for (float s : steps) sum += s;
    const float mean = sum / static_cast<float>(steps.size());
    EXPECT_GT(mean, glm::distance(begin, target) / 64.0f) << "the path curves away from the chord";
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i], mean, 0.01f * mean) << "frame " << i;
    // Had the path started from the build-time position, the first step would not match.
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenWithoutTouchingIt) {
    GameObject& gone = scene.CreateObject("gone");
    GameObject& later = scene.CreateObject("later");
    int callbacks = 0;
    Tween a = tweens.Move(gone.GetTransform(), Vec3(5.0f), 1.0f)
                  .OnComplete([&] { ++callbacks; })
                  .OnKill([&] { ++callbacks; });
    // This one destroys the other tween's object at once, mid-frame, from its own callback;
    // the other tween comes later in the list and must not run its setter afterwards.
    float v = 0.0f;
    Tween killer = tweens.To(Get(v), Set(v), 1.0f, 0.5f);
    Tween b = tweens.LocalMove(later.GetTransform(), Vec3(1.0f), 1.0f).OnKill([&] { ++callbacks; });
    killer.OnComplete([&] { scene.DestroyImmediate(later); });
    // The first object is destroyed between frames, the second during one, when killer completes
    // at 0.5 s. Neither of their tweens has finished by then, so a callback could only come from
    // the destruction.
    Run(0.25f);
    scene.Destroy(gone);
    Run(1.0f);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_EQ(callbacks, 0) << "a tween whose target is gone runs no callback";
    a.Kill();
    b.Complete();  // harmless on the dead handles
    EXPECT_EQ(tweens.LiveCount(), 0u);
}

TEST_F(TweenTest, TargetCanBeAnyTrackedObject) {
    struct Holder : Component {
        float alpha = 1.0f;
    };
    GameObject& o = scene.CreateObject("panel");
    Holder& h = o.AddComponent<Holder>();
    Holder* raw = &h;
    // The system cannot see what the lambdas touch, so SetTarget names the object whose end must
    // also end the tween. Without it, raw would be used after the Holder is gone.
    Tween t =
        tweens.To([raw] { return raw->alpha; }, [raw](float a) { raw->alpha = a; }, 0.0f, 1.0f)
            .SetTarget(Ref<Component>(h))
            .SetAutoKill(false);
    Run(0.25f);
    t.Pause();
    scene.Destroy(o);
    Run(0.25f);
    EXPECT_FALSE(t.IsActive());
    t.Restart();
    Run(0.5f);  // would write into freed memory if it ran
    EXPECT_EQ(tweens.LiveCount(), 0u) << "a paused tween of a destroyed target is discarded too";
}

TEST_F(TweenTest, ExceptionsAreLoggedOnceAndTheSystemCarriesOn) {
    log::Capture capture;
    float ok = 0.0f;
    int killed = 0, completedAfterThrow = 0;
    // This setter would throw in every frame of the run; a single log entry shows that the tween
    // ended at the first throw.
    tweens.To([] { return 0.0f; }, [](float) { throw std::runtime_error("boom"); }, 1.0f, 1.0f)
        .OnKill([&] { ++killed; });
    // Throws only at its end, after the setter has written 1. Its kill callback must run all the
    // same, and completedAfterThrow counts that.
    tweens.To(Get(ok), Set(ok), 1.0f, 0.5f)
        .OnComplete([] { throw std::runtime_error("late"); })
        .OnKill([&] { ++completedAfterThrow; });
    Run(1.0f);
    EXPECT_EQ(capture.Count(log::Level::Error, "tween setter failed: boom"), 1);
    EXPECT_EQ(capture.Count(log::Level::Error, "tween completion callback failed: late"), 1);
    EXPECT_EQ(killed, 1) << "a throwing setter kills its tween";
    EXPECT_EQ(completedAfterThrow, 1) << "kill still follows a throwing completion";
    EXPECT_FLOAT_EQ(ok, 1.0f);
    EXPECT_EQ(capture.CountLevel(log::Level::Error), 2);
}

TEST_F(TweenTest, FinishedTweensGoBackToThePool) {
    float v = 0.0f;
    for (int i = 0; i < 3000; ++i) tweens.To(Get(v), Set(v), 1.0f, 0.25f);
    EXPECT_EQ(tweens.LiveCount(), 3000u);
    // Read while 3000 tweens are alive, so a second wave of the same size fits without growth only
    // if the finished ones gave back their slots.
    const std::size_t capacity = tweens.Capacity();
    Run(0.5f);
    EXPECT_EQ(tweens.LiveCount(), 0u);
    for (int i = 0; i < 3000; ++i) tweens.To(Get(v), Set(v), 1.0f, 0.25f);
    EXPECT_EQ(tweens.Capacity(), capacity) << "the second wave reuses the slots";
}

TEST_F(TweenTest, ComponentsFindTheSystemOfTheirScene) {
    EXPECT_EQ(&TweenSystem::Of(scene), &tweens);
    Scene bare;
    // Find answers null when the scene has no tween system, while Of throws, so a caller of Of
    // needs no null check.
    EXPECT_EQ(TweenSystem::Find(bare), nullptr);
    EXPECT_THROW(TweenSystem::Of(bare), std::logic_error);
}

TEST_F(TweenTest, HandlesOutliveTheirSystemHarmlessly) {
    Tween t;
    {
        Scene other;
        TweenSystem& s = other.AddSystem<TweenSystem>(other);
        float v = 0.0f;
        // The handle lives outside this scope and is asked again after the scene and its system
        // are destroyed, so it has to notice that without using them.
        t = s.To(Get(v), Set(v), 1.0f, 1.0f);
        EXPECT_TRUE(t.IsActive());
    }
    EXPECT_FALSE(t.IsActive());
    t.Kill();
}

}  // namespace
}  // namespace engine::testing
