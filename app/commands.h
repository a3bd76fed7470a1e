#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace app {

// The assets folder to use when none is given: the installed one next to the executable if
// there is one, otherwise the checkout's assets/.
std::string DefaultAssetsDir();

// Path options: nullopt takes the default; "" is refused (exit status 2).
struct CheckLevelsOptions {
    std::optional<std::string> assets;
};
// Exit status: 0 when every level loaded, 1 when any failed, 2 when the folder is unusable.
int RunCheckLevels(const CheckLevelsOptions& options);

struct AutoplayOptions {
    std::optional<std::string> assets;
    std::optional<std::string> prefs;
    std::optional<std::string> analytics;
    int levels = 10;
    std::optional<std::uint64_t> seed;
    bool json = false;
    // From Home: the level list, one level picked from it, the home pages and the information.
    bool browse = false;
};
// The game played headless by a bot through the touch input. Exit status 0 when it ran, 1 when
// a level stalled (or a browse could not be finished), 2 on unusable assets.
int RunAutoplay(const AutoplayOptions& options);
std::string DefaultAnalyticsPath();

struct GenerateLevelsOptions {
    std::optional<std::string> assets;
    std::string flow;  // empty: the only flow of the folder
    std::optional<std::uint64_t> seed;
    bool dryRun = false;
};
// Rewrites the levels of a procedural level flow. Exit status 0 when every level was rewritten,
// 1 when the run stopped at a level or a file could not be written, 2 on unusable assets.
int RunGenerateLevels(const GenerateLevelsOptions& options);

struct NotificationsOptions {
    std::optional<std::string> prefs;
};
// Lists the reminders still to come that the game scheduled in the preferences file, soonest
// first, one line each: "<due time, UTC, ISO 8601>\t<title>\t<body>". Exit status 0 when the
// file was read (a missing file has none), 2 when it cannot be opened.
int RunNotifications(const NotificationsOptions& options);

}  // namespace app

namespace app {

struct ScreenshotOptions {
    std::string out;
    std::optional<std::string> assets;
    std::optional<int> level;  // index in the level list, as autoplay prints it
    double seconds = 2.0;
    bool bot = false;
    std::optional<std::uint64_t> seed;
    int width = 540;
    int height = 960;
    // The page shown: "ingame" (a level being played), "home", "endwin" or "endlose".
    std::string state = "ingame";
};
// Loads a level, plays `seconds` of game time, draws one frame off screen and writes it as a PNG.
// Exit status 0 when written, 1 when no display or no file could be had, 2 on unusable assets.
int RunScreenshot(const ScreenshotOptions& options);

struct PlayOptions {
    std::optional<std::string> assets;
    std::optional<std::string> prefs;
    std::optional<std::string> analytics;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool mute = false;
    bool bot = false;
    std::optional<std::uint64_t> seed;
    std::optional<int> levels;  // ends the run after that many levels
};
// Opens the window and plays. Without a display it says so on stderr and plays headless with the
// autoplay bot instead (the default 10 levels unless `levels` is given). Exit status 0 when the
// window was closed or the run ended, 2 on unusable assets.
int RunPlay(const PlayOptions& options);
struct SimulateOptions {
    std::optional<std::string> assets;
    std::string levels = "all";  // comma-separated names or list indexes, or "all"
    int runs = 50;
    int jobs = 0;  // 0: one worker per core
    std::uint64_t seed = 1;
    bool json = false;
    std::string plot;  // an SVG file to write; empty: none
    std::string skill = "careful";
    // Tests only: called in the worker before each run with the level's index.
    std::function<void(int)> beforeRunForTests;
};
// Plays levels many times with the bot in worker processes and reports how hard they are.
// Exit status 0 when every run came back, 1 when a worker failed or the plot could not be
// written, 2 on unusable assets or bad arguments.
int RunSimulate(const SimulateOptions& options);

}  // namespace app
