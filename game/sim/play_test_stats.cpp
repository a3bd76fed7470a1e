/*
 * Turns the runs of one level into its statistics. Summarize walks the runs once, sums what the
 * ended runs contribute and collects their samples, then hands these to WilsonInterval, Median and
 * Percentile. The functions keep no state, and sorting is done on a copy, so the caller's values
 * keep their order.
 */
#include "game/sim/play_test_stats.h"

#include <algorithm>
#include <cmath>

namespace game::sim {

Interval WilsonInterval(int successes, int trials) {
    if (trials <= 0) return {};
    constexpr double z = 1.959963984540054;  // the normal quantile of 97.5%
    const double n = trials;
    const double p = static_cast<double>(successes) / n;
    const double z2n = z * z / n;
    const double centre = (p + z2n / 2.0) / (1.0 + z2n);
    // With no successes in 50 trials p is 0, and centre and half both come to about 0.036, so the
    // interval is 0 to 0.071 and not a single point.
    const double half = z * std::sqrt(p * (1.0 - p) / n + z2n / (4.0 * n)) / (1.0 + z2n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

namespace {
std::vector<double> Sorted(std::span<const double> values) {
    std::vector<double> v(values.begin(), values.end());
    std::sort(v.begin(), v.end());
    return v;
}
}  // namespace

std::optional<double> Median(std::span<const double> values) {
    if (values.empty()) return std::nullopt;
    const std::vector<double> v = Sorted(values);
    const std::size_t mid = v.size() / 2;
    return v.size() % 2 == 1 ? v[mid] : (v[mid - 1] + v[mid]) / 2.0;
}

std::optional<double> Percentile(std::span<const double> values, double percent) {
    if (values.empty()) return std::nullopt;
    const std::vector<double> v = Sorted(values);
    // A tiny tolerance, so that 10% of 50 values is rank 5 and not 6 through rounding.
    const double rank = std::ceil(percent / 100.0 * static_cast<double>(v.size()) - 1e-9);
    // The rank counts from 1: 10% of 25 values is 2.5, so rank 3 and index 2.
    const std::size_t index =
        static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(v.size()))) - 1;
    return v[index];
}

LevelFigures Summarize(std::span<const RunResult> runs) {
    LevelFigures f;
    f.runs = static_cast<int>(runs.size());
    std::vector<double> movesLeft;
    std::vector<double> seconds;
    long long ingredients = 0;
    long long moves = 0;
    for (const RunResult& r : runs) {
        // A stalled run still counts in f.runs and so lowers the win rate, but its time and moves
        // stay out of the other figures.
        if (r.stalled) {
            ++f.stalls;
            continue;
        }
        seconds.push_back(r.gameSeconds);
        ingredients += r.linkedIngredients;
        moves += r.links;
        if (r.won) {
            ++f.wins;
            movesLeft.push_back(r.movesLeft);
        }
    }
    f.winRate = f.runs > 0 ? static_cast<double>(f.wins) / f.runs : 0.0;
    f.winInterval = WilsonInterval(f.wins, f.runs);
    f.movesLeftMedian = Median(movesLeft);
    f.movesLeftP10 = Percentile(movesLeft, 10.0);
    f.gameSecondsMedian = Median(seconds);
    if (moves > 0)
        f.ingredientsPerMove = static_cast<double>(ingredients) / static_cast<double>(moves);
    return f;
}

}  // namespace game::sim
