/*
 * Checks that a pooled particle object returns itself to the pool. The template builds an object
 * with a ParticleEffect and a PooledParticleSystem; spawning it plays the effect, and once the
 * effect has stopped the object is detached from its parent, deactivated and kept for the next
 * spawn. Stopping early, being despawned from outside and having no effect at all are covered too.
 */
#include "game/utilities/pooled_particle_system.h"

#include "engine/core/scene.h"
#include "engine/log/log.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::ParticleEffect;

class PooledParticleSystemTest : public ::testing::Test {
protected:
    PooledParticleSystemTest()
        : effectTemplate{"Sparkle", [](engine::GameObject& root) {
                             auto& effect = root.AddComponent<ParticleEffect>();
                             // Emission for 0.5 s plus a particle life of 0.25 s: the effect is
                             // over at about 0.75 s.
                             effect.duration = 0.5f;
                             effect.startLifetime = 0.25f;
                             root.AddComponent<PooledParticleSystem>();
                         }} {
        parent = &scene.CreateObject("Board").GetTransform();
        scene.Start();
    }

    engine::GameObject& Spawn() {
        return scene.Pool().Spawn(effectTemplate, engine::Vec3(1, 0, 2), engine::QuatIdentity(),
                                  parent);
    }

    engine::Scene scene;
    engine::Template effectTemplate;
    engine::Transform* parent = nullptr;
};

TEST_F(PooledParticleSystemTest, GoesBackToThePoolWhenItsEffectHasStopped) {
    engine::GameObject& o = Spawn();
    auto* pooled = o.GetComponent<PooledParticleSystem>();
    ASSERT_NE(pooled->ParticleSystem(), nullptr);
    EXPECT_EQ(pooled->ParticleSystem(), o.GetComponent<ParticleEffect>());
    // The template does not set this flag; the return to the pool depends on the notice it asks
    // for.
    EXPECT_TRUE(pooled->ParticleSystem()->notifyWhenStopped);
    EXPECT_TRUE(pooled->ParticleSystem()->IsPlaying());

    // 0.6 s lies between the end of emission at 0.5 s and the last particle at 0.75 s; the 0.2 s
    // that follow pass that point.
    scene.Advance(0.6f, 60.0f);  // emission over, particles still alive
    EXPECT_TRUE(o.ActiveSelf());
    EXPECT_EQ(o.GetTransform().Parent(), parent);
    scene.Advance(0.2f, 60.0f);  // last particle gone
    EXPECT_FALSE(o.ActiveSelf());
    EXPECT_EQ(scene.Pool().InactiveCount(effectTemplate), 1u);
    EXPECT_EQ(o.GetTransform().Parent(), nullptr);
    EXPECT_EQ(parent->ChildCount(), 0);
    // Detached where it was, not moved back to the origin.
    EXPECT_EQ(o.GetTransform().Position(), engine::Vec3(1, 0, 2));

    // Reused: plays again and returns again, once.
    engine::GameObject& again = Spawn();
    // The pool hands back the same object, and the count of 1 at the end shows that it was put
    // away once, not twice.
    EXPECT_EQ(&again, &o);
    EXPECT_TRUE(again.GetComponent<ParticleEffect>()->IsPlaying());
    scene.Advance(1.0f, 60.0f);
    EXPECT_FALSE(again.ActiveSelf());
    EXPECT_EQ(scene.Pool().InactiveCount(effectTemplate), 1u);
}

TEST_F(PooledParticleSystemTest, StopWithClearReturnsItOnTheNextFrame) {
    engine::GameObject& o = Spawn();
    auto* pooled = o.GetComponent<PooledParticleSystem>();
    scene.Advance(0.1f, 60.0f);
    pooled->Stop(true, ParticleEffect::StopBehavior::StopEmittingAndClear);
    // Stopping does not put the object away inside the call; that happens in the next frame.
    EXPECT_TRUE(o.ActiveSelf());
    scene.Frame(1.0f / 60.0f);
    EXPECT_FALSE(o.ActiveSelf());
    EXPECT_EQ(o.GetTransform().Parent(), nullptr);
}

TEST_F(PooledParticleSystemTest, DespawnedByItsOwnerItDetachesToo) {
    engine::GameObject& o = Spawn();
    scene.Pool().Despawn(o);
    EXPECT_EQ(o.GetTransform().Parent(), nullptr);
    // Its effect was cleared without a notice, so nothing despawns it a second time later.
    scene.Advance(1.0f, 60.0f);
    EXPECT_EQ(scene.Pool().InactiveCount(effectTemplate), 1u);
}

TEST(PooledParticleSystem, WithoutAnEffectItSaysSo) {
    engine::log::Capture capture;
    engine::Scene scene;
    auto& pooled = scene.CreateObject("Lonely").AddComponent<PooledParticleSystem>();
    scene.Start();
    EXPECT_EQ(pooled.ParticleSystem(), nullptr);
    pooled.Play();
    // Starting and playing without an effect log one error between them, naming the object.
    EXPECT_EQ(capture.CountContaining(engine::log::Level::Error, "'Lonely' has no ParticleEffect"),
              1);
}

}  // namespace
}  // namespace game
