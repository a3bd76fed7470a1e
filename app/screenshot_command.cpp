/*
 * Renders one picture of the game to a PNG without showing a window. RunScreenshot sets up
 * throwaway preferences, builds the scene in the wanted state and steps it at a fixed 60 frames a
 * game second, so the result does not hang on how fast the machine is. For an end page
 * ReachEndPage first plays or forces the level to its end. The view is then drawn into an
 * offscreen target, read back and written. The process-wide state is reset only after the scene is
 * gone.
 */
#include "app/commands.h"
#include "app/game_setup.h"
#include "app/game_view.h"

#include "engine/log/log.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "engine/random/random.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/process_state.h"
#include "game/scene/autoplay_bot.h"
#include "game/scene/game_content.h"
#include "game/scene/game_scene.h"

#include <fmt/format.h>

#include <cmath>
#include <iostream>
#include <memory>

namespace app {

namespace {
// Game time per step, not real time: nothing waits between steps.
constexpr float kFrame = 1.0f / 60.0f;
// How long the way to an end page may take: the bot's limit for one level.
constexpr double kEndPageLimitSeconds = 900.0;

// Brings the game to the end page `page` the way it gets there: a win by the bot's play (it
// restarts a level it loses), a loss by ending the level before its recipe is done, as running
// out of moves does. False when the page did not show within the limit.
bool ReachEndPage(game::scene::GameScene& scene, game::scene::AutoplayBot* bot,
                  game::GameState page) {
    // 900 s at 60 frames a second gives 54000 steps.
    const int limit = static_cast<int>(kEndPageLimitSeconds * 60.0);
    // Keeps the loss from being forced twice while the game is still on its way to the end page.
    bool ended = false;
    for (int i = 0; i < limit; ++i) {
        const game::GameState now = game::GameManager::CurrentState();
        if (now == page) return true;
        // Only the way to a win uses the bot. For a loss it stays idle even when one was passed
        // in, so it cannot finish the level first.
        if (page == game::GameState::EndWin) {
            if (bot != nullptr) bot->Think();
        } else if (!ended && now == game::GameState::InGame && i >= 60 &&
                   !game::LevelController::EndLevel.Empty()) {
            // Reached from step 60 on, one game second after the start, and only once the level is
            // in play and something listens to the signal.
            game::LevelController::EndLevel.Invoke();
            ended = true;
        }
        scene.Scene().Frame(kFrame);
    }
    return false;
}
}  // namespace

int RunScreenshot(const ScreenshotOptions& options) {
    game::content::AssetDatabase assets;
    game::BlockSetting* belts = LoadPlayableAssets(options.assets, assets);
    if (belts == nullptr) return 2;
    // Indexes start at 0: with 12 levels, 0 to 11 pass and 12 is refused.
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
        // The window is needed only for rendering. The picture comes from an offscreen target, and
        // Swap is not called here.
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
        // Both keys get the same index, and they must be written after OpenInMemory and before the
        // scene is built and started.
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
        // The block ends the life of the scene, view and bot before the resets below it, which
        // would otherwise pull state from under them.
        game::scene::GameContent content(belts);
        game::scene::GameSceneOptions so;
        const engine::Vec2i ui = GameView::InterfaceSize({options.width, options.height});
        so.screenWidth = ui.x;
        so.screenHeight = ui.y;
        const bool endWin = options.state == "endwin";
        const bool endLose = options.state == "endlose";
        // Any state other than "home" keeps the default first state. The end pages are reached by
        // playing on from there.
        if (options.state == "home") so.initialGameState = game::GameState::Home;
        game::scene::GameScene scene(assets, content, so);
        GameView view(scene, content.Ingredients());
        std::unique_ptr<game::scene::AutoplayBot> bot;
        // A win needs the bot even when --bot was not given. For "endlose" without --bot the
        // pointer stays null, which ReachEndPage allows.
        if (options.bot || endWin) bot = std::make_unique<game::scene::AutoplayBot>(scene);
        scene.Start();
        if ((endWin || endLose) &&
            !ReachEndPage(scene, bot.get(),
                          endWin ? game::GameState::EndWin : game::GameState::EndLose)) {
            std::cerr << "error: the " << options.state << " page did not show within "
                      << kEndPageLimitSeconds << " game seconds\n";
            status = 1;
        }
        // On an end page the bot would tap its buttons: the page's own animation plays alone.
        if (endWin || endLose) bot.reset();
        // Rounds to the nearest frame: 1.5 s gives 90 and 2.51 s gives 151. With 0 s the scene is
        // drawn as it stands after Start or on reaching the end page.
        const int frames = static_cast<int>(std::lround(options.seconds * 60.0));
        for (int i = 0; i < frames && status == 0; ++i) {
            if (bot) bot->Think();
            scene.Scene().Frame(kFrame);
        }
        if (status == 0) {
            try {
                engine::OffscreenTarget target(options.width, options.height);
                target.Bind();
                view.Draw(options.width, options.height);
                // Reads back what was just drawn, so it has to run while the target is still
                // bound, before BindScreen.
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
    }
    // Clears what the game keeps outside the scene, so that a later command in the same process
    // does not start from this run's state.
    game::ProcessStateReset::ResetAll();
    engine::log::SetSink(nullptr);
    engine::Prefs::Close();
    return status;
}

}  // namespace app
