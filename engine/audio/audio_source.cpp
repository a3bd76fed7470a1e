/*
 * Keeps its own record of when a source's sounds end and passes plays and stops on to the scene's
 * AudioSystem, if there is one. Play and PlayOneShot both go through Start, which moves one of two
 * end times. IsPlaying compares these with the game time, so its answer does not depend on a
 * backend.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "engine/core/scene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

AudioSource::~AudioSource() = default;

double AudioSource::Now() const {
    return Time().time;
}

void AudioSource::Start(const AudioClip& c, float v, bool oneShot) {
    // Written as a negated comparison so that NaN is refused too; a plain `length < 0` would let
    // it through.
    if (!(c.length >= 0.0f) || std::isinf(c.length))
        throw std::invalid_argument("audio clip \"" + c.name + "\" has an invalid length " +
                                    std::to_string(c.length) + " on '" + Object().Name() + "'");
    const double now = Now();
    const double end = now + static_cast<double>(c.length);
    if (oneShot) {
        // A short one-shot must not cut a longer one: with the end at 5.0, a 1 s clip started at
        // 3.0 leaves it at 5.0.
        oneShotEnd_ = std::max(oneShotEnd_, end);
    } else {
        clipEnd_ = end;
    }
    if (AudioSystem* audio = GetScene().GetSystem<AudioSystem>())
        audio->Backend().Play(*this, c, std::clamp(v, 0.0f, 1.0f), oneShot, now);
}

void AudioSource::Play() {
    if (clip != nullptr) Start(*clip, volume, false);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    Start(oneShot, volume * volumeScale, true);
}

void AudioSource::Stop() {
    // Asked before the end times move, since afterwards the answer would be false and the backend
    // would not be told.
    const bool wasPlaying = IsPlaying();
    const double now = Now();
    clipEnd_ = std::min(clipEnd_, now);
    oneShotEnd_ = std::min(oneShotEnd_, now);
    if (!wasPlaying) return;
    if (AudioSystem* audio = GetScene().GetSystem<AudioSystem>()) audio->Backend().Stop(*this, now);
}

bool AudioSource::IsPlaying() const {
    const double now = Now();
    return now < clipEnd_ || now < oneShotEnd_;
}

void AudioSource::OnDeactivate() {
    Stop();
}

}  // namespace engine
