#pragma once

#include "game/sim/simulation.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <string>

namespace game::sim {

// The ways a simulation is shown. Levels with failures are left out of all three (the command
// names them on stderr). None of them holds a wall time or anything else that changes with the
// number of workers.

// One line per level under a header line.
std::string FormatTable(std::span<const LevelReport> reports);

// The summary to keep beside the assets: what was run, then per level name its file, move budget
// and figures (rates 0..1; null where there is nothing to measure, such as moves left without a
// win).
nlohmann::ordered_json ToJson(std::span<const LevelReport> reports, int runs, std::uint64_t seed,
                              const scene::BotSkill& skill);

// An SVG chart: one bar per level in report order, its height the win rate, coloured by the
// level's difficulty, a line over it for the 95% interval, and the target bands of the
// difficulties behind the bars (Easy from 90%, Medium 60-85%, Hard 30-60%).
std::string PlotSvg(std::span<const LevelReport> reports, const std::string& title);

}  // namespace game::sim
