/*
 * Drives a particle effect through simulated time at 60 frames a second and checks when it counts
 * as playing, when as alive, and when its stop notice fires. The fixture configures a 1 s emission
 * and a 0.5 s particle lifetime before the scene starts, so an undisturbed run is over after 1.5
 * s. Tests then call Play or Stop, advance the scene and compare the shared stop counter, which
 * the subscribed callback raises during frame updates.
 */
#include "engine/render/particle_effect.h"

#include "engine/core/scene.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ParticleEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        effect = &scene.CreateObject("fx").AddComponent<ParticleEffect>();
        effect->duration = 1.0f;
        effect->startLifetime = 0.5f;
        // With automatic play off, time zero is the moment a test calls Play, not the scene start.
        effect->playOnActivate = false;
        effect->notifyWhenStopped = true;
        effect->Stopped.Subscribe(Callback<void(ParticleEffect&)>::Of(&onStopped));
        scene.Start();
    }

    Scene scene;
    ParticleEffect* effect = nullptr;
    int stops = 0;
    // A member rather than a local in SetUp, because its address is handed to the subscription and
    // must stay valid while frames run.
    std::function<void(ParticleEffect&)> onStopped = [this](ParticleEffect& e) {
        EXPECT_EQ(&e, effect);
        EXPECT_FALSE(e.IsAlive());
        ++stops;
    };
};

TEST_F(ParticleEffectTest, EmitsForItsDurationThenLivesForTheParticleLifetime) {
    EXPECT_FALSE(effect->IsAlive());
    effect->Play();
    EXPECT_TRUE(effect->IsPlaying());
    // This ends 0.05 s short of the 1 s duration and the next step ends 0.05 s past it, so frame
    // rounding cannot decide the result.
    scene.Advance(0.95f, 60.0f);
    EXPECT_TRUE(effect->IsPlaying());
    scene.Advance(0.1f, 60.0f);
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_TRUE(effect->IsAlive());
    scene.Advance(0.4f, 60.0f);  // 1.45 s
    EXPECT_TRUE(effect->IsAlive());
    EXPECT_EQ(stops, 0);
    scene.Advance(0.1f, 60.0f);  // 1.55 s
    EXPECT_FALSE(effect->IsAlive());
    EXPECT_EQ(stops, 1);
    scene.Advance(1.0f, 60.0f);
    EXPECT_EQ(stops, 1);
}

TEST_F(ParticleEffectTest, StopBehaviours) {
    struct Case {
        ParticleEffect::StopBehavior behavior;
        float aliveFor;
    };
    for (const Case c : {Case{ParticleEffect::StopBehavior::StopEmitting, 0.5f},
                         Case{ParticleEffect::StopBehavior::StopEmittingAndClear, 0.0f}}) {
        // Both cases run on the same effect, so the count of the previous one must be cleared.
        stops = 0;
        effect->Play();
        scene.Advance(0.2f, 60.0f);
        effect->Stop(true, c.behavior);
        EXPECT_FALSE(effect->IsPlaying());
        EXPECT_EQ(stops, 0);  // the notice comes from a frame update, not from inside Stop
        if (c.aliveFor > 0.0f) {
            // For StopEmitting this reaches 0.45 s after the stop, inside the 0.5 s lifetime; the
            // 0.1 s below then reaches 0.55 s.
            scene.Advance(c.aliveFor - 0.05f, 60.0f);
            EXPECT_TRUE(effect->IsAlive());
            EXPECT_EQ(stops, 0);
        }
        scene.Advance(0.1f, 60.0f);
        EXPECT_FALSE(effect->IsAlive());
        EXPECT_EQ(stops, 1);
    }
}

TEST_F(ParticleEffectTest, LoopingEmitsUntilStopped) {
    effect->loop = true;
    effect->Play();
    scene.Advance(5.0f, 60.0f);
    EXPECT_TRUE(effect->IsPlaying());
    effect->Stop(false, ParticleEffect::StopBehavior::StopEmitting);
    scene.Advance(0.6f, 60.0f);
    EXPECT_EQ(stops, 1);
}

TEST_F(ParticleEffectTest, NoNoticeWithoutTheOptionOrOnDeactivation) {
    effect->notifyWhenStopped = false;
    effect->Play();
    scene.Advance(2.0f, 60.0f);
    EXPECT_FALSE(effect->IsAlive());
    EXPECT_EQ(stops, 0);

    effect->notifyWhenStopped = true;
    effect->Play();
    // Deactivating ends the run at once. Since playOnActivate is false, reactivating starts
    // nothing, and the 2 s of frames would show a notice that was merely delayed.
    effect->Object().SetActive(false);
    EXPECT_FALSE(effect->IsAlive());
    effect->Object().SetActive(true);
    scene.Advance(2.0f, 60.0f);
    EXPECT_EQ(stops, 0);
}

TEST_F(ParticleEffectTest, WithChildrenReachesTheEffectsBelow) {
    GameObject& child = scene.CreateObject("child", &effect->GetTransform());
    auto& inner = child.AddComponent<ParticleEffect>();
    // Added to a running scene it was activated, and so played, at once.
    inner.Stop(false, ParticleEffect::StopBehavior::StopEmittingAndClear);
    scene.Frame(kFrame);
    ASSERT_FALSE(inner.IsAlive());

    effect->Play(false);
    EXPECT_FALSE(inner.IsPlaying());
    effect->Play(true);
    EXPECT_TRUE(inner.IsPlaying());
    effect->Stop(false, ParticleEffect::StopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(inner.IsPlaying());
    effect->Play();
    // No frame has run since inner was played, yet it must still count as alive after it stops
    // emitting.
    effect->Stop(true, ParticleEffect::StopBehavior::StopEmitting);
    EXPECT_FALSE(inner.IsPlaying());
    EXPECT_TRUE(inner.IsAlive());
}

TEST(ParticleEffect, PlaysWhenActivatedByDefault) {
    Scene scene;
    auto& effect = scene.CreateObject("fx").AddComponent<ParticleEffect>();
    scene.Start();
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_EQ(effect.startColor, Rgba::White());
}

}  // namespace
}  // namespace engine
