/*
 * Sends an effect object back to the scene's pool when its particle effect reports that it has
 * stopped. OnCreate finds the effect, and activation and deactivation subscribe and unsubscribe
 * the handler, so the object listens only while active. The handler despawns the object, and
 * OnDespawn then detaches it from its parent.
 */
#include "game/utilities/pooled_particle_system.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"

namespace game {

engine::Callback<void(engine::ParticleEffect&)> PooledParticleSystem::StoppedCallback() {
    // Subscribe and Unsubscribe both get their callback here, so they name the same method and
    // object and no handle has to be stored.
    return engine::Callback<void(
        engine::ParticleEffect&)>::Bind<&PooledParticleSystem::OnParticleSystemStopped>(this);
}

void PooledParticleSystem::OnCreate() {
    _particleSystem = GetComponent<engine::ParticleEffect>();
    // Without an effect the reference stays null, and the other methods test for that and do
    // nothing.
    if (!_particleSystem) {
        engine::log::Error("PooledParticleSystem on '{}' has no ParticleEffect on its object",
                           Object().Name());
        return;
    }
    _particleSystem->notifyWhenStopped = true;
}

void PooledParticleSystem::OnActivate() {
    if (engine::ParticleEffect* effect = _particleSystem.Get())
        effect->Stopped.Subscribe(StoppedCallback());
}

void PooledParticleSystem::OnDeactivate() {
    if (engine::ParticleEffect* effect = _particleSystem.Get())
        effect->Stopped.Unsubscribe(StoppedCallback());
}

void PooledParticleSystem::Play() {
    if (engine::ParticleEffect* effect = _particleSystem.Get()) effect->Play();
}

void PooledParticleSystem::Stop(bool withChildren,
                                engine::ParticleEffect::StopBehavior stopBehavior) {
    if (engine::ParticleEffect* effect = _particleSystem.Get())
        effect->Stop(withChildren, stopBehavior);
}

void PooledParticleSystem::OnParticleSystemStopped(engine::ParticleEffect& /*effect*/) {
    GetScene().Pool().Despawn(Object());
}

void PooledParticleSystem::OnDespawn() {
    GetTransform().SetParent(nullptr);
}

}  // namespace game
