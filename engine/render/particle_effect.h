#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class RenderWorld;

// A particle effect as data: when it emits and how long its particles live, so that play,
// stop and the "stopped" notice behave as they will once a renderer draws it.
//
// After Play the effect emits for `duration` seconds (forever with `loop`); the last particle
// then lives `startLifetime` seconds more. The effect has fully stopped when no particle is
// left; with `notifyWhenStopped` it then raises `Stopped`, from its frame update.
// Deactivating the object clears the effect without a notice.
class ParticleEffect : public Component {
public:
    enum class StopBehavior {
        StopEmitting,          // particles already out live on
        StopEmittingAndClear,  // particles already out vanish at once
    };

    ~ParticleEffect() override;

    float duration = 5.0f;       // seconds of emission per play
    float startLifetime = 5.0f;  // seconds each particle lives
    bool loop = false;
    bool playOnActivate = true;  // so that a pooled effect plays each time it is spawned
    bool notifyWhenStopped = false;
    Rgba startColor = Rgba::White();

    // Raised once per play when the effect has fully stopped, if `notifyWhenStopped` is set.
    Event<ParticleEffect, ParticleEffect&> Stopped;

    // withChildren: also the effects on the objects below this one.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    // Emitting now.
    bool IsPlaying() const { return emitting_; }
    // Emitting or still showing particles.
    bool IsAlive() const { return alive_; }
    // Seconds since this play began (what a drawing backend places the particles by).
    float Age() const;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;

private:
    friend class RenderWorld;
    void PlaySelf();
    void StopSelf(StopBehavior behavior);
    void Advance(float seconds);

    float emitted_ = 0.0f;    // seconds of emission so far in this play
    float remaining_ = 0.0f;  // seconds the last particle has left, once emission ended
    bool emitting_ = false;
    bool alive_ = false;
    RenderWorld* world_ = nullptr;
};

}  // namespace engine
