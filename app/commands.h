#pragma once

#include <cstdint>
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
    // From Home: the level list, one level picked from it, the home pages and the information.
    bool browse = false;
};
// The game played headless by a bot through the touch input. Exit status 0 when it ran, 1 when
// a level stalled (or a browse could not be finished), 2 on unusable assets.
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

}  // namespace app
