#pragma once

#include "engine/audio/audio_backend.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Plays nothing. With `recording` on (tests that assert on sounds switch it on) it also remembers
// what it was asked to play; off by default, so long headless runs keep flat memory.
class NullAudioBackend : public AudioBackend {
public:
    struct Played {
        std::string clip;
        double time;
        float volume;
        bool oneShot;
        std::string object;  // name of the source's object
    };

    bool recording = false;

    void Play(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot,
              double time) override;
    void Stop(const AudioSource& source, double time) override;

    const std::vector<Played>& PlayedClips() const { return played_; }
    // How many times a clip of that name was played.
    std::size_t CountOf(std::string_view clip) const;
    std::size_t StopCount() const { return stops_; }
    void Clear();

private:
    std::vector<Played> played_;
    std::size_t stops_ = 0;
};

}  // namespace engine
