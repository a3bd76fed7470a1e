// A pool round trip (spawn + despawn) against instantiate + destroy, for a template of ten
// components.

#include "engine/core/scene.h"

#include <benchmark/benchmark.h>

namespace {

// Each N gives a distinct component type, so the template below holds ten types, not ten copies of
// one.
template <int N>
struct Part : engine::Component {
    int value = N;
    // The two callbacks undo each other: Part<3> goes from 3 to 4 and back to 3, so a reused
    // object's value does not drift over many round trips.
    void OnActivate() override { ++value; }
    void OnDeactivate() override { --value; }
};

const engine::Template kTenParts{"ten", [](engine::GameObject& root) {
                                     root.AddComponent<Part<0>>();
                                     root.AddComponent<Part<1>>();
                                     root.AddComponent<Part<2>>();
                                     root.AddComponent<Part<3>>();
                                     root.AddComponent<Part<4>>();
                                     // The other five parts sit on a child, so one instance is two
                                     // linked objects.
                                     auto& child = root.GetScene().CreateObject(
                                         "child", &root.GetTransform());
                                     child.AddComponent<Part<5>>();
                                     child.AddComponent<Part<6>>();
                                     child.AddComponent<Part<7>>();
                                     child.AddComponent<Part<8>>();
                                     child.AddComponent<Part<9>>();
                                 }};

void BM_PoolSpawnDespawn(benchmark::State& state) {
    engine::Scene scene;
    scene.Start();
    // One instance is enough, since each pass despawns its object before the next pass spawns.
    scene.Pool().Prewarm(kTenParts, 1);
    for (auto _ : state) {
        engine::GameObject& o =
            scene.Pool().Spawn(kTenParts, engine::Vec3(1, 0, 2), engine::QuatIdentity());
        benchmark::DoNotOptimize(&o);
        scene.Pool().Despawn(o);
    }
}
BENCHMARK(BM_PoolSpawnDespawn);

// Same template and pose as the pool benchmark, so the two times compare directly.
void BM_InstantiateDestroy(benchmark::State& state) {
    engine::Scene scene;
    scene.Start();
    for (auto _ : state) {
        engine::GameObject& o =
            scene.Instantiate(kTenParts, engine::Vec3(1, 0, 2), engine::QuatIdentity());
        benchmark::DoNotOptimize(&o);
        // No frame runs inside this loop, so the object is destroyed within the pass that made it.
        scene.DestroyImmediate(o);
    }
}
BENCHMARK(BM_InstantiateDestroy);

}  // namespace

BENCHMARK_MAIN();
