/*
 * Computes buffers of mono samples from formulas and keeps no state between calls. Note, Glide and
 * Tick turn a length in seconds into a sample count and shape a wave or noise with a falling
 * envelope. MixInto layers buffers without limiting the sum, and Normalize can scale the result to
 * a chosen peak afterwards.
 */
#include "engine/audio/synth.h"

#include "engine/math/math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::synth {

std::vector<float> Note(float hz, float seconds, int sampleRate, float brightness) {
    // A negative length becomes 0 and gives an empty buffer; converting a negative float to an
    // unsigned count would be undefined.
    const auto n =
        static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(sampleRate));
    std::vector<float> out(n);
    const float attack = 0.006f;
    // The floor keeps the decay from reaching zero, which `env` divides by. A 1 s note has a decay
    // of 0.28 s and is down to about 3% at its end.
    const float decay = std::max(seconds * 0.28f, 0.01f);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        const float phase = 2.0f * kPi * hz * t;
        const float wave = std::sin(phase) + brightness * 0.5f * std::sin(2.0f * phase) +
                           brightness * 0.25f * std::sin(3.0f * phase);
        const float env = std::min(t / attack, 1.0f) * std::exp(-t / decay);
        // A short fade at the very end so that no clip stops on a click.
        const float tail =
            std::min(1.0f, static_cast<float>(n - i) / (0.004f * static_cast<float>(sampleRate)));
        // The harmonics' weights add up to 1 + 0.75 × brightness, so this division keeps the
        // sample in -1..1 for a brightness of 0 or more.
        out[i] = wave * env * tail / (1.0f + 0.75f * brightness);
    }
    return out;
}

std::vector<float> Glide(float fromHz, float toHz, float seconds, int sampleRate) {
    const auto n =
        static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(sampleRate));
    std::vector<float> out(n);
    // The phase is summed step by step because the frequency changes with every sample; computing
    // it from the current frequency and time would bend the pitch wrongly.
    float phase = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        // Runs from 0 to exactly 1; a single sample would otherwise divide by zero.
        const float u = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        // Equal times cover equal ratios: halfway from 200 to 800 Hz is 400, not 500. Both
        // frequencies must be above zero.
        const float hz = fromHz * std::pow(toHz / fromHz, u);
        phase += 2.0f * kPi * hz / static_cast<float>(sampleRate);
        const float env = std::min(u * 40.0f, 1.0f) * (1.0f - u) * (1.0f - u);
        out[i] = (std::sin(phase) + 0.2f * std::sin(2.0f * phase)) * env / 1.2f;
    }
    return out;
}

std::vector<float> Tick(float seconds, int sampleRate, unsigned seed) {
    const auto n =
        static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(sampleRate));
    std::vector<float> out(n);
    // Xorshift never leaves zero, and the + 1 keeps seed 0 from starting there. The same seed
    // repeats the same noise.
    std::uint32_t x = seed * 2654435761u + 1u;
    float low = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const float noise = static_cast<float>(x & 0xFFFF) / 32768.0f - 1.0f;
        // A simple low-pass: each step goes 35% of the way to the new noise value, which dulls the
        // hiss.
        low += (noise - low) * 0.35f;
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float tone =
            std::sin(2.0f * kPi * 1800.0f * static_cast<float>(i) / static_cast<float>(sampleRate));
        out[i] = (0.6f * low + 0.5f * tone) * (1.0f - t) * (1.0f - t);
    }
    return out;
}

void MixInto(std::vector<float>& a, const std::vector<float>& b, std::size_t offset, float gain) {
    // The added samples are zero, so a gap before `offset` is silent.
    if (a.size() < offset + b.size()) a.resize(offset + b.size(), 0.0f);
    for (std::size_t i = 0; i < b.size(); ++i) a[offset + i] += b[i] * gain;
}

void Normalize(std::vector<float>& a, float peak) {
    float top = 0.0f;
    for (float v : a) top = std::max(top, std::fabs(v));
    // An empty or silent buffer stays as it is, as there is no peak to divide by.
    if (top <= 0.0f) return;
    for (float& v : a) v *= peak / top;
}

float Semitones(float baseHz, float semitones) {
    // Twelve semitones double the frequency: 440 Hz at -12 gives 220.
    return baseHz * std::pow(2.0f, semitones / 12.0f);
}

}  // namespace engine::synth
