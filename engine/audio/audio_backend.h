#pragma once

namespace engine {

class AudioSource;
struct AudioClip;

// Where sounds go: a real mixer, or the null backend of headless runs and tests. Times are the
// scene's game time in seconds.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // `source` starts playing `clip` at `volume` (0..1). A one-shot overlaps whatever the source
    // plays; otherwise it replaces the source's clip.
    virtual void Play(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot,
                      double time) = 0;
    // Everything `source` plays stops.
    virtual void Stop(const AudioSource& source, double time) = 0;
};

}  // namespace engine
