#include "app/commands.h"
#include "app/game_setup.h"
#include "app/game_view.h"

#include "engine/log/log.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "engine/random/random.h"
#include "game/flow/process_state.h"
#include "game/scene/autoplay_bot.h"
#include "game/scene/game_content.h"
#include "game/scene/game_scene.h"

#include <fmt/format.h>

#include <cmath>
#include <iostream>
#include <memory>

namespace app {

int RunScreenshot(const ScreenshotOptions& options) {
    game::content::AssetDatabase assets;
    game::BlockSetting* belts = LoadPlayableAssets(options.assets, assets);
    if (belts == nullptr) return 2;
    if (options.level && (*options.level < 0 || *options.level >= assets.MainLevels().Count())) {
        std::cerr << "error: --level " << *options.level << " is not in the level list (0 to "
                  << assets.MainLevels().Count() - 1 << ")\n";
        return 2;
    }
    std::unique_ptr<engine::Window> window;
    try {
        engine::WindowOptions wo;
        wo.width = options.width;
        wo.height = options.height;
        wo.hidden = true;
        wo.vsync = false;
        window = std::make_unique<engine::Window>(wo);
    } catch (const std::exception& e) {
        std::cerr << "error: screenshot needs a display (run it under xvfb-run): " << e.what()
                  << "\n";
        return 1;
    }

    // A screenshot never touches the player's preferences or analytics.
    engine::Prefs::OpenInMemory();
    if (options.level) {
        engine::Prefs::SetInt("LastLoadedLevelIndex", *options.level);
        engine::Prefs::SetInt("GlobalLevelIndex", *options.level);
    }
    if (options.seed) engine::Random::Seed(*options.seed);
    engine::log::SetSink([](engine::log::Level level, std::string_view text) {
        if (level != engine::log::Level::Info)
            std::cerr << engine::log::LevelName(level) << ": " << text << "\n";
    });

    int status = 0;
    {
        game::scene::GameContent content(belts);
        game::scene::GameSceneOptions so;
        const engine::Vec2i ui = GameView::InterfaceSize({options.width, options.height});
        so.screenWidth = ui.x;
        so.screenHeight = ui.y;
        game::scene::GameScene scene(assets, content, so);
        GameView view(scene, content.Ingredients());
        std::unique_ptr<game::scene::AutoplayBot> bot;
        if (options.bot) bot = std::make_unique<game::scene::AutoplayBot>(scene);
        scene.Start();
        const int frames = static_cast<int>(std::lround(options.seconds * 60.0));
        for (int i = 0; i < frames; ++i) {
            if (bot) bot->Think();
            scene.Scene().Frame(1.0f / 60.0f);
        }
        try {
            engine::OffscreenTarget target(options.width, options.height);
            target.Bind();
            view.Draw(options.width, options.height);
            const auto pixels = engine::Window::ReadPixels(options.width, options.height);
            engine::OffscreenTarget::BindScreen();
            if (!engine::WritePng(options.out, options.width, options.height, pixels)) {
                std::cerr << "error: cannot write " << options.out << "\n";
                status = 1;
            } else {
                std::cout << fmt::format("wrote {} ({}x{}, {} draw calls, {})\n", options.out,
                                         options.width, options.height, view.DrawCalls(),
                                         window->RendererName());
            }
        } catch (const std::exception& e) {
            std::cerr << "error: " << e.what() << "\n";
            status = 1;
        }
    }
    game::ProcessStateReset::ResetAll();
    engine::log::SetSink(nullptr);
    engine::Prefs::Close();
    return status;
}

}  // namespace app
