#pragma once

#include <vector>

namespace engine::synth {

// Small building blocks for sounds made in code: mono samples in -1..1.

// A note of `hz` for `seconds`: a few soft harmonics, a quick attack and an exponential decay.
std::vector<float> Note(float hz, float seconds, int sampleRate, float brightness = 0.3f);
// A tone gliding from `fromHz` to `toHz`.
std::vector<float> Glide(float fromHz, float toHz, float seconds, int sampleRate);
// A short burst of filtered noise (a click, a tick).
std::vector<float> Tick(float seconds, int sampleRate, unsigned seed = 1);
// Adds `b` (times `gain`) into `a` from sample `offset` on, growing `a` as needed.
void MixInto(std::vector<float>& a, const std::vector<float>& b, std::size_t offset,
             float gain = 1.0f);
// Scales so that the loudest sample reaches `peak`.
void Normalize(std::vector<float>& a, float peak);
// The frequency of a note `semitones` above (or below) `baseHz`.
float Semitones(float baseHz, float semitones);

}  // namespace engine::synth
