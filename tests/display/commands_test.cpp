/*
 * Runs the screenshot command in this process and reads back the PNG it wrote, then opens the SDL
 * audio device under a driver that fails and one that makes no sound. The picture tests share one
 * path: make a scratch folder, call RunScreenshot, decode the file with stb_image, judge its
 * pixels and remove the folder. The audio tests set SDL_AUDIODRIVER before the device is
 * constructed, because SDL reads it when audio is initialised, and put the old value back
 * afterwards, since the environment belongs to the whole process.
 */
#include "display/display_fixture.h"

#include "app/commands.h"
#include "engine/audio/mixer.h"
#include "engine/log/log.h"
#include "engine/platform/sdl_audio_device.h"

#include <SDL2/SDL.h>

#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

namespace display {
namespace {

// A folder of this run's own: two test runs at once (two checkouts, say) must not clear each
// other's pictures.
std::filesystem::path ScratchDir(const std::string& name) {
    // Builds the path without creating it: with process id 4242 the name "shot" gives "shot-4242"
    // in the temporary directory.
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

TEST(ScreenshotCommandTest, WritesAPictureOfTheAskedSizeThatShowsTheGame) {
    SharedWindow();
    const auto dir = ScratchDir("belt-bistro-screenshot-test");
    std::filesystem::create_directories(dir);
    app::ScreenshotOptions options;
    options.out = (dir / "shot.png").string();
    options.assets = BELT_TEST_ASSETS_DIR;
    options.width = 360;
    options.height = 640;
    options.seconds = 1.0;
    options.level = 1;
    ASSERT_EQ(app::RunScreenshot(options), 0);

    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds, so the steps of 4 below also suit an RGB file;
    // channels receives the file's own count.
    stbi_uc* pixels = stbi_load(options.out.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);
    // Not one flat colour: the board, ingredients and widgets give many.
    std::set<std::uint32_t> colours;
    // A seventh of the 230400 pixels is enough, 32915 samples. As 360 is no multiple of 7, they
    // shift from row to row instead of falling in fixed columns.
    for (int i = 0; i < w * h; i += 7) {
        const stbi_uc* p = pixels + static_cast<std::ptrdiff_t>(i) * 4;
        // Red, green and blue packed into one key: (1, 2, 3) becomes 0x010203.
        colours.insert(static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
        EXPECT_EQ(p[3], 255) << "the picture is opaque";
        // Without the break a transparent picture would report thousands of failures.
        if (p[3] != 255) break;
    }
    EXPECT_GT(colours.size(), 100u);
    stbi_image_free(pixels);
    std::filesystem::remove_all(dir);
}

TEST(ScreenshotCommandTest, EveryStateShowsAPageOfItsOwnWithArtForEveryPicture) {
    SharedWindow();
    const auto dir = ScratchDir("belt-bistro-screenshot-states");
    std::filesystem::create_directories(dir);
    std::vector<std::vector<stbi_uc>> pictures;
    for (const char* state : {"ingame", "home", "endwin", "endlose"}) {
        app::ScreenshotOptions options;
        options.out = (dir / (std::string(state) + ".png")).string();
        options.assets = BELT_TEST_ASSETS_DIR;
        options.width = 180;
        options.height = 320;
        options.seconds = 1.0;
        options.seed = 3;
        options.state = state;
        // googletest allows one stderr capture at a time, so it is ended before the first ASSERT,
        // which could leave the function with the capture still running.
        testing::internal::CaptureStderr();
        const int status = app::RunScreenshot(options);
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_EQ(status, 0) << state << ": " << errors;
        EXPECT_EQ(errors.find("no picture named"), std::string::npos)
            << state << " shows a picture without art: " << errors;
        int w = 0, h = 0, channels = 0;
        stbi_uc* pixels = stbi_load(options.out.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
        // Copied so that stb's buffer can be freed at once while the picture waits for the
        // comparison after the loop.
        pictures.emplace_back(pixels, pixels + static_cast<std::ptrdiff_t>(w) * h * 4);
        stbi_image_free(pixels);
    }
    // Each page looks unlike every other: the two end pages share their backdrop and differ by
    // the stars and the score bar, some 5% of the picture.
    for (std::size_t a = 0; a < pictures.size(); ++a)
        for (std::size_t b = a + 1; b < pictures.size(); ++b) {
            // Counts pixels by their red byte alone, as i steps over whole RGBA pixels. At 180 ×
            // 320 there are 57600 pixels and a fortieth of them is 1440, so two pages must differ
            // in more than 2.5% of the picture, half of the share named above.
            std::size_t differ = 0;
            for (std::size_t i = 0; i < pictures[a].size(); i += 4)
                differ += std::abs(pictures[a][i] - pictures[b][i]) > 16 ? 1u : 0u;
            EXPECT_GT(differ, pictures[a].size() / 4 / 40) << "states " << a << " and " << b;
        }
    std::filesystem::remove_all(dir);
}

TEST(ScreenshotCommandTest, ALevelOutsideTheListIsAnErrorAndWritesNothing) {
    app::ScreenshotOptions options;
    options.out = (ScratchDir("belt-bistro-never") / "never.png").string();
    options.assets = BELT_TEST_ASSETS_DIR;
    options.level = 999;
    EXPECT_EQ(app::RunScreenshot(options), 2);
    EXPECT_FALSE(std::filesystem::exists(options.out));
}

TEST(AudioDeviceTest, WithoutASoundCardItWarnsOnceAndStaysSilent) {
    // An audio driver that does not exist stands for a machine without sound.
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied, because a later setenv may overwrite or move the text getenv points to. From here on
    // the pointer is just compared with null, which tells an unset variable from an empty one.
    const std::string saved = before != nullptr ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> warnings;
    // The sink holds a local vector by reference, so it is taken out before the function returns.
    // That happens after the device is destroyed, so warnings from opening, playing and closing
    // all count towards the one expected.
    engine::log::SetSink([&](engine::log::Level level, std::string_view text) {
        if (level == engine::log::Level::Warning) warnings.emplace_back(text);
    });
    engine::Mixer mixer;
    {
        engine::SdlAudioDevice device(mixer);
        EXPECT_FALSE(device.IsOpen());
        mixer.PlayNamed("anything");  // still fine to play into
    }
    engine::log::SetSink(nullptr);
    if (before != nullptr)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("playing silent"), std::string::npos) << warnings[0];
}

TEST(AudioDeviceTest, TheDummyDriverPullsSamplesFromTheMixer) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before != nullptr ? before : "";
    // SDL's dummy driver needs no hardware: it asks for samples as a real one would and throws
    // them away.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Mixer mixer;
    mixer.AddClip("tone",
                  std::vector<float>(static_cast<std::size_t>(mixer.SampleRate() / 10), 0.5f));
    {
        engine::SdlAudioDevice device(mixer);
        ASSERT_TRUE(device.IsOpen()) << device.Problem();
        mixer.PlayNamed("tone");
        // Without a voice here the wait below would end at once and prove nothing. That wait is
        // 300 rounds of 10 ms, about 3 seconds, and stops early once the voice has ended.
        ASSERT_EQ(mixer.ActiveVoices(), 1u);
        // The device's thread renders the tenth of a second to its end.
        for (int i = 0; i < 300 && mixer.ActiveVoices() > 0; ++i) SDL_Delay(10);
        EXPECT_EQ(mixer.ActiveVoices(), 0u) << "the device never read from the mixer";
        mixer.SetMuted(true);
    }
    if (before != nullptr)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace display
