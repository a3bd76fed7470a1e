/*
 * Times a particle effect with two clocks and stores no particles: emitted_ counts up during
 * emission, then remaining_ counts down the last particle's life. Play and Stop only set this
 * state, on one effect or on the whole subtree, and the frame update moves it on through Advance,
 * which also raises Stopped. Activation registers the effect with the scene's RenderWorld;
 * deactivation and destruction take it out.
 */
#include "engine/render/particle_effect.h"

#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
float NonNegative(float v) {
    return v > 0.0f ? v : 0.0f;
}  // also turns NaN into 0
}  // namespace

ParticleEffect::~ParticleEffect() {
    if (world_ != nullptr) world_->Remove(*this);
}

float ParticleEffect::Age() const {
    if (emitting_) return emitted_;
    // A frame may overshoot the duration, and Advance has already taken the excess out of
    // remaining_, so it is capped here. Duration 5, lifetime 2 and emitted_ 5.1 leave remaining_
    // 1.9, and the age is 5 + 2 - 1.9 = 5.1.
    const float emittedFor = loop ? emitted_ : std::min(emitted_, NonNegative(duration));
    return emittedFor + NonNegative(startLifetime) - remaining_;
}

void ParticleEffect::Play(bool withChildren) {
    if (!withChildren) {
        PlaySelf();
        return;
    }
    Object().ForEachComponentInChildren<ParticleEffect>([](ParticleEffect& e) { e.PlaySelf(); },
                                                        true);
}

void ParticleEffect::Stop(bool withChildren, StopBehavior behavior) {
    if (!withChildren) {
        StopSelf(behavior);
        return;
    }
    Object().ForEachComponentInChildren<ParticleEffect>(
        [behavior](ParticleEffect& e) { e.StopSelf(behavior); }, true);
}

void ParticleEffect::PlaySelf() {
    // Play during emission doesn't restart the effect. While the last particles live on it begins
    // a new play, and the old one ends without a notice.
    if (emitting_) return;
    emitting_ = true;
    alive_ = true;
    emitted_ = 0.0f;
    remaining_ = 0.0f;
}

void ParticleEffect::StopSelf(StopBehavior behavior) {
    if (!alive_) return;
    if (emitting_) {
        emitting_ = false;
        remaining_ = NonNegative(startLifetime);  // the particle born just now
    }
    // The notice still comes from the next frame update, never from inside the caller's Stop.
    if (behavior == StopBehavior::StopEmittingAndClear) remaining_ = 0.0f;
}

void ParticleEffect::Advance(float seconds) {
    if (!alive_) return;
    if (emitting_) {
        emitted_ += seconds;
        const float length = NonNegative(duration);
        if (loop || emitted_ < length) return;
        emitting_ = false;
        // Emission ended part-way through this frame; the last particle has lived since then.
        remaining_ = NonNegative(startLifetime) - (emitted_ - length);
    } else {
        remaining_ -= seconds;
    }
    if (remaining_ > 0.0f) return;
    // Cleared before the notice, so that a handler can call Play and its new state isn't
    // overwritten.
    alive_ = false;
    if (notifyWhenStopped) Stopped.Raise(*this);
}

void ParticleEffect::OnActivate() {
    if (RenderWorld* world = RenderWorld::Of(GetScene())) world->Add(*this);
    if (playOnActivate) PlaySelf();
}

void ParticleEffect::OnDeactivate() {
    if (world_ != nullptr) world_->Remove(*this);
    emitting_ = false;
    alive_ = false;
    emitted_ = 0.0f;
    remaining_ = 0.0f;
}

void ParticleEffect::OnUpdate() {
    Advance(Time().deltaTime);
}

}  // namespace engine
