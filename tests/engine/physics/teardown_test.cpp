#include "physics_scene.h"

#include "engine/core/template.h"

#include <memory>

namespace physics_test {
namespace {

const engine::Template kCarrier{"carrier", [](engine::GameObject& root) {
                                    root.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.5f));
                                    root.AddComponent<engine::RigidBody>().SetUseGravity(false);
                                    root.AddComponent<TriggerLog>();
                                }};

// Counts every trigger callback into a count that outlives the object it is on.
class Hearing : public engine::Component {
public:
    std::shared_ptr<int> heard;

protected:
    void OnTriggerEnter(engine::Collider&) override { ++*heard; }
    void OnTriggerStay(engine::Collider&) override { ++*heard; }
    void OnTriggerLeave(engine::Collider&) override { ++*heard; }
};

// A board of trigger cells under one root, carriers (dynamic bodies with a trigger, each with a
// kinematic rider) under another, and two objects that survive the board: a watcher (a static
// trigger over the first carriers) and a visitor (a body standing on the first cells).
class TeardownTest : public PhysicsScene {
protected:
    static constexpr int kColumns = 6;
    static constexpr int kRows = 4;

    void Build() {
        board = &Object("board", Vec3(0));
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                engine::GameObject& cell = Object("cell" + std::to_string(r * kColumns + c),
                                                  Vec3(c, 0, r), &board->GetTransform());
                Box(cell, Vec3(1, 0.5f, 1), /*trigger=*/true);
                cell.AddComponent<TriggerLog>();
                cell.AddComponent<Hearing>().heard = boardHeard;
            }
        }
        carriers = &Object("carriers", Vec3(0));
        for (int i = 0; i < kColumns * kRows; ++i) {
            // Half a cell off the centres: every carrier stands on two cells.
            engine::GameObject& carrier =
                Object("carrier" + std::to_string(i), Vec3(i % kColumns + 0.5f, 0, i / kColumns),
                       &carriers->GetTransform());
            Box(carrier, Vec3(0.5f, 0.2f, 0.5f), /*trigger=*/true);
            Body(carrier, /*gravity=*/false);
            carrier.AddComponent<TriggerLog>();
            carrier.AddComponent<Hearing>().heard = boardHeard;
            engine::GameObject& rider =
                Object("rider" + std::to_string(i), PositionOf(carrier) + Vec3(0, 0.2f, 0),
                       &carrier.GetTransform());
            Sphere(rider, 0.1f, /*trigger=*/true);
            Body(rider, /*gravity=*/false, /*kinematic=*/true);
        }
        watcher = &Object("watcher", Vec3(1.5f, 0, 0));
        Box(*watcher, Vec3(3.2f, 2, 0.6f), /*trigger=*/true);
        watcherLog = &watcher->AddComponent<TriggerLog>();
        visitor = &Object("visitor", Vec3(2, 0, 3));
        Sphere(*visitor, 0.3f);
        Body(*visitor, /*gravity=*/false);
        visitorLog = &visitor->AddComponent<TriggerLog>();
        scene.Advance(0.1f, 50.0f);
    }

    static std::vector<std::string> Leaves(const TriggerLog& log) {
        std::vector<std::string> out;
        for (const auto& e : log.entries)
            if (e.phase == 'L') out.push_back(e.other);
        return out;
    }

    std::shared_ptr<int> boardHeard = std::make_shared<int>(0);
    engine::GameObject* board = nullptr;
    engine::GameObject* carriers = nullptr;
    engine::GameObject* watcher = nullptr;
    engine::GameObject* visitor = nullptr;
    TriggerLog* watcherLog = nullptr;
    TriggerLog* visitorLog = nullptr;
};

