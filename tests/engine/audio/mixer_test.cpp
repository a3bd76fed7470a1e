/*
 * Checks the samples a Mixer produces for sources in a scene and for clips started by name.
 * AudioSource calls travel through the AudioSystem and a MixerLink to the mixer, which adds its
 * active voices together whenever a test calls Render. A render also moves the voices forward by
 * the samples it asks for, so successive calls hear successive parts of a clip. The clips are
 * constant levels, which lets a single sample tell which voices are sounding.
 */
#include "engine/audio/mixer.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace engine {
namespace {

// A scene whose sources play through a mixer, rendered by hand as the audio device would.
class MixerFixture : public ::testing::Test {
protected:
    // The mixer is declared before the scene, so it is destroyed after it: the link inside the
    // scene's audio system refers to the mixer and must not outlive it.
    MixerFixture()
        : source(scene.CreateObject("a").AddComponent<AudioSource>()),
          other(scene.CreateObject("b").AddComponent<AudioSource>()) {
        scene.AddSystem<AudioSystem>(std::make_unique<MixerLink>(mixer));
        mixer.AddClip("loud", std::vector<float>(100, 0.8f));
        mixer.AddClip("short", std::vector<float>(10, 0.25f));
        mixer.AddClip("long", std::vector<float>(1000, 0.1f));
        scene.Start();
    }
    // The 16-bit overload is where the sum has to fit an integer sample; the float one shows the
    // levels directly.
    std::vector<std::int16_t> Render16(std::size_t n) {
        std::vector<std::int16_t> out(n);
        mixer.Render(out.data(), n);
        return out;
    }
    std::vector<float> Render(std::size_t n) {
        std::vector<float> out(n);
        mixer.Render(out.data(), n);
        return out;
    }

    Mixer mixer;
    Scene scene;
    AudioSource& source;
    AudioSource& other;
    const AudioClip loud{"loud", 0.01f};
    const AudioClip shortClip{"short", 0.01f};
    const AudioClip longClip{"long", 0.1f};
};

TEST_F(MixerFixture, OverlappingOneShotsAddUpAndClipAtFullScaleWithoutWrapping) {
    source.PlayOneShot(shortClip);
    source.PlayOneShot(shortClip);
    const auto sum = Render(20);
    EXPECT_FLOAT_EQ(sum[0], 0.5f);
    EXPECT_FLOAT_EQ(sum[9], 0.5f);
    EXPECT_FLOAT_EQ(sum[10], 0.0f) << "both ended after their ten samples";

    // 0.8 + 0.8 is past full scale: held at the top, never turned round to a negative sample.
    source.PlayOneShot(loud);
    other.PlayOneShot(loud);
    // The sum of 1.6 would scale to about 52427, which wraps to about -13109 in 16 bits. A hundred
    // samples are also the clip's whole length, so both voices are done afterwards.
    const auto clipped = Render16(100);
    for (std::int16_t s : clipped) ASSERT_EQ(s, 32767);
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

TEST_F(MixerFixture, PlayReplacesTheSourcesClipWhileOneShotsGoOn) {
    source.clip = &longClip;
    source.Play();
    source.PlayOneShot(shortClip);
    source.Play();  // starts the long clip again: one copy of it, not two
    // Two copies of the long clip would give 0.45 here instead of 0.35.
    EXPECT_FLOAT_EQ(Render(1)[0], 0.1f + 0.25f);
    other.clip = &longClip;
    other.Play();  // another source's clip adds to it
    EXPECT_FLOAT_EQ(Render(1)[0], 0.1f + 0.25f + 0.1f);
    source.Stop();
    EXPECT_FLOAT_EQ(Render(1)[0], 0.1f) << "Stop ends everything of that source, its one-shots too";
}

TEST_F(MixerFixture, MutedOutputIsSilenceAndUnmutingDoesNotReplayWhatPlayedMeanwhile) {
    mixer.SetMuted(true);
    source.PlayOneShot(shortClip);
    // Muted rendering still uses the voices up: twenty samples run past the ten of the clip, so
    // nothing is left when the sound comes back.
    for (float s : Render(20)) ASSERT_EQ(s, 0.0f);
    mixer.SetMuted(false);
    for (float s : Render(20)) ASSERT_EQ(s, 0.0f);
    source.PlayOneShot(shortClip);
    EXPECT_FLOAT_EQ(Render(1)[0], 0.25f);
}

TEST_F(MixerFixture, UnknownClipsAreSilentAndTheVoiceCountIsCapped) {
    const AudioClip missing{"missing", 1.0f};
    source.PlayOneShot(missing);
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
    // Nothing is rendered between the calls, so no voice ends and frees its place; the five beyond
    // the cap are not added.
    for (std::size_t i = 0; i < Mixer::kMaxVoices + 5; ++i) mixer.PlayNamed("long", 0.01f);
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kMaxVoices);
}

TEST_F(MixerFixture, DeactivatingASourceStopsItsSound) {
    source.clip = &longClip;
    source.Play();
    source.Object().SetActive(false);
    EXPECT_EQ(Render(1)[0], 0.0f);
}

}  // namespace
}  // namespace engine
