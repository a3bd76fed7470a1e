#include "dice.h"
#include "physics_scene.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>

namespace physics_test {
namespace {

using Pair = std::pair<std::string, std::string>;

class OverlapPassTest : public PhysicsScene {
protected:
    struct Thing {
        engine::GameObject* object;
        engine::Collider* collider;
        TriggerLog* log;
    };

    engine::GameObject& Add(const std::string& name, const Vec3& at, bool box, float size,
                            bool trigger, int body) {
        engine::GameObject& o = Object(name, at);
        o.GetTransform().SetEulerAngles(Vec3(0, dice.Uniform(0, 90), 0));
        engine::Collider* c = box ? static_cast<engine::Collider*>(&Box(o, Vec3(size), trigger))
                                  : &Sphere(o, size / 2, trigger);
        if (body > 0) Body(o, /*gravity=*/false, /*kinematic=*/body == 1);
        things.push_back({&o, c, &o.AddComponent<TriggerLog>()});
        return o;
    }

    // Every pair that must report now, worked out pair by pair from the shapes where they are.
    std::set<Pair> Expected() const {
        std::set<Pair> out;
        for (std::size_t i = 0; i < things.size(); ++i) {
            for (std::size_t j = i + 1; j < things.size(); ++j) {
                const engine::Collider& a = *things[i].collider;
                const engine::Collider& b = *things[j].collider;
                if (!a.IsTrigger() && !b.IsTrigger()) continue;
                if (a.AttachedRigidBody() == nullptr && b.AttachedRigidBody() == nullptr) continue;
                if (!engine::Overlaps(a.ComputeWorldShape(), b.ComputeWorldShape())) continue;
                out.insert({things[i].object->Name(), things[j].object->Name()});
                out.insert({things[j].object->Name(), things[i].object->Name()});
            }
        }
        return out;
    }

    // Every enter or stay delivered at this step, as (receiver, other).
    std::set<Pair> Reported(long step) const {
        std::set<Pair> out;
        for (const Thing& t : things)
            for (const auto& e : t.log->entries)
                if (e.step == step && e.phase != 'L') out.insert({t.object->Name(), e.other});
        return out;
    }

    // The enters and stays delivered more than once at this step.
    std::set<Pair> ReportedTwice(long step) const {
        std::set<Pair> seen;
        std::set<Pair> twice;
        for (const Thing& t : things)
            for (const auto& e : t.log->entries)
                if (e.step == step && e.phase != 'L' &&
                    !seen.insert({t.object->Name(), e.other}).second)
                    twice.insert({t.object->Name(), e.other});
        return twice;
    }