// Every survivor hears one leave for each destroyed collider it overlapped, in the order in
// which the destroyed objects are freed; nothing of the board hears anything while it goes.
TEST_F(TeardownTest, SurvivorsHearOneLeavePerDestroyedNeighbourInFreeingOrder) {
    Build();
    ASSERT_EQ(watcherLog->Phases(), "ES");
    ASSERT_EQ(visitorLog->Phases(), "ES");
    const std::size_t overlapsBefore = world.OverlapCount();
    ASSERT_GT(overlapsBefore, static_cast<std::size_t>(2 * kColumns * kRows));
    const int boardHeardBefore = *boardHeard;

    // A leave owed from a switch-off earlier in the same frame is delivered with the others.
    carriers->GetTransform().Child(0)->Owner().GetComponent<engine::Collider>()->SetEnabled(false);
    scene.Destroy(*carriers);
    scene.Destroy(*board);
    scene.Frame(0.0f);

    // The watcher covers carriers 0..2 with their riders (the rider's leave comes with its
    // carrier, a child); the visitor stands on cell 20, between carriers 19 and 20.
    const std::vector<std::string> watcherHeard = {"carrier0", "rider0",   "carrier1",
                                                   "rider1",   "carrier2", "rider2"};
    EXPECT_EQ(Leaves(*watcherLog), watcherHeard);
    EXPECT_EQ(Leaves(*visitorLog), (std::vector<std::string>{"carrier19", "carrier20", "cell20"}));
    EXPECT_EQ(*boardHeard, boardHeardBefore) << "the board heard something while it went";
    EXPECT_EQ(world.OverlapCount(), 0u);
    EXPECT_EQ(world.ColliderCount(), 2u);
    EXPECT_EQ(world.BodyCount(), 1u);

    // The survivors go on as before: nothing more to leave, and a new neighbour enters.
    engine::GameObject& late = Object("late", PositionOf(*visitor));
    Box(late, Vec3(1), /*trigger=*/true);
    scene.Advance(0.1f, 50.0f);
    EXPECT_EQ(Leaves(*visitorLog).size(), 3u);
    EXPECT_EQ(visitorLog->entries.back().other, "late");
    EXPECT_EQ(visitorLog->entries.back().phase, 'S');
}

// A carrier despawned to the pool and then the board destroyed before the next step: each leave
// is heard once, the despawned carrier's at the step, the board's at once.
TEST_F(TeardownTest, DespawnedCarriersAndADestroyedBoardEachLeaveOnce) {
    Build();
    engine::GameObject& pooled =
        scene.Pool().Spawn(kCarrier, Vec3(2.5f, 0, 3), engine::QuatIdentity());
    auto& pooledLog = *pooled.GetComponent<TriggerLog>();
    scene.Advance(0.1f, 50.0f);
    ASSERT_EQ(Leaves(*visitorLog).size(), 0u);
    ASSERT_EQ(pooledLog.Count('E'), 4);  // cells 20 and 21, carrier 20 and its rider
    engine::GameObject& neighbour = carriers->GetTransform().Child(20)->Owner();
    const auto& neighbourLog = *neighbour.GetComponent<TriggerLog>();

    scene.Pool().Despawn(pooled);
    scene.Destroy(*board);
    scene.Frame(0.0f);
    EXPECT_EQ(Leaves(*visitorLog), (std::vector<std::string>{"cell20"}));
    EXPECT_EQ(Leaves(neighbourLog), (std::vector<std::string>{"cell20", "cell21"}));
    scene.Advance(0.1f, 50.0f);
    EXPECT_EQ(Leaves(*visitorLog), (std::vector<std::string>{"cell20"}));
    EXPECT_EQ(Leaves(neighbourLog), (std::vector<std::string>{"cell20", "cell21", "carrier"}));
    EXPECT_EQ(pooledLog.Count('L'), 0) << "a pooled object hears nothing";
    EXPECT_EQ(world.ColliderCount(), 2u * kColumns * kRows + 2u);
}

// A whole scene torn down at once: nobody hears anything, and nothing outlives it.
TEST(SceneTeardown, DestroyingASceneFullOfOverlapsDeliversNothing) {
    auto heard = std::make_shared<int>(0);
    class Counter : public engine::Component {
    public:
        std::shared_ptr<int> heard;

    protected:
        void OnTriggerEnter(engine::Collider&) override {}
        void OnTriggerLeave(engine::Collider&) override { ++*heard; }
    };
    {
        engine::Scene scene;
        scene.AddSystem<engine::PhysicsWorld>();
        for (int i = 0; i < 200; ++i) {
            engine::GameObject& cell = scene.CreateObject("cell");
            cell.GetTransform().SetPosition(Vec3(i % 20, 0, i / 20));
            auto& box = cell.AddComponent<engine::BoxCollider>();
            box.SetTrigger(true);
            cell.AddComponent<Counter>().heard = heard;
            engine::GameObject& carrier = scene.CreateObject("carrier");
            carrier.GetTransform().SetPosition(Vec3(i % 20 + 0.5f, 0, i / 20));
            carrier.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.5f));
            carrier.AddComponent<engine::RigidBody>().SetUseGravity(false);
            carrier.AddComponent<Counter>().heard = heard;
        }
        scene.Advance(0.1f, 50.0f);
        ASSERT_GE(engine::PhysicsWorld::Of(scene)->OverlapCount(), 300u);
    }
    EXPECT_EQ(*heard, 0);
}

}  // namespace
}  // namespace physics_test
