#pragma once

#include "engine/audio/audio_backend.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Mixes what the scene's audio sources play into one mono stream of samples. The clips' samples
// are registered by name at start-up; a play of a clip whose name has no samples is silent.
//
// Play and Stop come from the game's thread, Render from the audio device's; every piece of
// state they share is guarded by one mutex. The sum of the voices is clipped to full scale
// (never wrapped round).
class Mixer : public AudioBackend {
public:
    static constexpr int kDefaultSampleRate = 44100;
    static constexpr std::size_t kMaxVoices = 32;

    explicit Mixer(int sampleRate = kDefaultSampleRate);
    ~Mixer() override;

    int SampleRate() const { return sampleRate_; }
    // Samples in -1..1 at the mixer's rate; replaces a clip of the same name.
    void AddClip(const std::string& name, std::vector<float> samples);
    bool HasClip(std::string_view name) const;
    // The samples of a clip, or null.
    const std::vector<float>* Samples(std::string_view name) const;

    // AudioBackend
    void Play(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot,
              double time) override;
    void Stop(const AudioSource& source, double time) override;

    // A sound of the interface itself (a click, a win), tied to no source.
    void PlayNamed(std::string_view clip, float volume = 1.0f);

    void SetMuted(bool muted);
    bool Muted() const;
    void SetVolume(float volume);

    // The next `frames` samples. Called from the audio thread.
    void Render(float* out, std::size_t frames);
    void Render(std::int16_t* out, std::size_t frames);

    std::size_t ActiveVoices() const;

private:
    struct Clip {
        std::string name;
        std::vector<float> samples;
    };
    struct Voice {
        const Clip* clip;
        std::size_t position;
        float volume;
        const void* source;  // only compared, never followed
        bool oneShot;
    };
    const Clip* Find(std::string_view name) const;
    void Start(const Clip& clip, float volume, const void* source, bool oneShot);

    int sampleRate_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Clip>> clips_;
    std::vector<Voice> voices_;
    std::vector<float> scratch_;
    float volume_ = 1.0f;
    bool muted_ = false;
};

// Hands a scene's plays to a mixer that outlives the scene (the one the audio device reads).
class MixerLink : public AudioBackend {
public:
    explicit MixerLink(Mixer& mixer) : mixer_(mixer) {}
    void Play(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot,
              double time) override {
        mixer_.Play(source, clip, volume, oneShot, time);
    }
    void Stop(const AudioSource& source, double time) override { mixer_.Stop(source, time); }

private:
    Mixer& mixer_;
};

}  // namespace engine
