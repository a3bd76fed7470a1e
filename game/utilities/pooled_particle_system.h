#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/particle_effect.h"

namespace game {

// On a pooled effect object: returns the object to its pool once its particle effect has
// stopped, and detaches it from its parent when it goes back.
class PooledParticleSystem : public engine::Component {
public:
    // The particle effect on the same object; null when there is none.
    engine::ParticleEffect* ParticleSystem() const { return _particleSystem.Get(); }

    void Play();
    void Stop(bool withChildren, engine::ParticleEffect::StopBehavior stopBehavior);

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDespawn() override;

private:
    void OnParticleSystemStopped(engine::ParticleEffect& effect);
    engine::Callback<void(engine::ParticleEffect&)> StoppedCallback();

    engine::Ref<engine::ParticleEffect> _particleSystem;
};

}  // namespace game
