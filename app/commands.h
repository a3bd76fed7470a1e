#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace app {

// The assets folder to use when none is given: the installed one next to the executable if
// there is one, otherwise the checkout's assets/.
std::string DefaultAssetsDir();

struct CheckLevelsOptions {
    std::string assets;
};
// Exit status: 0 when every level loaded, 1 when any failed, 2 when the folder is unusable.
int RunCheckLevels(const CheckLevelsOptions& options);

struct AutoplayOptions {
    std::string assets;
    std::string prefs;
    std::string analytics;
    int levels = 10;
    std::optional<std::uint64_t> seed;
    bool json = false;
};
// The game played headless by a bot through the touch input. Exit status 0 when it ran, 1 when
// a level stalled, 2 on unusable assets.
int RunAutoplay(const AutoplayOptions& options);
std::string DefaultAnalyticsPath();

struct GenerateLevelsOptions {
    std::string assets;
    std::string flow;  // empty: the only flow of the folder
    std::optional<std::uint64_t> seed;
    bool dryRun = false;
};
// Rewrites the levels of a procedural level flow. Exit status 0 when every level was rewritten,
// 1 when the run stopped at a level or a file could not be written, 2 on unusable assets.
int RunGenerateLevels(const GenerateLevelsOptions& options);

struct SimulateOptions {
    std::string assets;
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
