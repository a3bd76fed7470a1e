// A minute of the shipped game played headless by the bot through the touch input: the first
// minute from start-up, and a minute of play after a minute that warmed the pools up.

#include "bot_play.h"

#include "engine/physics/physics_world.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kMinute = 60 * 60;

void Report(benchmark::State& state, const bench::BotPlay& play) {
    const auto frames = static_cast<double>(play.frames);
    state.counters["allocs_per_frame"] = static_cast<double>(play.allocations) / frames;
    state.counters["allocs_per_frame_outside_loads"] =
        static_cast<double>(play.playAllocations) /
        static_cast<double>(play.frames - play.loadFrames);
    state.counters["level_loads"] = static_cast<double>(play.loadFrames);
    state.counters["tank_bodies"] = static_cast<double>(play.tankBodies) / frames;
    state.counters["awake_tank_bodies"] = static_cast<double>(play.awakeTankBodies) / frames;
    // From coming into a tank (it then falls) to its first sleep there, in seconds.
    if (play.settled > 0) {
        state.counters["to_sleep_s"] = static_cast<double>(play.settleFrames) /
                                       static_cast<double>(play.settled) / 60.0;
        state.counters["to_sleep_s_max"] = static_cast<double>(play.settleFramesMax) / 60.0;
    }
}

// The physics stage by part, in µs per frame, and what its steps worked on, per step.
void ReportPhysics(benchmark::State& state, const bench::BotPlay& play) {
    const auto frames = static_cast<double>(play.frames);
    const engine::PhysicsProfile& p = play.Physics().Profile();
    state.counters["us_sync"] = p.syncUs / frames;
    state.counters["us_simulate"] = p.simulateUs / frames;
    state.counters["us_writeback"] = p.writeBackUs / frames;
    state.counters["us_overlap"] = p.overlapUs / frames;
    state.counters["us_delivery"] = p.deliveryUs / frames;
    const auto steps = static_cast<double>(play.steps);
    state.counters["entries"] = static_cast<double>(play.entries) / steps;
    state.counters["pairs_tested"] = static_cast<double>(play.pairsTested) / steps;
    state.counters["exact_tests"] = static_cast<double>(play.exactTests) / steps;
    state.counters["awake_bodies"] = static_cast<double>(play.awakeBodies) / steps;
}

void Rates(benchmark::State& state) {
    const double frames = static_cast<double>(kMinute) * static_cast<double>(state.iterations());
    state.counters["x_real_time"] = benchmark::Counter(frames / 60.0, benchmark::Counter::kIsRate);
    state.counters["us_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Times a minute of play; with `warm`, after an untimed minute (pools and buffers at their
// working size, as in any later minute of a session).
void PlayMinute(benchmark::State& state, bool warm) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            bench::BotPlay play;
            if (warm)
                for (int frame = 0; frame < kMinute; ++frame) play.Frame();
            play.ResetCounts();
            play.Physics().ResetProfile();
            state.ResumeTiming();
            for (int frame = 0; frame < kMinute; ++frame) {
                play.Frame();
                play.CountTankBodies();  // these two well under a microsecond
                play.CountPhysics();
            }
            state.PauseTiming();
            Report(state, play);
            ReportPhysics(state, play);
            state.counters["levels_finished"] = play.Bot().FinishedLevels();
        }
        state.ResumeTiming();
    }
    Rates(state);
}

void BM_BotPlaysOneMinute(benchmark::State& state) {
    PlayMinute(state, false);
}
BENCHMARK(BM_BotPlaysOneMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BotPlaysAWarmMinute(benchmark::State& state) {
    PlayMinute(state, true);
}
BENCHMARK(BM_BotPlaysAWarmMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
