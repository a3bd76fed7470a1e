// The exact shape test of the trigger overlap pass, on the pairs a board hands it most: a
// carrier box on a belt cell turned a quarter turn (either way round: the carrier's centre is
// inside the cell, the cell's never inside the carrier), two touching cells, a ball on a cell
// and two balls. Each loop walks a ring of such pairs placed a little apart so that the answers
// differ from one call to the next as they do in play.

#include "engine/physics/world_shape.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using engine::Vec3;
using engine::WorldShape;

struct Pair {
    WorldShape a;
    WorldShape b;
};

enum class Kind { CarrierOnCell, CellUnderCarrier, CellBesideCell, BallOnCell, BallOnBall };

std::vector<Pair> Pairs(Kind kind) {
    const engine::Quat quarter = engine::AngleAxis(90, Vec3(0, 1, 0));
    const engine::Quat none = engine::QuatIdentity();
    std::vector<Pair> out;
    for (int i = 0; i < 64; ++i) {
        const float s = 0.02f * static_cast<float>(i);  // along the belt, up to past the cell
        const WorldShape cell = WorldShape::Box(Vec3(0.5f, 0, 1), quarter, Vec3(0.5f, 0.25f, 0.5f));
        const WorldShape carrier =
            WorldShape::Box(Vec3(0.5f, 0, 0.4f + s), none, Vec3(0.15f, 0.1f, 0.15f));
        const WorldShape next =
            WorldShape::Box(Vec3(0.5f, 0, 0.2f + s), none, Vec3(0.5f, 0.25f, 0.5f));
        const WorldShape ball = WorldShape::Sphere(Vec3(0.5f, 0.3f, 0.3f + s), 0.12f);
        const WorldShape other = WorldShape::Sphere(Vec3(0.5f, 0.3f, 0.5f + 0.5f * s), 0.12f);
        switch (kind) {
            case Kind::CarrierOnCell:
                out.push_back({carrier, cell});
                break;
            case Kind::CellUnderCarrier:
                out.push_back({cell, carrier});
                break;
            case Kind::CellBesideCell:
                out.push_back({cell, next});
                break;
            case Kind::BallOnCell:
                out.push_back({ball, cell});
                break;
            case Kind::BallOnBall:
                out.push_back({ball, other});
                break;
        }
    }
    return out;
}

void BM_Overlaps(benchmark::State& state, Kind kind) {
    const std::vector<Pair> pairs = Pairs(kind);
    std::size_t i = 0;
    long hits = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i];
        i = (i + 1) % pairs.size();
        hits += engine::Overlaps(p.a, p.b) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hit_share"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_Overlaps, carrier_on_cell, Kind::CarrierOnCell);
BENCHMARK_CAPTURE(BM_Overlaps, cell_under_carrier, Kind::CellUnderCarrier);
BENCHMARK_CAPTURE(BM_Overlaps, cell_beside_cell, Kind::CellBesideCell);
BENCHMARK_CAPTURE(BM_Overlaps, ball_on_cell, Kind::BallOnCell);
BENCHMARK_CAPTURE(BM_Overlaps, ball_on_ball, Kind::BallOnBall);

}  // namespace

BENCHMARK_MAIN();
