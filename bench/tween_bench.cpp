// Cost of advancing and starting tweens, and the heap allocations they make.
//
// Every allocation of the process goes through the counting operator new below; a benchmark
// reads the counter around the part it measures and reports allocations per frame (or per
// batch of starts) as a counter, which must read 0 once the pools are warm.

#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"

#include "allocation_counter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <new>
#include <vector>

namespace {

using engine::Scene;
using engine::Tween;
using engine::TweenSystem;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLong = 1.0e5f;  // long enough that nothing ends while measured

// A started scene whose tween system has room for `count` slots.
struct Bed {
    explicit Bed(std::size_t count) : tweens(scene.AddSystem<TweenSystem>(scene)) {
        scene.Start();
        tweens.Reserve(count);
    }
    Scene scene;
    TweenSystem& tweens;
};

// Allocations per frame, and nanoseconds per item (a time per item: the inverse of a rate).
void ReportFrames(benchmark::State& state, std::uint64_t allocations, double itemsPerFrame,
                  const char* perItem) {
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters[perItem] =
        benchmark::Counter(itemsPerFrame * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void AdvanceFloatTweens(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Bed bed(n);
    std::vector<float> values(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        float* v = &values[i];
        bed.tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kLong);
    }
    for (int f = 0; f < 3; ++f) bed.scene.Frame(kFrame);  // start values taken, lists settled
    const std::uint64_t before = bench::gAllocations;
    for (auto _ : state) {
        bed.scene.Frame(kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    ReportFrames(state, bench::gAllocations - before, static_cast<double>(n), "ns_per_tween");
    benchmark::DoNotOptimize(values[n / 2]);
}
BENCHMARK(AdvanceFloatTweens)
    ->Arg(1000)
    ->Arg(10'000)
    ->Arg(32'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);

// The common shape of game tweens: a Vec3 (position, scale) tied to the object it moves.
void AdvanceTargetedVec3Tweens(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Bed bed(n);
    std::vector<engine::Vec3> values(n, engine::Vec3(0.0f));
    std::deque<engine::Tracked> owners(n);
    for (std::size_t i = 0; i < n; ++i) {
        engine::Vec3* v = &values[i];
        bed.tweens
            .To([v] { return *v; }, [v](const engine::Vec3& x) { *v = x; }, engine::Vec3(1.0f),
                kLong)
            .SetTarget(owners[i]);
    }
    for (int f = 0; f < 3; ++f) bed.scene.Frame(kFrame);
    const std::uint64_t before = bench::gAllocations;
    for (auto _ : state) {
        bed.scene.Frame(kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    ReportFrames(state, bench::gAllocations - before, static_cast<double>(n), "ns_per_tween");
}
BENCHMARK(AdvanceTargetedVec3Tweens)->Arg(100'000)->Unit(benchmark::kMicrosecond);

void AdvanceThreeStepSequences(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Bed bed(n * 4);
    std::vector<float> values(n * 3, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        engine::Sequence s = bed.tweens.Sequence();
        for (int k = 0; k < 3; ++k) {
            float* v = &values[i * 3 + static_cast<std::size_t>(k)];
            s.Append(bed.tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kLong));
        }
    }
    for (int f = 0; f < 3; ++f) bed.scene.Frame(kFrame);
    const std::uint64_t before = bench::gAllocations;
    for (auto _ : state) {
        bed.scene.Frame(kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    ReportFrames(state, bench::gAllocations - before, static_cast<double>(n), "ns_per_sequence");
}
BENCHMARK(AdvanceThreeStepSequences)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// Starting a batch of tweens once the pool has held that many before.
void StartTweensWarm(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Bed bed(n);
    std::vector<float> values(n, 0.0f);
    std::vector<Tween> handles(n);
    auto startAll = [&] {
        for (std::size_t i = 0; i < n; ++i) {
            float* v = &values[i];
            handles[i] = bed.tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kLong)
                             .SetEase(engine::Ease::InOutSine)
                             .SetDelay(0.1f);
        }
    };
    auto killAll = [&] {
        for (Tween& t : handles) t.Kill();
        bed.scene.Frame(kFrame);  // drops the dead entries from the system's list
    };
    startAll();  // warm-up round
    killAll();
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::gAllocations;
        startAll();
        allocations += bench::gAllocations - before;
        state.PauseTiming();
        killAll();
        state.ResumeTiming();
    }
    state.counters["allocs_per_batch"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["ns_per_start"] = benchmark::Counter(
        static_cast<double>(n) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(StartTweensWarm)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Steady play with turnover: short tweens end every frame and are replaced from the pool.
struct Churn {
    Bed& bed;
    std::vector<float>& values;
    void Start(std::size_t i) {
        float* v = &values[i];
        const float d = 0.1f + 0.001f * static_cast<float>(i % 400);
        bed.tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, d).OnComplete([this, i] {
            Start(i);
        });
    }
};

void ChurnFloatTweens(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Bed bed(2 * n);  // room for a frame in which every tween ends and is replaced
    std::vector<float> values(n, 0.0f);
    Churn churn{bed, values};
    for (std::size_t i = 0; i < n; ++i) churn.Start(i);
    for (int f = 0; f < 120; ++f) bed.scene.Frame(kFrame);
    const std::uint64_t before = bench::gAllocations;
    for (auto _ : state) bed.scene.Frame(kFrame);
    ReportFrames(state, bench::gAllocations - before, static_cast<double>(n), "ns_per_tween");
}
BENCHMARK(ChurnFloatTweens)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
