/*
 * Plays the game in a window until the player quits or enough levels have ended, and falls back to
 * headless play when no window can be opened. RunPlay checks the options and loads the assets
 * first, then builds the window, sound and scene in order of dependence, so that locals are
 * destroyed the other way round. Each turn of its loop passes events on, lets the optional bot
 * act, advances the scene, then draws and swaps. LevelEnds hears the level signals raised
 * meanwhile, and its count is what stops the loop under --levels.
 */
#include "app/command_line.h"
#include "app/commands.h"
#include "app/game_setup.h"
#include "app/game_view.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/callback.h"
#include "engine/core/subscription.h"
#include "engine/log/log.h"
#include "engine/platform/sdl_audio_device.h"
#include "engine/platform/sdl_events.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "engine/random/random.h"
#include "engine/render/screen.h"
#include "engine/services/analytics.h"
#include "engine/services/desktop_notification_service.h"
#include "engine/ui/button.h"
#include "game/flow/level_controller.h"
#include "game/flow/process_state.h"
#include "game/scene/autoplay_bot.h"
#include "game/scene/game_content.h"
#include "game/scene/game_scene.h"
#include "game/scene/game_sounds.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>

namespace app {
namespace {
using engine::Callback;

// Counts finished levels (for --levels) and plays the interface's sounds: a click for every
// button, a win or a loss at the end of a level.
struct LevelEnds {
    engine::Mixer& mixer;
    game::scene::GameScene& game;
    // Wins and losses count alike, so a level lost once and then won on the second try adds 2.
    int count = 0;

    void OnCleared(game::LevelData*, game::LevelController*) {
        ++count;
        mixer.PlayNamed("win");
    }
    void OnFailed(game::LevelData*, game::LevelController*) {
        ++count;
        mixer.PlayNamed("loss");
    }
    void OnClick() { mixer.PlayNamed("click", 0.8f); }