    Dice dice;
    std::vector<Thing> things;
};

// Shapes of every kind crowd a small area and cross each other, then drift far along z so that
// the pass reorders them and changes the axis it sorts on; at every step exactly the pairs that
// overlap report, on both sides.
TEST_F(OverlapPassTest, ReportsExactlyThePairsThatOverlapAtEveryStep) {
    auto spot = [&] {
        return Vec3(dice.Uniform(-3, 3), dice.Uniform(-0.5f, 0.5f), dice.Uniform(-3, 3));
    };
    for (int i = 0; i < 12; ++i) Add("cell" + std::to_string(i), spot(), true, 1.0f, true, 0);
    for (int i = 0; i < 4; ++i) Add("wall" + std::to_string(i), spot(), true, 0.8f, false, 0);
    std::vector<engine::RigidBody*> drifting;
    for (int i = 0; i < 10; ++i) {
        engine::GameObject& o =
            Add("body" + std::to_string(i), spot(), i % 2 == 0, 0.6f, i % 3 == 0, 2);
        drifting.push_back(o.GetComponent<engine::RigidBody>());
    }
    std::vector<engine::GameObject*> riders;
    for (int i = 0; i < 6; ++i)
        riders.push_back(&Add("rider" + std::to_string(i), spot(), false, 0.5f, true, 1));

    int compared = 0;
    for (long step = 1; step <= 200; ++step) {
        const float far = step > 100 ? 0.3f * static_cast<float>(step - 100) : 0.0f;
        for (std::size_t i = 0; i < riders.size(); ++i) {
            const float turn = 0.05f * static_cast<float>(step) + static_cast<float>(i);
            riders[i]->GetTransform().SetPosition(
                Vec3(2.5f * std::cos(turn), 0, 2.5f * std::sin(turn) + far));
        }
        for (std::size_t i = 0; i < drifting.size(); ++i) {
            const float s = static_cast<float>(i) - 4.5f;
            drifting[i]->SetVelocity(step > 100 ? Vec3(0, 0, 10.0f + s) : Vec3(s, 0, -s));
        }
        scene.Advance(0.02f, 50.0f);
        const std::set<Pair> expected = Expected();
        ASSERT_EQ(Reported(step), expected) << "step " << step;
        compared += static_cast<int>(expected.size());
    }
    EXPECT_GT(compared, 200) << "the scene should be busy";
}

// A world of over a thousand colliders is swept in strips across: bodies that cross from strip
// to strip, lie across several at once or sit on a strip's edge still meet exactly the cells
// they overlap, once each.
TEST_F(OverlapPassTest, ABigWorldSweptInStripsReportsExactlyThePairsThatOverlap) {
    constexpr int kColumns = 48;
    constexpr int kRows = 24;
    for (int x = 0; x < kColumns; ++x)
        for (int z = 0; z < kRows; ++z)
            Add("cell" + std::to_string(x) + "_" + std::to_string(z),
                Vec3(static_cast<float>(x), 0, static_cast<float>(z)), true, 0.9f, true, 0);
    std::vector<engine::GameObject*> movers;
    for (int i = 0; i < 40; ++i) {
        const Vec3 at(dice.Uniform(0, kColumns - 1), 0, dice.Uniform(0, kRows - 1));
        // Some are wide enough to lie across several strips.
        const float size = i % 5 == 0 ? 6.0f : 0.5f;
        movers.push_back(&Add("mover" + std::to_string(i), at, i % 2 == 0, size, i % 3 == 0, 1));
    }
    for (long step = 1; step <= 30; ++step) {
        for (std::size_t i = 0; i < movers.size(); ++i) {
            engine::Transform& t = movers[i]->GetTransform();
            const float turn = 0.1f * static_cast<float>(step) + static_cast<float>(i);
            t.SetPosition(t.Position() + Vec3(0.4f * std::cos(turn), 0, 0.7f * std::sin(turn)));
        }
        scene.Advance(0.02f, 50.0f);
        ASSERT_EQ(Reported(step), Expected()) << "step " << step;
        ASSERT_EQ(ReportedTwice(step), std::set<Pair>{}) << "step " << step;
    }
    EXPECT_GE(world.Counters().entries, 1024u) << "the world should be big enough for strips";
}

// With enough statics for the grid, statics that slide, grow over many of its cells, go far
// outside what it was laid out for, leave, or come in a batch still meet exactly the bodies
// they overlap, once each.
TEST_F(OverlapPassTest, StaticsThatChangeInABigWorldStillMeetExactlyWhatTheyOverlap) {
    constexpr int kColumns = 16;
    constexpr int kRows = 12;
    std::vector<engine::GameObject*> cells;
    for (int x = 0; x < kColumns; ++x)
        for (int z = 0; z < kRows; ++z)
            cells.push_back(&Add("cell" + std::to_string(x) + "_" + std::to_string(z),
                                 Vec3(static_cast<float>(x), 0, static_cast<float>(z)), true, 0.9f,
                                 true, 0));
    std::vector<engine::GameObject*> movers;
    for (int i = 0; i < 24; ++i) {
        const Vec3 at(dice.Uniform(0, kColumns - 1), 0, dice.Uniform(0, kRows - 1));
        movers.push_back(&Add("mover" + std::to_string(i), at, i % 2 == 0, 0.5f, i % 3 == 0, 1));
    }
    const Vec3 far(60, 0, 60);
    for (long step = 1; step <= 60; ++step) {
        for (std::size_t i = 1; i < movers.size(); ++i) {
            engine::Transform& t = movers[i]->GetTransform();
            const float turn = 0.1f * static_cast<float>(step) + static_cast<float>(i);
            t.SetPosition(t.Position() + Vec3(0.3f * std::cos(turn), 0, 0.5f * std::sin(turn)));
        }
        // One mover waits where a cell will be sent, far outside the grid.
        movers[0]->GetTransform().SetPosition(
            far + Vec3(0.6f * std::sin(0.2f * static_cast<float>(step)), 0, 0));
        if (step % 7 == 0) {
            engine::Transform& t = cells[static_cast<std::size_t>(step * 5) % 100]->GetTransform();
            t.SetPosition(t.Position() + Vec3(0.3f, 0, 0));
        }
        if (step == 10) cells[5]->GetComponent<engine::BoxCollider>()->SetSize(Vec3(8, 1, 8));
        if (step == 20) cells[17]->GetTransform().SetPosition(far);
        if (step == 30) {
            things.erase(std::find_if(things.begin(), things.end(),
                                      [&](const Thing& t) { return t.object == cells[40]; }));
            scene.Destroy(*cells[40]);
        }
        if (step == 40) {
            for (int x = 0; x < 30; ++x)
                Add("late" + std::to_string(x), Vec3(0.5f * static_cast<float>(x), 0, -1.5f), true,
                    0.9f, true, 0);
        }
        scene.Advance(0.02f, 50.0f);
        ASSERT_EQ(Reported(step), Expected()) << "step " << step;
        ASSERT_EQ(ReportedTwice(step), std::set<Pair>{}) << "step " << step;
    }
}

// Pairs that keep still are not tested again, yet anything that changes one of them without
// moving it counts: a layer, the layers that meet, a turn that keeps the same bounds, a size, a
// centre. Each case starts with or without the overlap and must turn at the step after the change.
TEST_F(OverlapPassTest, StillPairsAreTestedAgainWhenAnythingButAMoveChangesThem) {
    constexpr int kApart = 10;  // a layer that does not meet itself
    constexpr int kSolo = 11;   // a layer only the layer-rule case uses
    world.SetLayerCollision(engine::layers::Item, engine::layers::Default, false);
    world.SetLayerCollision(kApart, kApart, false);
    using Change = std::function<void(engine::GameObject & gate, engine::GameObject & probe)>;
    struct Case {
        const char* name;
        Change setup;
        Change change;
        const char* before;
        const char* after;
    };
    const Change nothing = [](engine::GameObject&, engine::GameObject&) {};
    const std::vector<Case> cases = {
        {"probe to a layer that does not meet the gate's", nothing,
         [](engine::GameObject&, engine::GameObject& probe) {
             probe.SetLayer(engine::layers::Item);
         },
         "ES", "ESL"},
        {"gate to a layer that does not meet the probe's", nothing,
         [](engine::GameObject& gate, engine::GameObject&) {
             gate.SetLayer(engine::layers::Item);
         },
         "ES", "ESL"},
        {"gate back to a layer that meets the probe's",
         [](engine::GameObject& gate, engine::GameObject&) {
             gate.SetLayer(engine::layers::Item);
         },
         [](engine::GameObject& gate, engine::GameObject&) {
             gate.SetLayer(engine::layers::Default);
         },
         "", "E"},
        {"probe back to a layer that meets the gate's",
         [](engine::GameObject&, engine::GameObject& probe) {
             probe.SetLayer(engine::layers::Item);
         },
         [](engine::GameObject&, engine::GameObject& probe) {
             probe.SetLayer(engine::layers::Default);
         },
         "", "E"},
        {"their layer stops meeting itself",
         [&](engine::GameObject& gate, engine::GameObject& probe) {
             world.SetLayerCollision(kSolo, kSolo, true);
             gate.SetLayer(kSolo);
             probe.SetLayer(kSolo);
         },
         [&](engine::GameObject&, engine::GameObject&) {
             world.SetLayerCollision(kSolo, kSolo, false);
         },
         "ES", "ESL"},
        {"their layer starts meeting itself",
         [&](engine::GameObject& gate, engine::GameObject& probe) {
             world.SetLayerCollision(kApart, kApart, false);
             gate.SetLayer(kApart);
             probe.SetLayer(kApart);
         },
         [&](engine::GameObject&, engine::GameObject&) {
             world.SetLayerCollision(kApart, kApart, true);
         },
         "", "E"},
        {"gate turned to its mirror image, same bounds", nothing,
         [](engine::GameObject& gate, engine::GameObject&) {
             gate.GetTransform().SetEulerAngles(Vec3(0, -30, 0));
         },
         "ES", "ESL"},
        {"gate made shorter", nothing,
         [](engine::GameObject& gate, engine::GameObject&) {
             gate.GetComponent<engine::BoxCollider>()->SetSize(Vec3(1, 1, 0.2f));
         },
         "ES", "ESL"},
        {"probe's sphere moved off its object's origin", nothing,
         [](engine::GameObject&, engine::GameObject& probe) {
             probe.GetComponent<engine::SphereCollider>()->SetCenter(Vec3(0, 3, 0));
         },
         "ES", "ESL"},
    };
    // Then again among enough other statics for the grid, where the gate settles.
    for (std::size_t i = 0; i < 2 * cases.size(); ++i) {
        if (i == cases.size()) {
            for (int n = 0; n < 160; ++n) {
                engine::GameObject& filler = Object(
                    "filler" + std::to_string(n),
                    Vec3(static_cast<float>(n % 40), 0, -50.0f - static_cast<float>(n / 40)));
                Box(filler, Vec3(0.9f), /*trigger=*/true);
            }
        }
        SCOPED_TRACE(cases[i % cases.size()].name +
                     std::string(i < cases.size() ? "" : ", big world"));
        const Vec3 at(20.0f * static_cast<float>(i), 0, 0);
        // A long thin gate turned 30 degrees; the probe lies over one end of it.
        engine::GameObject& gate = Object("gate" + std::to_string(i), at);
        gate.GetTransform().SetEulerAngles(Vec3(0, 30, 0));
        Box(gate, Vec3(4, 1, 0.2f), /*trigger=*/true);
        engine::GameObject& probe = Object("probe" + std::to_string(i),
                                           gate.GetTransform().TransformPoint(Vec3(1.5f, 0, 0)));
        Sphere(probe, 0.1f);
        Body(probe, /*gravity=*/false, /*kinematic=*/true);
        auto& log = probe.AddComponent<TriggerLog>();
        const Case& c = cases[i % cases.size()];
        c.setup(gate, probe);
        scene.Advance(0.1f, 50.0f);
        ASSERT_EQ(log.Phases(), c.before);
        EXPECT_EQ(world.Counters().exactTests, 0u) << "nothing moved: nothing to test again";

        c.change(gate, probe);
        scene.Advance(0.02f, 50.0f);
        EXPECT_EQ(log.Phases(), c.after);
        scene.Destroy(gate);
        scene.Destroy(probe);
        scene.Advance(0.02f, 50.0f);
    }
}

// A kinematic body with no solid collider is moved like any other: it reports the velocity it is
// moved at, and turned solid it pushes what it meets.
TEST_F(OverlapPassTest, KinematicBodyWithOnlyATriggerReportsItsVelocityAndPushesOnceSolid) {
    engine::GameObject& lift = Object("lift", Vec3(0, 0, 0));
    engine::SphereCollider& sphere = Sphere(lift, 0.25f, /*trigger=*/true);
    engine::RigidBody& body = Body(lift, /*gravity=*/false, /*kinematic=*/true);
    engine::GameObject& ball = Object("ball", Vec3(1.2f, 0, 0));
    Sphere(ball, 0.25f);
    Body(ball, /*gravity=*/false);

    for (int step = 1; step <= 20; ++step) {
        lift.GetTransform().SetPosition(Vec3(0.02f * static_cast<float>(step), 0, 0));
        scene.Advance(0.02f, 50.0f);
    }
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-3f);
    EXPECT_EQ(PositionOf(ball), Vec3(1.2f, 0, 0)) << "a trigger pushes nothing";

    sphere.SetTrigger(false);
    for (int step = 21; step <= 80; ++step) {
        lift.GetTransform().SetPosition(Vec3(0.02f * static_cast<float>(step), 0, 0));
        scene.Advance(0.02f, 50.0f);
    }
    EXPECT_GT(PositionOf(ball).x, 1.65f) << "pushed ahead of the lift";
}

}  // namespace
}  // namespace physics_test
