/*
 * Plays the game without a window, driven by a bot, and reports what came of it. RunAutoplay
 * checks the paths, loads the assets, opens the process-wide services, then builds a scene and
 * lets the bot either browse from Home or play a number of levels. Results go to stdout as text or
 * JSON lines, while log lines and errors go to stderr, so stdout can be parsed on its own. The
 * scene has to be gone before the services close, and a run that got as far as a scene prints its
 * summary before its exit status is settled.
 */
#include "app/commands.h"

#include "app/command_line.h"
#include "app/game_setup.h"

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/random/random.h"
#include "engine/services/analytics.h"
#include "engine/services/desktop_notification_service.h"
#include "game/content/asset_database.h"
#include "game/flow/level_data.h"
#include "game/flow/level_loader.h"
#include "game/flow/process_state.h"
#include "game/scene/autoplay_bot.h"
#include "game/scene/game_content.h"
#include "game/scene/game_scene.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>

namespace app {

// Derived from the default preferences path alone, so giving another --prefs does not move the
// analytics file along with it.
std::string DefaultAnalyticsPath() {
    const std::filesystem::path prefs = engine::Prefs::DefaultPath();
    return (prefs.parent_path() / "analytics.jsonl").string();
}

namespace {
// One line per step of a browse: "browse: <step>", or {"step": "<step>"} with --json.
void PrintBrowse(const game::scene::AutoplayBot::BrowseReport& report, bool json) {
    for (const std::string& step : report.steps) {
        if (json)
            std::cout << nlohmann::ordered_json{{"step", step}}.dump() << "\n";
        else
            std::cout << "browse: " << step << "\n";
    }
    std::cout.flush();
}
}  // namespace

int RunAutoplay(const AutoplayOptions& options) {
    // --assets is checked by LoadPlayableAssets, so an empty path for any of the three ends the
    // run before a service is opened.
    if (!PathGiven(options.prefs, "--prefs") || !PathGiven(options.analytics, "--analytics"))
        return kExitUnusable;
    game::content::AssetDatabase assets;
    game::BlockSetting* belts = LoadPlayableAssets(options.assets, assets);
    if (belts == nullptr) return kExitUnusable;
    const std::string dir = options.assets.value_or(DefaultAssetsDir());

    // Info lines (level loads) would interleave with the results on a terminal; keep warnings.
    // A line repeated frame after frame (an ingredient cap reached) is shown once with a count.
    std::string lastLine;
    // Counts only the copies held back: five equal lines print one and leave 4 here.
    int repeats = 0;
    const auto flushRepeats = [&] {
        if (repeats > 0) std::cerr << "(the line above " << repeats << " more times)\n";
        repeats = 0;
    };
    // Declared after lastLine, repeats and flushRepeats, which the sink captures by reference: an
    // exception destroys the services first, and their destructor clears the sink while those are
    // still alive.
    std::optional<PlayerServices> services;
    services.emplace(options.prefs, options.analytics, options.seed);
    engine::log::SetSink([&](engine::log::Level level, std::string_view text) {
        if (level == engine::log::Level::Info) return;
        std::string line = fmt::format("{}: {}", engine::log::LevelName(level), text);
        if (line == lastLine) {
            ++repeats;
            return;
        }
        // A different line first settles the count of the previous one, so the count stands
        // directly below the line it speaks of.
        flushRepeats();
        std::cerr << line << "\n";
        lastLine = std::move(line);
    });

    int played = 0;
    int won = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    auto outcome = game::scene::AutoplayBot::Outcome::Played;
    bool startFailed = false;
    std::optional<game::scene::AutoplayBot::BrowseReport> browse;
    {
        // This block ends the bot, the scene and its content before services.reset(), so they are
        // torn down with the preferences, the analytics and the log sink still in place.
        game::scene::GameContent content(belts);
        game::scene::GameSceneOptions sceneOptions;
        if (options.browse) sceneOptions.initialGameState = game::GameState::Home;
        game::scene::GameScene scene(assets, content, sceneOptions);
        game::scene::AutoplayBot bot(scene);
        scene.Start();
        // The first level failed to start (its error is logged): waiting for it to end would only
        // run out the bot's time limit.
        const game::LevelLoader* loader = game::LevelLoader::Instance();
        if (options.browse) {
            browse = bot.Browse();
            PrintBrowse(*browse, options.json);
            // A negative index means no level was played while browsing, so played stays 0.
            played = browse->played.index >= 0 ? 1 : 0;
            won = browse->played.won ? 1 : 0;
        } else if (loader == nullptr || loader->CurrentLevelData() == nullptr) {
            startFailed = true;
        } else {
            outcome = bot.Play(options.levels, [&](const game::scene::LevelResult& r) {
            ++played;
            won += r.won ? 1 : 0;
            if (options.json) {
                // Seconds are rounded to two decimals: 12.3456 becomes 1235 / 100 = 12.35.
                nlohmann::ordered_json line = {{"level", r.index},
                                               {"name", r.name},
                                               {"result", r.won ? "won" : "lost"},
                                               {"moves_left", r.movesLeft},
                                               {"links", r.links},
                                               {"game_seconds", std::round(r.gameSeconds * 100.0) / 100.0}};
                std::cout << line.dump() << "\n";
            } else {
                std::cout << fmt::format("level {} {} {} moves_left={} links={} game_seconds={:.2f}\n", r.index,
                                         r.name, r.won ? "won" : "lost", r.movesLeft, r.links, r.gameSeconds);
            }
            // Each result is pushed out at once, so a reader on a pipe can follow a long run.
            std::cout.flush();
            });
        }
        // The bot leaves the game as a player does, so the reminders of that moment are scheduled.
        scene.Scene().SetFocus(false);
    }
    services.reset();
    flushRepeats();
    // Covers building the scene and closing the services, but not loading the assets.
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (options.json) {
        nlohmann::ordered_json summary = {
            {"played", played}, {"won", won}, {"lost", played - won}, {"wall_seconds", std::round(wall * 1000.0) / 1000.0}};
        std::cout << summary.dump() << "\n";
    } else {
        std::cout << fmt::format("played {} won {} lost {} wall_seconds={:.3f}\n", played, won, played - won, wall);
    }
    if (startFailed) {
        std::cerr << "error: the first level of " << dir << " could not be started\n";
        return kExitUnusable;
    }
    if (browse && !browse->Completed()) {
        std::cerr << "error: browsing stopped: " << browse->failure << "\n";
        return 1;
    }
    // Running out of levels is no failure: the note is printed and the status stays kExitOk.
    if (outcome == game::scene::AutoplayBot::Outcome::ListEnded)
        std::cerr << "note: the last level of the list is won; no level follows it\n";
    if (outcome == game::scene::AutoplayBot::Outcome::Stalled) {
        std::cerr << "error: a level did not end within the bot's time limit\n";
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace app
