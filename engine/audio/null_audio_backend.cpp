/*
 * Makes no sound; while `recording` is on, it logs each play and counts the stops, for later
 * queries.
 */
#include "engine/audio/null_audio_backend.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

#include <algorithm>

namespace engine {

void NullAudioBackend::Play(const AudioSource& source, const AudioClip& clip, float volume,
                            bool oneShot, double time) {
    if (!recording) return;
    // The entry holds its own strings, so it stays readable after the clip and the source's object
    // are gone.
    played_.push_back(Played{clip.name, time, volume, oneShot, source.Object().Name()});
}

void NullAudioBackend::Stop(const AudioSource& /*source*/, double /*time*/) {
    if (recording) ++stops_;
}

std::size_t NullAudioBackend::CountOf(std::string_view clip) const {
    return static_cast<std::size_t>(std::count_if(played_.begin(), played_.end(),
                                                  [&](const Played& p) { return p.clip == clip; }));
}

// Empties the log and the count but leaves `recording` as it was.
void NullAudioBackend::Clear() {
    played_.clear();
    stops_ = 0;
}

}  // namespace engine
