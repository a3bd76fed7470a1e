// The whole list of shipped levels played by the bot as `belt-bistro autoplay --levels 10` plays
// it (seed 1): how many times faster than real time the game runs headless on one core.

#include "bot_play.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BotPlaysTheLevelList(benchmark::State& state) {
    double simulated = 0.0;
    int played = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            bench::BotPlay play;
            const double start = play.Scene().Time().time;
            state.ResumeTiming();
            const auto outcome =
                play.Bot().Play(10, [&](const game::scene::LevelResult&) { ++played; });
            state.PauseTiming();
            if (outcome == game::scene::AutoplayBot::Outcome::Stalled)
                state.SkipWithError("a level stalled");
            simulated += play.Scene().Time().time - start;
        }
        state.ResumeTiming();
    }
    state.counters["x_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["game_seconds"] = simulated / static_cast<double>(state.iterations());
    state.counters["levels"] =
        static_cast<double>(played) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BotPlaysTheLevelList)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
