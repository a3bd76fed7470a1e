// One physics step of a full 12 x 20 board: 240 static trigger cells, 100 carriers driven by
// their trigger-stay callbacks, 100 kinematic riders with a trigger each, and 40 balls resting
// in a container. Reports the time of a step, the physics stage's per-stage profile (µs per
// step) and counters, and the heap allocations made per step, counted both at the global
// operator new and at Bullet's allocator.

#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

#include <LinearMath/btAlignedAllocator.h>
#include "allocation_counter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {
// Process-wide by nature: every allocation of the program goes through these.
long long gBulletAllocs = 0;

void* CountedBulletAlloc(size_t size) {
    ++gBulletAllocs;
    return std::malloc(size);
}
void CountedBulletFree(void* p) {
    std::free(p);
}
}  // namespace

namespace {

using engine::Vec3;

constexpr int kColumns = 12;
constexpr int kRows = 20;
constexpr int kCarriers = 100;
constexpr int kBalls = 40;
constexpr float kBeltSpeed = 0.56f;

// A carrier: every belt it stays on drives it along +z; past the top row it goes back to the
// bottom, so the board stays full however long the benchmark runs.
class Drive : public engine::Component {
public:
    engine::RigidBody* body = nullptr;

protected:
    void OnTriggerStay(engine::Collider& other) override {
        if (other.AttachedRigidBody() != nullptr) return;  // only static cells drive
        body->SetVelocity(Vec3(0, 0, kBeltSpeed));
        engine::Transform& t = GetTransform();
        if (t.Position().z > static_cast<float>(kRows) - 0.75f) {
            t.SetPosition(t.Position() - Vec3(0, 0, static_cast<float>(kRows)));
        }
    }
};

struct Board {
    engine::Scene scene;
    engine::PhysicsWorld& world = scene.AddSystem<engine::PhysicsWorld>();

    Board() {
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                engine::GameObject& cell = scene.CreateObject("cell");
                cell.GetTransform().SetPosition(Vec3(c - 5.5f, 0, static_cast<float>(r)));
                auto& box = cell.AddComponent<engine::BoxCollider>();
                box.SetSize(Vec3(1, 0.5f, 1));
                box.SetTrigger(true);
            }
        }
        for (int i = 0; i < kCarriers; ++i) {
            engine::GameObject& carrier = scene.CreateObject("carrier");
            carrier.GetTransform().SetPosition(
                Vec3((i % kColumns) - 5.5f, 0, 0.3f + 2.2f * static_cast<float>(i / kColumns)));
            carrier.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.5f));
            auto& body = carrier.AddComponent<engine::RigidBody>();
            body.SetUseGravity(false);
            body.SetConstraints(engine::RigidBodyConstraints::FreezePositionY |
                                engine::RigidBodyConstraints::FreezeRotation);
            carrier.AddComponent<Drive>().body = &body;

            engine::GameObject& rider = scene.CreateObject("rider", &carrier.GetTransform());
            rider.SetLayer(engine::layers::Item);
            rider.GetTransform().SetLocalPosition(Vec3(0, 0.4f, 0));
            auto& link = rider.AddComponent<engine::SphereCollider>();
            link.SetRadius(0.2f);
            link.SetTrigger(true);
            rider.AddComponent<engine::RigidBody>().SetKinematic(true);
        }
        // A tank off the board: floor and four walls, the balls dropped in.
        const Vec3 tank(12, 0, 5);
        auto wall = [&](const Vec3& at, const Vec3& size) {
            engine::GameObject& w = scene.CreateObject("wall");
            w.GetTransform().SetPosition(tank + at);
            w.AddComponent<engine::BoxCollider>().SetSize(size);
        };
        wall(Vec3(0, -0.25f, 0), Vec3(3, 0.5f, 3));
        wall(Vec3(-1.75f, 1, 0), Vec3(0.5f, 3, 3));
        wall(Vec3(1.75f, 1, 0), Vec3(0.5f, 3, 3));
        wall(Vec3(0, 1, -1.75f), Vec3(3, 3, 0.5f));
        wall(Vec3(0, 1, 1.75f), Vec3(3, 3, 0.5f));
        for (int i = 0; i < kBalls; ++i) {
            engine::GameObject& ball = scene.CreateObject("ball");
            ball.GetTransform().SetPosition(tank + Vec3(-1.0f + 0.5f * (i % 5),
                                                        0.4f + 0.5f * (i / 25),
                                                        -1.0f + 0.5f * (i / 5 % 5)));
            ball.AddComponent<engine::SphereCollider>().SetRadius(0.24f);
            ball.AddComponent<engine::RigidBody>();
        }
        // Let the balls settle and every list reach its working size.
        scene.Advance(5.0f, 50.0f);
    }

    int AwakeBalls() const {
        int n = 0;
        for (engine::GameObject* o : scene.Objects())
            if (o->Name() == "ball" && !o->GetComponent<engine::RigidBody>()->IsSleeping()) ++n;
        return n;
    }
};

template <typename Step>
void Measure(benchmark::State& state, Board& board, Step step) {
    const long long newBefore = bench::gAllocations;
    const long long bulletBefore = gBulletAllocs;
    board.world.ResetProfile();
    const long long stepsBefore = board.world.StepCount();
    for (auto _ : state) step();
    const double steps = static_cast<double>(state.iterations());
    state.counters["new_per_step"] = static_cast<double>(bench::gAllocations - newBefore) / steps;
    state.counters["bullet_allocs_per_step"] =
        static_cast<double>(gBulletAllocs - bulletBefore) / steps;
    state.counters["overlaps"] = static_cast<double>(board.world.OverlapCount());
    state.counters["awake_balls"] = board.AwakeBalls();
    // Per physics step (after the allocation counts: adding counters allocates): the stage's
    // own profile and what the last step worked on.
    const double physicsSteps = static_cast<double>(board.world.StepCount() - stepsBefore);
    const engine::PhysicsProfile& p = board.world.Profile();
    if (physicsSteps > 0) {
        state.counters["us_sync"] = p.syncUs / physicsSteps;
        state.counters["us_simulate"] = p.simulateUs / physicsSteps;
        state.counters["us_writeback"] = p.writeBackUs / physicsSteps;
        state.counters["us_overlap"] = p.overlapUs / physicsSteps;
        state.counters["us_delivery"] = p.deliveryUs / physicsSteps;
    }
    const engine::PhysicsCounters c = board.world.Counters();
    state.counters["entries"] = static_cast<double>(c.entries);
    state.counters["pairs_tested"] = static_cast<double>(c.pairsTested);
    state.counters["exact_tests"] = static_cast<double>(c.exactTests);
    state.counters["awake_bodies"] = static_cast<double>(c.awakeBodies);
}

// The physics stage alone: sync, simulate, write back, trigger overlaps and callbacks.
void BM_BoardPhysicsStep(benchmark::State& state) {
    Board board;
    Measure(state, board, [&] { board.world.PhysicsStage(0.02f); });
}
BENCHMARK(BM_BoardPhysicsStep)->Unit(benchmark::kMicrosecond);

// A whole frame of 0.02 s: one physics step plus the rest of the frame's stages.
void BM_BoardFrameWithOneStep(benchmark::State& state) {
    Board board;
    Measure(state, board, [&] { board.scene.Frame(0.02f); });
}
BENCHMARK(BM_BoardFrameWithOneStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Before anything of Bullet's exists, so that every block it frees came from here.
    btAlignedAllocSetCustom(CountedBulletAlloc, CountedBulletFree);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
