/*
 * Checks what an AudioSource asks of its backend and how long it counts as playing, in a scene
 * whose time is moved by hand. Calls on the source pass through the AudioSystem to a
 * NullAudioBackend, which keeps a record of plays and stops once recording is switched on.
 * IsPlaying follows game time, so a test starts a sound, advances the scene and asks again. The
 * last test leaves the audio system out and shows that this timing works without it.
 */
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {
namespace {

class AudioFixture : public ::testing::Test {
protected:
    // The initialisers build on one another in the order the members are declared: the scene, the
    // backend held by its audio system, the object, then the source on it. Moving a declaration
    // changes that order.
    AudioFixture()
        : backend(*scene.AddSystem<AudioSystem>().BackendAs<NullAudioBackend>()),
          object(scene.CreateObject("counter")),
          source(object.AddComponent<AudioSource>()) {
        // Recording is off until switched on; without this line PlayedClips would stay empty and
        // StopCount zero.
        backend.recording = true;
        scene.Start();
    }
    void Run(float seconds) { scene.Advance(seconds, 50.0f); }

    Scene scene;
    NullAudioBackend& backend;
    GameObject& object;
    AudioSource& source;
    const AudioClip note{"note3", 0.5f};
    const AudioClip chime{"chime", 1.0f};
};

TEST_F(AudioFixture, PlayingLastsForTheClipLengthInGameTime) {
    source.clip = &note;
    source.volume = 0.8f;
    Run(0.2f);
    source.Play();
    ASSERT_EQ(backend.PlayedClips().size(), 1u);
    EXPECT_EQ(backend.PlayedClips()[0].clip, "note3");
    EXPECT_NEAR(backend.PlayedClips()[0].time, 0.2, 1e-6);
    EXPECT_FLOAT_EQ(backend.PlayedClips()[0].volume, 0.8f);
    EXPECT_EQ(backend.PlayedClips()[0].object, "counter");
    EXPECT_FALSE(backend.PlayedClips()[0].oneShot);

    // The clip lasts 0.5 s: at 0.48 s it is still on, and 0.04 s more takes it to 0.52 s, past its
    // end.
    Run(0.48f);
    EXPECT_TRUE(source.IsPlaying());
    Run(0.04f);
    EXPECT_FALSE(source.IsPlaying());

    scene.Time().timeScale = 0.5f;  // game time runs slower: the clip lasts longer in wall time
    source.Play();
    // 0.9 s at half speed is 0.45 s of game time, short of 0.5 s; the next 0.2 s brings it to 0.55
    // s.
    Run(0.9f);
    EXPECT_TRUE(source.IsPlaying());
    Run(0.2f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioFixture, OneShotsOverlapAndStopEndsEverything) {
    source.clip = &note;
    source.Play();
    source.PlayOneShot(chime, 0.5f);
    EXPECT_EQ(backend.CountOf("chime"), 1u);
    EXPECT_TRUE(backend.PlayedClips().back().oneShot);
    EXPECT_FLOAT_EQ(backend.PlayedClips().back().volume, 0.5f);
    Run(0.7f);
    EXPECT_TRUE(source.IsPlaying()) << "the one-shot outlasts the clip";
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    // The clip had run out by itself at 0.5 s without a stop notice, so the one counted comes from
    // Stop.
    EXPECT_EQ(backend.StopCount(), 1u);
    source.Stop();
    EXPECT_EQ(backend.StopCount(), 1u) << "stopping a silent source tells the backend nothing";
}

TEST_F(AudioFixture, DeactivatingTheObjectStopsTheSound) {
    source.PlayOneShot(chime);
    object.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(backend.StopCount(), 1u);
}

TEST_F(AudioFixture, AClipWithoutAValidLengthIsRefusedNamingIt) {
    const AudioClip broken{"broken", -1.0f};
    // NaN compares false with every number, so a plain test for a length below zero would let it
    // through.
    const AudioClip nan{"nan", std::numeric_limits<float>::quiet_NaN()};
    try {
        source.PlayOneShot(broken);
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("\"broken\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("'counter'"), std::string::npos) << e.what();
    }
    EXPECT_THROW(source.PlayOneShot(nan), std::invalid_argument);
    EXPECT_TRUE(backend.PlayedClips().empty());
    EXPECT_FALSE(source.IsPlaying());
}

TEST(SilentBackend, RecordsNothingUnlessATestSwitchesRecordingOn) {
    // Headless runs play thousands of levels on the default backend: its record must not grow.
    Scene scene;
    NullAudioBackend& backend = *scene.AddSystem<AudioSystem>().BackendAs<NullAudioBackend>();
    AudioSource& source = scene.CreateObject("counter").AddComponent<AudioSource>();
    scene.Start();
    const AudioClip note{"note", 0.1f};
    for (int i = 0; i < 1000; ++i) {
        source.PlayOneShot(note);
        source.Stop();
    }
    EXPECT_TRUE(backend.PlayedClips().empty());
    EXPECT_EQ(backend.StopCount(), 0u);

    // Switching on does not bring back the thousand earlier plays: the counts start from here.
    backend.recording = true;
    source.PlayOneShot(note);
    source.Stop();
    EXPECT_EQ(backend.CountOf("note"), 1u);
    EXPECT_EQ(backend.StopCount(), 1u);
}

TEST(AudioWithoutSystem, SourcesPlaySilentlyButStillTrackTime) {
    Scene scene;
    AudioSource& source = scene.CreateObject("s").AddComponent<AudioSource>();
    scene.Start();
    const AudioClip clip{"c", 0.1f};
    source.PlayOneShot(clip);
    EXPECT_TRUE(source.IsPlaying());
    scene.Advance(0.2f);
    EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
}  // namespace engine