    using EndCallback = Callback<void(game::LevelData*, game::LevelController*)>;
    LevelEnds(engine::Mixer& m, game::scene::GameScene& g) : mixer(m), game(g) {
        // The level signals are static members of LevelController, not part of one scene, so a
        // handler must not stay connected after this object is gone.
        subscriptions += game::LevelController::LevelCleared.Connect(
            EndCallback::Bind<&LevelEnds::OnCleared>(this));
        subscriptions += game::LevelController::LevelFailed.Connect(
            EndCallback::Bind<&LevelEnds::OnFailed>(this));
        engine::Button* buttons[] = {&game.InGameRestartButton(), &game.EndRestartButton(),
                                     &game.EndContinueButton(), &game.EndWinHomeButton(),
                                     &game.EndLoseHomeButton()};
        for (engine::Button* button : buttons)
            subscriptions += button->OnClick.Connect(
                Callback<void()>::Bind<&LevelEnds::OnClick>(this));
    }
    // Holds all seven connections, two level signals and five buttons, each bound to `this`.
    // Declared last, it is the first member destroyed.
    engine::Subscriptions subscriptions;
    // A copy would hold handlers still bound to the address of the original, so copying is ruled
    // out.
    LevelEnds(const LevelEnds&) = delete;
    LevelEnds& operator=(const LevelEnds&) = delete;
};

// Hands over only the options that mean something without a window: size, fullscreen, mute and bot
// are dropped.
int PlayHeadless(const PlayOptions& options) {
    AutoplayOptions autoplay;
    autoplay.assets = options.assets;
    autoplay.prefs = options.prefs;
    autoplay.analytics = options.analytics;
    autoplay.seed = options.seed;
    // Without --levels the headless run keeps the default of AutoplayOptions, while the windowed
    // game has no level limit at all.
    if (options.levels) autoplay.levels = *options.levels;
    return RunAutoplay(autoplay);
}
}  // namespace

int RunPlay(const PlayOptions& options) {
    if (!PathGiven(options.prefs, "--prefs") || !PathGiven(options.analytics, "--analytics"))
        return kExitUnusable;
    game::content::AssetDatabase assets;
    game::BlockSetting* belts = LoadPlayableAssets(options.assets, assets);
    if (belts == nullptr) return kExitUnusable;

    // Declared outside the try block so that it outlives the view, which draws into it.
    std::unique_ptr<engine::Window> window;
    try {
        engine::WindowOptions wo;
        wo.width = options.width;
        wo.height = options.height;
        wo.fullscreen = options.fullscreen;
        window = std::make_unique<engine::Window>(wo);
    } catch (const std::exception& e) {
        std::cerr << "belt-bistro: " << e.what()
                  << "; playing headless with the autoplay bot instead\n";
        return PlayHeadless(options);
    }

    // It needs a name: an unnamed temporary would be destroyed at the end of this statement
    // instead of at the end of the function.
    const PlayerServices services(options.prefs, options.analytics, options.seed);
    engine::log::SetSink([](engine::log::Level level, std::string_view text) {
        if (level != engine::log::Level::Info)
            std::cerr << engine::log::LevelName(level) << ": " << text << "\n";
    });

    // The mixer outlives the scene; the device goes before the mixer.
    engine::Mixer mixer;
    game::scene::BuildGameSounds(mixer);
    mixer.SetVolume(0.7f);  // headroom: a count note, a link and a win can overlap
    mixer.SetMuted(options.mute);
    engine::SdlAudioDevice device(mixer);

    int status = 0;
    try {
        game::scene::GameContent content(belts);
        game::scene::GameSceneOptions so;
        engine::Vec2i pixels = window->PixelSize();
        // Two sizes are kept apart from here on: `pixels` is what the view draws at, `ui` is what
        // the scene lays out and takes input in. Both must be worked out again on a resize.
        engine::Vec2i ui = GameView::InterfaceSize(pixels);
        so.screenWidth = ui.x;
        so.screenHeight = ui.y;
        game::scene::GameScene scene(assets, content, so);
        scene.Scene().GetSystem<engine::AudioSystem>()->SetBackend(
            std::make_unique<engine::MixerLink>(mixer));
        GameView view(scene, content.Ingredients());
        engine::SdlEvents events(scene.Input());
        events.SetSizes(engine::Vec2(window->Size()), engine::Vec2(ui));
        std::unique_ptr<game::scene::AutoplayBot> bot;
        if (options.bot) bot = std::make_unique<game::scene::AutoplayBot>(scene);
        LevelEnds ends(mixer, scene);
        // Start comes after the audio backend, the bot and LevelEnds are in place, so that no
        // sound or level signal from the first frames is missed.
        scene.Start();

        auto last = std::chrono::steady_clock::now();
        const auto start = last;
        long frames = 0;
        for (;;) {
            const engine::SdlEvents::Frame input = events.Pump();
            if (input.quit) break;
            if (input.resized) {
                pixels = window->PixelSize();
                ui = GameView::InterfaceSize(pixels);
                scene.Scene().GetSystem<engine::Screen>()->SetSize(ui.x, ui.y);
                events.SetSizes(engine::Vec2(window->Size()), engine::Vec2(ui));
            }
            if (input.focusChanged) scene.Scene().SetFocus(input.focused);
            // Flips the mixer's current state, so after a start with --mute the first toggle turns
            // the sound on.
            if (input.muteToggled) mixer.SetMuted(!mixer.Muted());

            const auto now = std::chrono::steady_clock::now();
            // A stall (a dragged window, a debugger) must not throw the game forward.
            const float dt =
                std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
            // Time cut off by the clamp is dropped, not made up later: a stall of 2.5 s advances
            // the game by 0.1 s, and the next frame is measured from here.
            last = now;
            if (bot) bot->Think();
            scene.Scene().Frame(dt);
            // Tested after Frame so that a level ending in this very frame stops the loop at once.
            // That last frame is neither drawn nor counted in `frames`.
            if (options.levels && ends.count >= *options.levels) break;
            view.Draw(pixels.x, pixels.y);
            window->Swap();
            ++frames;
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << fmt::format(
            "window: {} levels finished, {} frames, {:.1f} fps, {} draw calls a frame ({})\n",
            ends.count, frames, wall > 0.0 ? static_cast<double>(frames) / wall : 0.0,
            view.DrawCalls(), window->RendererName());
    } catch (const std::exception& e) {
        // By now the scene, view and bot have been unwound, while the mixer, audio device and
        // window still exist.
        std::cerr << "error: " << e.what() << "\n";
        status = 1;
    }
    return status;
}

}  // namespace app
