#pragma once

#include <optional>
#include <span>
#include <vector>

namespace game::sim {

// The 95% Wilson score interval of a proportion: it stays inside 0..1 and is sensible for few
// runs and for rates near 0 or 1, where the plain normal interval is not.
struct Interval {
    double low = 0.0;
    double high = 1.0;
};
// `successes` of `trials`; 0..1 for no trials.
Interval WilsonInterval(int successes, int trials);

// The middle value (the mean of the two middle ones for an even count); empty for no values.
std::optional<double> Median(std::span<const double> values);
// The nearest-rank percentile: the smallest value that at least `percent`% of the values do not
// exceed (so always one of the values); empty for no values. `percent` in (0, 100].
std::optional<double> Percentile(std::span<const double> values, double percent);

// What one play of a level came to.
struct RunResult {
    bool won = false;
    // The run did not end within the bot's time limit; counts as not won.
    bool stalled = false;
    int movesLeft = 0;
    int links = 0;
    int linkedIngredients = 0;
    double gameSeconds = 0.0;
};

// The figures of one level over its runs.
struct LevelFigures {
    int runs = 0;
    int wins = 0;
    int stalls = 0;
    double winRate = 0.0;
    Interval winInterval;
    std::optional<double> movesLeftMedian;     // over the wins
    std::optional<double> movesLeftP10;        // over the wins
    std::optional<double> gameSecondsMedian;   // over the runs that ended
    std::optional<double> ingredientsPerMove;  // every ingredient linked over every move spent
};
LevelFigures Summarize(std::span<const RunResult> runs);

}  // namespace game::sim
