/*
 * Adds the playing voices up into blocks of mono samples. A play looks its clip up by name and
 * appends a voice; each Render moves the voices on and drops the finished ones. Voices point at
 * clips that each have their own heap allocation, so the pointers hold while the clip list grows.
 * The public methods take the mutex for this state, while Find and Start expect the caller to hold
 * it.
 */
#include "engine/audio/mixer.h"

#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate) {
    // Start makes room before it appends, so the list stays within this capacity and does not
    // reallocate.
    voices_.reserve(kMaxVoices);
}

Mixer::~Mixer() = default;

void Mixer::AddClip(const std::string& name, std::vector<float> samples) {
    std::lock_guard lock(mutex_);
    for (auto& c : clips_) {
        if (c->name != name) continue;
        // A voice may be reading the old samples: it stops with them.
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [&](const Voice& v) { return v.clip == c.get(); }),
                      voices_.end());
        // The Clip object stays where it is and only its samples change, so a pointer to it
        // remains valid.
        c->samples = std::move(samples);
        return;
    }
    clips_.push_back(std::make_unique<Clip>(Clip{name, std::move(samples)}));
}

// Takes no lock itself: std::mutex is not recursive, and the callers already hold it.
const Mixer::Clip* Mixer::Find(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->name == name) return c.get();
    return nullptr;
}

bool Mixer::HasClip(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return Find(name) != nullptr;
}

const std::vector<float>* Mixer::Samples(std::string_view name) const {
    std::lock_guard lock(mutex_);
    const Clip* c = Find(name);
    return c != nullptr ? &c->samples : nullptr;
}

void Mixer::Start(const Clip& clip, float volume, const void* source, bool oneShot) {
    if (!oneShot) {
        // Play replaces what Play started on the source before; one-shots go on.
        voices_.erase(
            std::remove_if(voices_.begin(), voices_.end(),
                           [&](const Voice& v) { return v.source == source && !v.oneShot; }),
            voices_.end());
    }
    // Voices are appended and erasing keeps their order, so the front one started first.
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());  // the oldest gives way
    voices_.push_back(Voice{&clip, 0, std::clamp(volume, 0.0f, 1.0f), source, oneShot});
}

void Mixer::Play(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot,
                 double) {
    std::lock_guard lock(mutex_);
    if (const Clip* c = Find(clip.name)) Start(*c, volume, &source, oneShot);
}

void Mixer::Stop(const AudioSource& source, double) {
    std::lock_guard lock(mutex_);
    // Unlike the replacement in Start, this drops the source's one-shots as well.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return v.source == &source; }),
                  voices_.end());
}

void Mixer::PlayNamed(std::string_view clip, float volume) {
    std::lock_guard lock(mutex_);
    // The null source matches no Stop, and the one-shot flag lets interface sounds overlap rather
    // than replace each other.
    if (const Clip* c = Find(clip)) Start(*c, volume, nullptr, true);
}

void Mixer::SetMuted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
}

bool Mixer::Muted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

void Mixer::SetVolume(float volume) {
    std::lock_guard lock(mutex_);
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

std::size_t Mixer::ActiveVoices() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void Mixer::Render(float* out, std::size_t frames) {
    std::fill(out, out + frames, 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const std::vector<float>& s = v.clip->samples;
        // The inner min keeps the unsigned subtraction from wrapping. With 1000 samples, position
        // 900 and 256 frames, n is 100 and the rest of the block gets nothing from this voice.
        const std::size_t n = std::min(frames, s.size() - std::min(v.position, s.size()));
        for (std::size_t i = 0; i < n; ++i) out[i] += s[v.position + i] * v.volume;
        v.position += n;
    }
    // A voice leaves in the same call that reads its last sample; one whose clip is empty goes at
    // its first Render.
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(),
                       [](const Voice& v) { return v.position >= v.clip->samples.size(); }),
        voices_.end());
    // Muted sound still runs its voices on, so unmuting does not replay old sounds.
    const float gain = muted_ ? 0.0f : volume_;
    // Clipping comes after the gain: two voices at 0.8 add up to 1.6, which volume 0.5 brings to
    // 0.8 with nothing cut off.
    for (std::size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i] * gain, -1.0f, 1.0f);
}

void Mixer::Render(std::int16_t* out, std::size_t frames) {
    // The buffer only grows, so blocks of a steady size allocate once. It is used outside the
    // mutex, so only one thread may call this overload at a time.
    if (scratch_.size() < frames) scratch_.resize(frames);
    Render(scratch_.data(), frames);
    // With the input held to -1..1, a factor of 32767 stays within 16 bits at both ends; 32768
    // would overflow at 1.0.
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(scratch_[i] * 32767.0f));
}

}  // namespace engine
