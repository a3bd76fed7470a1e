// How the cost of a frame grows with the board, and what it costs to take a board down.
//
// Generated lane boards of 6 x 8, 12 x 20, 24 x 40 and 36 x 60 cells: every row is a lane of
// its own, a spawner on the left, belts to the right and a bin at the end. Nobody plays (the bot
// is idle): the spawners keep the lanes full of carriers and ingredients, so the frame cost
// is the board's alone. BM_LaneBoardFrame reports µs per frame and the physics stage's
// per-stage profile and counters; BM_LaneBoardScaling fits the growth exponent of the frame
// time against the number of carriers over all four sizes in one run. BM_LaneBoardClear times
// taking the board down as a restart does, BM_LaneBoardTeardown destroying the whole scene.

#include "engine/physics/physics_world.h"

#include "allocation_counter.h"
#include "lane_board.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::kSizes;
using bench::LaneBoard;
using bench::Size;

void ReportProfile(benchmark::State& state, const engine::PhysicsWorld& world, double steps) {
    const engine::PhysicsProfile& p = world.Profile();
    const auto perStep = [steps](double us) { return steps > 0 ? us / steps : 0.0; };
    state.counters["us_sync"] = perStep(p.syncUs);
    state.counters["us_simulate"] = perStep(p.simulateUs);
    state.counters["us_writeback"] = perStep(p.writeBackUs);
    state.counters["us_overlap"] = perStep(p.overlapUs);
    state.counters["us_delivery"] = perStep(p.deliveryUs);
    const engine::PhysicsCounters c = world.Counters();
    state.counters["entries"] = static_cast<double>(c.entries);
    state.counters["pairs_tested"] = static_cast<double>(c.pairsTested);
    state.counters["exact_tests"] = static_cast<double>(c.exactTests);
    state.counters["awake_bodies"] = static_cast<double>(c.awakeBodies);
}

void BM_LaneBoardFrame(benchmark::State& state) {
    const Size size = kSizes[state.range(0)];
    LaneBoard board(size.width, size.height);
    board.world->ResetProfile();
    const long long stepsBefore = board.world->StepCount();
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::gAllocations;
        board.scene->Frame(0.02f);
        allocations += bench::gAllocations - before;
    }
    state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height));
    state.counters["carriers"] = board.Carriers();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    ReportProfile(state, *board.world, static_cast<double>(board.world->StepCount() - stepsBefore));
}
BENCHMARK(BM_LaneBoardFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// All four boards measured in one run, so that the exponent compares like with like.
void BM_LaneBoardScaling(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = 150;
    std::vector<double> carriers;
    std::vector<double> frameUs;
    for (auto _ : state) {
        carriers.clear();
        frameUs.clear();
        for (const Size& size : kSizes) {
            LaneBoard board(size.width, size.height);
            // The best of three runs: the machine is shared.
            double best = 1e300;
            for (int run = 0; run < 3; ++run) {
                const auto start = Clock::now();
                for (int f = 0; f < kFrames; ++f) board.scene->Frame(0.02f);
                best = std::min(
                    best, std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                              kFrames);
            }
            carriers.push_back(board.Carriers());
            frameUs.push_back(best);
        }
    }
    // Least-squares slope of log(time) against log(carriers).
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(carriers.size());
    for (std::size_t i = 0; i < carriers.size(); ++i) {
        const double x = std::log(carriers[i]);
        const double y = std::log(frameUs[i]);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    state.counters["exponent"] = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    for (std::size_t i = 0; i < carriers.size(); ++i) {
        const std::string name =
            std::to_string(kSizes[i].width) + "x" + std::to_string(kSizes[i].height);
        state.counters["us_" + name] = frameUs[i];
        state.counters["carriers_" + name] = carriers[i];
    }
}
BENCHMARK(BM_LaneBoardScaling)->Iterations(1)->Unit(benchmark::kMillisecond);

// Times `takeDown` on a board of the benchmark's size filled afresh for each run; what `count`
// finds on the board before is reported as `counter`. Besides the mean, the median and the best
// run are reported (`median_ms`, `best_ms`): on a shared machine a run or two is often slowed.
template <typename Count, typename TakeDown>
void TimeTakingDown(benchmark::State& state, const char* counter, Count count, TakeDown takeDown) {
    using Clock = std::chrono::steady_clock;
    const Size size = kSizes[state.range(0)];
    double counted = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        LaneBoard board(size.width, size.height);
        counted = static_cast<double>(count(board));
        const auto start = Clock::now();
        takeDown(board);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        ms.push_back(1e3 * seconds);
    }
    state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height));
    state.counters[counter] = counted;
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        const std::size_t n = ms.size();
        state.counters["median_ms"] = n % 2 == 1 ? ms[n / 2] : 0.5 * (ms[n / 2 - 1] + ms[n / 2]);
        state.counters["best_ms"] = ms.front();
    }
}

void TakeDownSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
}

// What a restart or the next level does to a running board: every ingredient, carrier and cell
// goes back to its pool; every collider leaves, every owed trigger leave is delivered or dropped.
void BM_LaneBoardClear(benchmark::State& state) {
    TimeTakingDown(
        state, "pooled",
        [](LaneBoard& b) {
            return b.spawning->spawnedAttach.size() + b.spawning->GetItemList().size() +
                   b.board->blocks.size();
        },
        [](LaneBoard& b) {
            b.spawning->DeSpawnAll();
            b.board->DespawnCells();
            b.scene->Frame(0.02f);
        });
}
BENCHMARK(BM_LaneBoardClear)->Apply(TakeDownSizes);

// Destroying the whole scene of a running board, pools and all (as closing the game does).
void BM_LaneBoardTeardown(benchmark::State& state) {
    TimeTakingDown(
        state, "objects", [](LaneBoard& b) { return b.scene->ObjectCount(); },
        [](LaneBoard& b) { b.scene.reset(); });
}
BENCHMARK(BM_LaneBoardTeardown)->Apply(TakeDownSizes);

}  // namespace

BENCHMARK_MAIN();
