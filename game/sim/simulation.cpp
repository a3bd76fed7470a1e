/*
 * Measures levels by playing each many times in forked worker processes and gathers the outcomes
 * into one report per level. Simulate fills in the reports' fixed fields, cuts the runs into tasks
 * and gives them to WorkerPool::Run. The work function runs in a worker and answers through text
 * messages: EncodeRun writes a run's result, and the callbacks in the parent read it back with
 * DecodeRun. Results are held per task until the task is done, then stored by run number, so the
 * order in which workers finish does not show in the reports.
 */
#include "game/sim/simulation.h"

#include "engine/log/log.h"
#include "game/content/asset_database.h"
#include "game/flow/level_data.h"
#include "game/sim/play_test.h"
#include "game/sim/worker_pool.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <memory>

namespace game::sim {

namespace {

std::string CanonicalDifficulty(std::string_view text) {
    static constexpr std::array<const char*, 3> kNames = {"Easy", "Medium", "Hard"};
    for (const char* name : kNames) {
        const std::string_view n(name);
        // The sizes must be equal first: std::equal with three iterators reads as many characters
        // of the name as the text has.
        if (text.size() == n.size() &&
            std::equal(text.begin(), text.end(), n.begin(), [](char a, char b) {
                // tolower is undefined for a negative char, which a byte above 127 can be.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return name;
    }
    return {};
}

std::string RelativeFile(const content::AssetDatabase& assets, const LevelData& level) {
    const std::filesystem::path file(level.SourceFile());
    if (file.empty()) return {};
    std::error_code ec;
    const std::filesystem::path rel = std::filesystem::relative(file, assets.AssetDir(), ec);
    // Keeps the path as the level gave it when no relative one can be made; generic_string writes
    // forward slashes on every platform.
    return (ec || rel.empty() ? file : rel).generic_string();
}

// A share of one level's runs, played by one worker at a time.
struct Task {
    std::size_t level;  // position in the report
    int begin;
    int end;
};

// How many runs a task holds: some 16 tasks per worker, so that the workers finish within a few
// runs of each other even when the levels take very different times. A task costs a message
// each way, next to a tenth of a second or more for a run.
int RunsPerTask(int levels, int runs, int jobs) {
    // Both divisions round up. For 10 levels of 50 runs and 4 jobs, (64 + 9) / 10 gives 7 tasks
    // per level and (50 + 6) / 7 gives 8 runs per task, the last one holding 2. The clamp needs
    // runs to be at least 1, which Simulate sees to.
    const int perLevel = std::clamp((16 * jobs + levels - 1) / std::max(levels, 1), 1, runs);
    return (runs + perLevel - 1) / perLevel;
}

std::string EncodeRun(int run, const RunResult& r) {
    // fmt writes a double in the shortest form that reads back as the same value, so gameSeconds
    // survives the pipe unchanged.
    return fmt::format("r {} {} {} {} {} {} {}", run, r.won ? 1 : 0, r.stalled ? 1 : 0, r.movesLeft,
                       r.links, r.linkedIngredients, r.gameSeconds);
}

// Reads the fields written by EncodeRun after its "r "; false when the text is not one.
bool DecodeRun(std::string_view text, int& run, RunResult& r) {
    const char* p = text.data();
    const char* end = text.data() + text.size();
    // Reads one field and moves p past it; from_chars does not skip leading spaces itself.
    const auto next = [&](auto& value) {
        while (p < end && *p == ' ') ++p;
        const auto got = std::from_chars(p, end, value);
        if (got.ec != std::errc()) return false;
        p = got.ptr;
        return true;
    };
    int won = 0;
    int stalled = 0;
    if (!(next(run) && next(won) && next(stalled) && next(r.movesLeft) && next(r.links) &&
          next(r.linkedIngredients) && next(r.gameSeconds)))
        return false;
    r.won = won != 0;
    r.stalled = stalled != 0;
    return p == end;
}

}  // namespace

std::string DifficultyOf(const LevelData& level) {
    if (!level.SourceFile().empty()) {
        try {
            const toml::table table = toml::parse_file(level.SourceFile());
            if (const auto field = table["difficulty"].value<std::string>()) {
                if (std::string name = CanonicalDifficulty(*field); !name.empty()) return name;
            }
        } catch (const toml::parse_error&) {
            // The loader has read this file; should it have changed since, fall back on the name.
        }
    }
    const std::string& name = level.Name();
    const std::size_t cut = name.rfind('_');
    // For "soup_2_hard" the cut is at the last underscore, and "hard" becomes "Hard".
    return cut == std::string::npos ? std::string()
                                    : CanonicalDifficulty(std::string_view(name).substr(cut + 1));
}

std::vector<LevelReport> Simulate(content::AssetDatabase& assets,
                                  const SimulationOptions& options) {
    const int runs = std::max(options.runs, 1);
    std::vector<LevelReport> reports;
    for (int index : options.levels) {
        const LevelData* level = assets.MainLevels().GetLevelData(index);
        if (level == nullptr)
            throw std::invalid_argument(
                fmt::format("no level at index {} of the level list", index));
        LevelReport& r = reports.emplace_back();
        r.index = index;
        r.name = level->Name();
        r.file = RelativeFile(assets, *level);
        r.difficulty = DifficultyOf(*level);
        r.moves = level->GameMoves();
        // Sized up front so that a result can be stored at its run number in any order.
        r.runs.resize(static_cast<std::size_t>(runs));
    }

    std::vector<Task> tasks;
    const int perTask = RunsPerTask(static_cast<int>(reports.size()), runs, options.jobs);
    for (std::size_t l = 0; l < reports.size(); ++l)
        for (int begin = 0; begin < runs; begin += perTask)
            tasks.push_back({l, begin, std::min(runs, begin + perTask)});

    // What a worker keeps between its tasks; each worker has its own copy of this frame.
    struct WorkerState {
        std::unique_ptr<PlayTest> test;
        std::map<std::string, int> logLines;
        bool sinkSet = false;
    } worker;
    // Runs in the worker after the fork, where the captured variables are the worker's own copies:
    // changes to them never reach the parent, and only what goes through send does.
    const WorkerPool::Work work = [&](int t, const WorkerPool::Send& send) {
        if (!worker.sinkSet) {
            engine::log::SetSink([&worker](engine::log::Level level, std::string_view text) {
                // Info lines are dropped; the others are counted by their whole text, so a
                // repeated warning takes one entry.
                if (level != engine::log::Level::Info)
                    ++worker.logLines[fmt::format("{}: {}", engine::log::LevelName(level), text)];
            });
            worker.sinkSet = true;
        }
        const Task& task = tasks[static_cast<std::size_t>(t)];
        const int levelIndex = reports[task.level].index;
        // Made on the worker's first task and kept for its later ones, so the parent never builds
        // one.
        if (!options.play && !worker.test)
            worker.test = std::make_unique<PlayTest>(assets, options.skill);
        for (int run = task.begin; run < task.end; ++run) {
            const std::uint64_t seed = RunSeed(options.seed, levelIndex, run);
            if (options.beforeRun) options.beforeRun(levelIndex, run);
            const RunResult result =
                options.play ? options.play(levelIndex, seed) : worker.test->Play(levelIndex, seed);
            send(EncodeRun(run, result));
        }
        for (const auto& [text, count] : worker.logLines) send(fmt::format("l {} {}", count, text));
        // The next task of this worker may belong to another level, so its counts must start from
        // zero.
        worker.logLines.clear();
    };

    SimulationProgress progress;
    progress.levelsTotal = static_cast<int>(reports.size());
    progress.runsTotal = runs * progress.levelsTotal;
    std::vector<int> tasksLeft(reports.size(), 0);
    for (const Task& task : tasks) ++tasksLeft[task.level];
    const auto taskEnded = [&](int t) {
        if (--tasksLeft[tasks[static_cast<std::size_t>(t)].level] == 0) ++progress.levelsDone;
        if (options.onProgress) options.onProgress(progress);
    };
    // Messages of a task that fails are dropped: its runs count only once the task has finished.
    std::vector<std::vector<std::pair<int, RunResult>>> pending(tasks.size());
    std::vector<std::map<std::string, int>> pendingLogs(tasks.size());
    // By the first run of the task, so that they read in run order.
    std::vector<std::vector<std::pair<int, std::string>>> failures(reports.size());
    WorkerPool::Events events;
    events.onMessage = [&](int t, std::string_view message) {
        const std::size_t ti = static_cast<std::size_t>(t);
        if (message.starts_with("r ")) {
            int run = -1;
            RunResult result;
            // A result is taken only for a run that belongs to the task, so onDone can use the
            // number as an index without another check.
            if (DecodeRun(message.substr(2), run, result) && run >= tasks[ti].begin &&
                run < tasks[ti].end) {
                pending[ti].emplace_back(run, result);
                ++progress.runsDone;
                if (options.onProgress) options.onProgress(progress);
            }
        } else if (message.starts_with("l ")) {
            const std::string_view rest = message.substr(2);
            int count = 0;
            const auto got = std::from_chars(rest.data(), rest.data() + rest.size(), count);
            // After the number got.ptr stands at the space, so the text starts one further on: "3
            // warning: x" adds 3 to "warning: x".
            if (got.ec == std::errc() && got.ptr < rest.data() + rest.size())
                pendingLogs[ti][std::string(got.ptr + 1, rest.data() + rest.size())] += count;
        }
    };
    events.onDone = [&](int t) {
        const std::size_t ti = static_cast<std::size_t>(t);
        LevelReport& report = reports[tasks[ti].level];
        for (const auto& [run, result] : pending[ti])
            report.runs[static_cast<std::size_t>(run)] = result;
        for (const auto& [text, count] : pendingLogs[ti]) report.logLines[text] += count;
        if (static_cast<int>(pending[ti].size()) != tasks[ti].end - tasks[ti].begin)
            failures[tasks[ti].level].emplace_back(
                tasks[ti].begin,
                fmt::format("runs {} to {}: a worker finished without all its results",
                            tasks[ti].begin, tasks[ti].end - 1));
        taskEnded(t);
    };
    events.onFailed = [&](int t, const std::string& why) {
        const Task& task = tasks[static_cast<std::size_t>(t)];
        // Takes back the runs already counted and then counts the whole task: for 8 runs of which
        // 3 came back, -3 and +8, so runsDone can still reach runsTotal.
        progress.runsDone -= static_cast<int>(pending[static_cast<std::size_t>(t)].size());
        progress.runsDone += task.end - task.begin;
        failures[task.level].emplace_back(
            task.begin, fmt::format("runs {} to {}: {}", task.begin, task.end - 1, why));
        taskEnded(t);
    };
    WorkerPool::Run(static_cast<int>(tasks.size()), options.jobs, work, events);

    for (std::size_t l = 0; l < reports.size(); ++l) {
        std::sort(failures[l].begin(), failures[l].end());
        for (auto& [begin, text] : failures[l]) reports[l].failures.push_back(std::move(text));
        // A run that did not come back still holds the default RunResult, which would count as a
        // loss.
        if (reports[l].failures.empty()) reports[l].figures = Summarize(reports[l].runs);
    }
    return reports;
}

}  // namespace game::sim
