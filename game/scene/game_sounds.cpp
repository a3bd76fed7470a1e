/*
 * Synthesises the sound effects and hands each finished sample buffer to the mixer under a fixed
 * clip name. The samples are made at the mixer's own rate, mixed where a sound has several notes,
 * levelled, then moved into the clip, so a buffer is done with once it is added. The counting
 * notes and the two link sounds share one base pitch and differ by semitone offsets.
 */
#include "game/scene/game_sounds.h"

#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"

#include <algorithm>
#include <string>

namespace game::scene {

namespace synth = engine::synth;

namespace {
constexpr float kBaseHz = 523.25f;  // C5
constexpr int kMajorScale[] = {0, 2, 4, 5, 7, 9, 11};
}  // namespace

// Counts outside the range are clamped, which keeps the table index within 0..6: a k of 0 gives
// the first step, and a k of 9 the seventh, 11 semitones above the base.
float CountNoteHz(int k) {
    const int step = std::clamp(k, 1, kCountNotes) - 1;
    return synth::Semitones(kBaseHz, static_cast<float>(kMajorScale[step]));
}

void BuildGameSounds(engine::Mixer& mixer) {
    const int rate = mixer.SampleRate();
    for (int k = 1; k <= kCountNotes; ++k) {
        auto note = synth::Note(CountNoteHz(k), 0.3f, rate, 0.35f);
        synth::Normalize(note, 0.45f);
        mixer.AddClip("note_" + std::to_string(k), std::move(note));
    }
    // A link: a quick upward pair; a super link: a sparkling run over two octaves.
    std::vector<float> link;
    synth::MixInto(link, synth::Note(synth::Semitones(kBaseHz, 7), 0.25f, rate, 0.5f), 0);
    synth::MixInto(link, synth::Note(synth::Semitones(kBaseHz, 12), 0.35f, rate, 0.5f),
                   static_cast<std::size_t>(0.07f * static_cast<float>(rate)));
    synth::Normalize(link, 0.5f);
    mixer.AddClip("link", std::move(link));
    std::vector<float> super;
    // i / 3 lifts the last three notes by an octave: the offsets are 0, 2, 4, 17, 19 and 21
    // semitones, with starts 0.05 s apart so that the notes overlap.
    for (int i = 0; i < 6; ++i)
        synth::MixInto(
            super,
            synth::Note(
                synth::Semitones(kBaseHz, static_cast<float>(kMajorScale[i % 7] + 12 * (i / 3))),
                0.4f, rate, 0.6f),
            static_cast<std::size_t>(0.05f * static_cast<float>(i) * static_cast<float>(rate)));
    synth::Normalize(super, 0.55f);
    mixer.AddClip("super_link", std::move(super));

    auto click = synth::Tick(0.04f, rate);
    synth::Normalize(click, 0.35f);
    mixer.AddClip("click", std::move(click));
    // A win: a rising major arpeggio; a loss: a falling glide.
    std::vector<float> win;
    const float arpeggio[] = {0, 4, 7, 12};
    // Half the base pitch puts the run an octave lower. The notes start 0.12 s apart and the last
    // one is held for 0.9 s.
    for (int i = 0; i < 4; ++i)
        synth::MixInto(
            win,
            synth::Note(synth::Semitones(kBaseHz * 0.5f, arpeggio[i]), i == 3 ? 0.9f : 0.35f, rate,
                        0.45f),
            static_cast<std::size_t>(0.12f * static_cast<float>(i) * static_cast<float>(rate)));
    synth::Normalize(win, 0.6f);
    mixer.AddClip("win", std::move(win));
    std::vector<float> loss = synth::Glide(392.0f, 196.0f, 0.7f, rate);
    synth::MixInto(loss, synth::Glide(311.1f, 155.6f, 0.7f, rate), 0, 0.6f);
    synth::Normalize(loss, 0.5f);
    mixer.AddClip("loss", std::move(loss));
}

}  // namespace game::scene
