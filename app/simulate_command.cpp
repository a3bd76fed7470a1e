/*
 * Plays chosen levels many times with a bot of a given skill and reports how they went.
 * RunSimulate checks the options, turns the level list into indexes through ChooseLevels and hands
 * everything to Simulate, which calls back into ProgressLine as runs finish. The report alone goes
 * to stdout; progress, game warnings, failures and the closing summary go to stderr, so the report
 * can be piped. Bad options stop the command before any run, while trouble found in the reports
 * only changes the exit status.
 */
#include "app/commands.h"

#include "app/command_line.h"
#include "app/game_setup.h"

#include "game/content/asset_database.h"
#include "game/flow/level_data.h"
#include "game/scene/bot_skill.h"
#include "game/sim/simulation.h"
#include "game/sim/simulation_report.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// Strips spaces only, not tabs, and returns a view into the caller's text. A text of nothing but
// spaces comes back empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The list indexes of the chosen levels, each once, in the order named; empty with a message
// in `error` when a name or index is not in the level list.
std::vector<int> ChooseLevels(const game::content::AssetDatabase& assets, std::string_view list,
                              std::string& error) {
    const game::LevelDataContainer& main = assets.MainLevels();
    std::vector<int> chosen;
    // Drops repeats and keeps the first place, so "3, 7,3" gives 3 and 7.
    const auto add = [&chosen](int index) {
        if (std::find(chosen.begin(), chosen.end(), index) == chosen.end()) chosen.push_back(index);
    };
    if (Trim(list) == "all") {
        // A level listed twice is the same level: it is played once, at its first place.
        for (int i = 0; i < main.Count(); ++i) add(main.GetIndex(main.GetLevelData(i)));
        return chosen;
    }
    for (;;) {
        // Without a further comma this is npos, and substr then takes the whole rest as the last
        // entry.
        const std::size_t comma = list.find(',');
        const std::string_view part = Trim(list.substr(0, comma));
        int index = -1;
        const auto got = std::from_chars(part.data(), part.data() + part.size(), index);
        // Catches "", "3,,4" and also "3,", since the text after a trailing comma is read as one
        // more entry.
        if (part.empty()) {
            error = "--levels holds an empty entry";
            return {};
        }
        // An entry counts as an index only if the number fills it. "12b" stops at the b and is
        // looked up as a name, as is a number too large for int; "-1" parses and fails the range
        // check.
        if (got.ec == std::errc() && got.ptr == part.data() + part.size()) {
            if (index < 0 || index >= main.Count()) {
                error = fmt::format(
                    "--levels: there is no level {} in the level list (it has {} playable levels)",
                    index, main.Count());
                return {};
            }
        } else {
            index = main.GetIndex(assets.FindLevel(part));
            if (index < 0) {
                error =
                    fmt::format("--levels: '{}' is not a playable level of the level list", part);
                return {};
            }
        }
        // Going through the level data maps a repeated level to its first place: if places 2 and 5
        // hold the same level, "5" gives 2, and "2,5" plays it once.
        add(main.GetIndex(main.GetLevelData(index)));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return chosen;
}

// One line rewritten in place on a terminal; nothing at all elsewhere.
class ProgressLine {
public:
    ProgressLine() : enabled_(::isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}

    void Show(const game::sim::SimulationProgress& p) {
        if (!enabled_) return;
        const auto now = Clock::now();
        // At most ten updates a second, except that the last one is let through so that the line
        // ends on the full count.
        if (p.runsDone < p.runsTotal && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const std::string line = fmt::format("simulate: levels {}/{}, runs {}/{}, {:.1f} runs/s",
                                             p.levelsDone, p.levelsTotal, p.runsDone, p.runsTotal,
                                             seconds > 0.0 ? p.runsDone / seconds : 0.0);
        // The carriage return goes back to the start of the line, and spaces cover what a longer
        // line left: after 60 characters, a line of 57 gets 3 spaces.
        std::cerr << '\r' << line
                  << std::string(width_ > line.size() ? width_ - line.size() : 0, ' ')
                  << std::flush;
        width_ = line.size();
    }
    // Blanks the line and leaves the cursor at its start, so the next message does not run into
    // it. A second call prints nothing, as the width is then 0.
    void Clear() {
        if (enabled_ && width_ > 0)
            std::cerr << '\r' << std::string(width_, ' ') << '\r' << std::flush;
        width_ = 0;
    }

private:
    bool enabled_;
    Clock::time_point start_;
    Clock::time_point last_{};
    std::size_t width_ = 0;
};

// Replaces any existing file. Closing before the test flushes the buffer, so a write that fails
// only then, as on a full disk, is still reported; a failed open gives false too.
bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for bad options and kExitUnusable for assets that do not load. It returns 1 when the
// simulation throws, a level reports a failure or the chart cannot be written.
int RunSimulate(const SimulateOptions& options) {
    std::string error;
    const std::optional<game::scene::BotSkill> skill =
        game::scene::BotSkill::Parse(options.skill, error);
    if (!skill) {
        std::cerr << "error: --skill: " << error << "\n";
        return 2;
    }
    if (options.runs < 1 || options.jobs < 0) {
        std::cerr << "error: --runs and --jobs must be at least 1\n";
        return 2;
    }
    game::content::AssetDatabase assets;
    if (LoadPlayableAssets(options.assets, assets) == nullptr) return kExitUnusable;
    game::sim::SimulationOptions sim;
    sim.levels = ChooseLevels(assets, options.levels, error);
    if (sim.levels.empty()) {
        std::cerr << "error: " << error << "\n";
        return 2;
    }
    sim.runs = options.runs;
    // 0 jobs means one per hardware thread. hardware_concurrency may return 0 when it cannot tell,
    // so the result is held to at least 1.
    sim.jobs = options.jobs > 0
                   ? options.jobs
                   : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    sim.seed = options.seed;
    sim.skill = *skill;
    // The hook takes the level only, so the wrapper drops the second argument. Without a hook
    // beforeRun is left untouched.
    if (options.beforeRunForTests)
        sim.beforeRun = [&](int level, int) { options.beforeRunForTests(level); };
    ProgressLine progress;
    sim.onProgress = [&progress](const game::sim::SimulationProgress& p) { progress.Show(p); };

    const auto start = Clock::now();
    std::vector<game::sim::LevelReport> reports;
    try {
        reports = game::sim::Simulate(assets, sim);
    } catch (const std::exception& e) {
        progress.Clear();
        std::cerr << "error: the simulation could not run: " << e.what() << "\n";
        return 1;
    }
    progress.Clear();
    // Taken before the report is printed, so the rate in the summary covers the simulation alone.
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();

    if (options.json) {
        std::cout << game::sim::ToJson(reports, sim.runs, sim.seed, sim.skill).dump(2) << "\n";
    } else {
        std::cout << game::sim::FormatTable(reports);
    }
    // Pushes the report out before the stderr lines below, which keeps the two in order on a
    // shared terminal.
    std::cout.flush();

    // The game's own warnings, each once with the levels that gave it: most come from every run.
    std::map<std::string, std::pair<int, std::vector<std::string>>> lines;
    for (const auto& r : reports)
        for (const auto& [line, count] : r.logLines) {
            // The first sight of a line creates an entry with count 0 and no levels. A line given
            // 3 times in one level and twice in another ends with 5 and both names.
            auto& [total, levels] = lines[line];
            total += count;
            levels.push_back(r.name);
        }
    for (const auto& [line, seen] : lines) {
        // With a single report the level's name is printed, as "every level" would say less.
        const std::string where = seen.second.size() == reports.size() && reports.size() > 1
                                      ? std::string("every level")
                                      : fmt::format("{}", fmt::join(seen.second, ", "));
        std::cerr << fmt::format("{} ({} {} in {})\n", line, seen.first,
                                 seen.first == 1 ? "time" : "times", where);
    }
    int status = 0;
    for (const auto& r : reports) {
        // Stalled runs only warn and leave the status at 0. The warning is held back when the
        // level has failures, which are printed instead.
        if (r.failures.empty() && r.figures.stalls > 0)
            std::cerr << fmt::format(
                "warning: level {} {}: {} of {} runs did not end within the bot's time limit\n",
                r.index, r.name, r.figures.stalls, r.figures.runs);
        for (const auto& failure : r.failures) {
            std::cerr << fmt::format("error: level {} {}: {}\n", r.index, r.name, failure);
            status = 1;
        }
    }
    // The chart is drawn even when levels failed, and failing to write it does not hold back the
    // summary.
    if (!options.plot.empty()) {
        const std::string title = fmt::format("Win rate per level ({} runs each, skill {})",
                                              sim.runs, sim.skill.ToString());
        if (!WriteFile(options.plot, game::sim::PlotSvg(reports, title))) {
            std::cerr << "error: cannot write the chart to " << options.plot << "\n";
            status = 1;
        }
    }
    // Worked out from the options, not counted: 200 runs of 12 levels make 2400, which in 4 s is
    // 600 runs/s.
    const int total = sim.runs * static_cast<int>(reports.size());
    std::cerr << fmt::format(
        "simulated {} runs of {} levels in {:.2f} s ({:.1f} runs/s, --jobs {})\n", total,
        reports.size(), wall, wall > 0.0 ? total / wall : 0.0, sim.jobs);
    return status;
}

}  // namespace app
