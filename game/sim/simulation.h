#pragma once

#include "game/scene/bot_skill.h"
#include "game/sim/play_test_stats.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {
class LevelData;
namespace content {
class AssetDatabase;
}
}  // namespace game

namespace game::sim {

struct SimulationProgress {
    int levelsDone = 0;
    int levelsTotal = 0;
    int runsDone = 0;
    int runsTotal = 0;
};

struct SimulationOptions {
    // Indexes in the main level list, in the order of the report.
    std::vector<int> levels;
    int runs = 50;
    int jobs = 1;
    std::uint64_t seed = 1;
    scene::BotSkill skill;
    // Called in this process after every run that came back; may be empty.
    std::function<void(const SimulationProgress&)> onProgress;
    // Plays one run in a worker; empty: PlayTest with `skill`. Tests put a fake player here.
    std::function<RunResult(int levelIndex, std::uint64_t seed)> play;
    // Called in the worker before each run; may be empty. Tests make a worker fail here.
    std::function<void(int levelIndex, int run)> beforeRun;
};

// One level's part of a simulation.
struct LevelReport {
    int index = -1;
    std::string name;
    std::string file;             // the level file, relative to the assets folder
    std::string difficulty;       // "Easy", "Medium", "Hard" or empty when the level does not say
    int moves = 0;                // the level's move budget
    std::vector<RunResult> runs;  // by run number
    LevelFigures figures;
    // The game's warnings and errors over the runs ("warning: <text>"), with their counts.
    std::map<std::string, int> logLines;
    // Why some of its runs did not come back (a worker died, the game played another level);
    // empty when every run did. A level with a failure has no figures.
    std::vector<std::string> failures;
};

// Plays every chosen level `runs` times in `jobs` worker processes. The reports are in the
// order of `options.levels` and do not depend on `jobs`: every run has its own seed (RunSeed)
// and a fresh start. Throws std::system_error when no worker can be started.
std::vector<LevelReport> Simulate(content::AssetDatabase& assets, const SimulationOptions& options);

// The level's difficulty: its "difficulty" field when its file has one, otherwise the end of its
// name after the last "_" when that is Easy, Medium or Hard (any case); empty otherwise.
std::string DifficultyOf(const LevelData& level);

}  // namespace game::sim
