/*
 * Builds the game's sounds into a mixer and checks the samples themselves, without playing them.
 * Pitch estimates a note's frequency, which the first test holds against a major scale and
 * CountNoteHz, while the second checks the peak level of the other sounds.
 */
#include "game/scene/game_sounds.h"

#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace game::scene {
namespace {

// The pitch of a clip from the upward zero crossings of its first tenth of a second.
float Pitch(const std::vector<float>& s, int rate) {
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(rate / 10));
    int crossings = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    // One crossing spans no whole period, and returning here also avoids dividing by zero.
    // Otherwise n crossings span n - 1 periods: crossings at samples 100, 200 and 300 at a rate of
    // 44100 give 2 * 44100 / 200 = 441 Hz.
    if (crossings < 2) return 0.0f;
    return static_cast<float>(crossings - 1) * static_cast<float>(rate) /
           static_cast<float>(last - first);
}

TEST(GameSoundsTest, ACountOfKPlaysTheKthStepOfARisingMajorScale) {
    engine::Mixer mixer;
    BuildGameSounds(mixer);
    // Indexed with k - 1, so a kCountNotes above 7 would need more entries.
    const float ratios[] = {1.0f,        9.0f / 8.0f, 5.0f / 4.0f, 4.0f / 3.0f,
                            3.0f / 2.0f, 5.0f / 3.0f, 15.0f / 8.0f};
    float previous = 0.0f;
    for (int k = 1; k <= kCountNotes; ++k) {
        const auto* samples = mixer.Samples("note_" + std::to_string(k));
        ASSERT_NE(samples, nullptr) << "note_" << k;
        const float hz = Pitch(*samples, mixer.SampleRate());
        // Equal temperament lies within one percent of the just ratios of the major scale.
        EXPECT_NEAR(hz / Pitch(*mixer.Samples("note_1"), mixer.SampleRate()) / ratios[k - 1], 1.0f,
                    0.01f)
            << "note_" << k;
        EXPECT_NEAR(hz, CountNoteHz(k), CountNoteHz(k) * 0.01f);
        EXPECT_GT(hz, previous);
        previous = hz;
    }
}

TEST(GameSoundsTest, EverySoundTheGamePlaysExistsAndStaysWithinFullScale) {
    engine::Mixer mixer;
    BuildGameSounds(mixer);
    for (const char* name : {"link", "super_link", "click", "win", "loss"}) {
        const auto* samples = mixer.Samples(name);
        ASSERT_NE(samples, nullptr) << name;
        ASSERT_FALSE(samples->empty()) << name;
        float peak = 0.0f;
        // Takes absolute values so that a negative swing counts too. The bounds rule out a nearly
        // silent clip and one beyond full scale.
        for (float v : *samples) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f) << name;
        EXPECT_LE(peak, 1.0f) << name;
    }
}

}  // namespace
}  // namespace game::scene
