#include "app/commands.h"
#include "app/game_setup.h"
#include "app/game_view.h"

#include "engine/core/callback.h"
#include "engine/log/log.h"
#include "engine/platform/sdl_events.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "engine/random/random.h"
#include "engine/render/screen.h"
#include "engine/services/analytics.h"
#include "game/flow/level_controller.h"
#include "game/flow/process_state.h"
#include "game/scene/autoplay_bot.h"
#include "game/scene/game_content.h"
#include "game/scene/game_scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>

namespace app {
namespace {
using engine::Callback;

// Counts finished levels, for --levels.
struct LevelEnds {
    int count = 0;
    void OnEnd(game::LevelData*, game::LevelController*) { ++count; }
    LevelEnds() {
        game::LevelController::LevelCleared.Subscribe(Handler());
        game::LevelController::LevelFailed.Subscribe(Handler());
    }
    ~LevelEnds() {
        game::LevelController::LevelCleared.Unsubscribe(Handler());
        game::LevelController::LevelFailed.Unsubscribe(Handler());
    }
    Callback<void(game::LevelData*, game::LevelController*)> Handler() {
        return Callback<void(game::LevelData*, game::LevelController*)>::Bind<&LevelEnds::OnEnd>(this);
    }
};

int PlayHeadless(const PlayOptions& options) {
    AutoplayOptions autoplay;
    autoplay.assets = options.assets;
    autoplay.prefs = options.prefs;
    autoplay.analytics = options.analytics;
    autoplay.seed = options.seed;
    if (options.levels) autoplay.levels = *options.levels;
    return RunAutoplay(autoplay);
}
}  // namespace

int RunPlay(const PlayOptions& options) {
    game::content::AssetDatabase assets;
    game::BlockSetting* belts = LoadPlayableAssets(options.assets, assets);
    if (belts == nullptr) return 2;

    std::unique_ptr<engine::Window> window;
    try {
        engine::WindowOptions wo;
        wo.width = options.width;
        wo.height = options.height;
        wo.fullscreen = options.fullscreen;
        window = std::make_unique<engine::Window>(wo);
    } catch (const std::exception& e) {
        std::cerr << "belt-bistro: " << e.what() << "; playing headless with the autoplay bot instead\n";
        return PlayHeadless(options);
    }

    engine::Prefs::Open(options.prefs.empty() ? engine::Prefs::DefaultPath() : options.prefs);
    const std::string analyticsPath = options.analytics.empty() ? DefaultAnalyticsPath() : options.analytics;
    engine::services::Analytics::SetBackend(std::make_shared<engine::services::JsonLinesAnalytics>(analyticsPath));
    if (options.seed) engine::Random::Seed(*options.seed);
    engine::log::SetSink([](engine::log::Level level, std::string_view text) {
        if (level != engine::log::Level::Info) std::cerr << engine::log::LevelName(level) << ": " << text << "\n";
    });

    int status = 0;
    try {
        game::scene::GameContent content(belts);
        game::scene::GameSceneOptions so;
        engine::Vec2i pixels = window->PixelSize();
        engine::Vec2i ui = GameView::InterfaceSize(pixels);
        so.screenWidth = ui.x;
        so.screenHeight = ui.y;
        game::scene::GameScene scene(assets, content, so);
        GameView view(scene, content.Ingredients());
        engine::SdlEvents events(scene.Input());
        events.SetSizes(engine::Vec2(window->Size()), engine::Vec2(ui));
        std::unique_ptr<game::scene::AutoplayBot> bot;
        if (options.bot) bot = std::make_unique<game::scene::AutoplayBot>(scene);
        LevelEnds ends;
        scene.Start();

        auto last = std::chrono::steady_clock::now();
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

            const auto now = std::chrono::steady_clock::now();
            // A stall (a dragged window, a debugger) must not throw the game forward.
            const float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
            last = now;
            if (bot) bot->Think();
            scene.Scene().Frame(dt);
            if (options.levels && ends.count >= *options.levels) break;
            view.Draw(pixels.x, pixels.y);
            window->Swap();
        }
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        status = 1;
    }
    game::ProcessStateReset::ResetAll();
    engine::services::Analytics::SetBackend(nullptr);
    engine::log::SetSink(nullptr);
    engine::Prefs::Flush();
    engine::Prefs::Close();
    return status;
}

}  // namespace app
