/*
 * Checks when trigger enter, stay and leave callbacks are sent, to whom and at which physics step.
 * The tests place colliders and bodies in a scene, advance it in physics steps of 0.02 s, and then
 * read what TriggerLog components recorded, or where a body ended up. The first tests pin down
 * step timing and which pairs count. Later ones take one side of a live overlap away, by switching
 * off, despawning, destroying, respawning or resizing it, either between steps or from inside a
 * callback. World counts of overlaps, colliders and bodies then show that nothing stale is left
 * behind.
 */
#include "physics_scene.h"

#include "engine/core/template.h"

namespace physics_test {
namespace {

using TriggerTest = PhysicsScene;

// A solid half-unit box that logs its own callbacks. With gravity off it stays where it is spawned
// unless a test gives it a velocity, so an overlap ends only through what the test does to it. Its
// name is what the other side's log shows as "carrier".
const engine::Template kCarrier{"carrier", [](engine::GameObject& root) {
                                    root.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.5f));
                                    root.AddComponent<engine::RigidBody>().SetUseGravity(false);
                                    root.AddComponent<TriggerLog>();
                                }};

// The limit of 0.75 is the belt's half depth 0.5 plus the carrier's 0.25. Step 62 puts the carrier
// at z = 1.24, still short of 1.25, and step 63 at 1.26 enters. Step 137 at 2.74 is the last
// overlap and step 138 at 2.76 leaves.
TEST_F(TriggerTest, BodyCrossingAStaticTriggerGetsEnterThenStaysThenOneLeaveOnBothSides) {
    engine::GameObject& belt = Object("belt", Vec3(0, 0, 2));
    Box(belt, Vec3(1, 0.5f, 1), /*trigger=*/true);
    auto& beltLog = belt.AddComponent<TriggerLog>();
    engine::GameObject& carrier = Object("carrier", Vec3(0, 0, 0));
    Box(carrier, Vec3(0.5f));
    engine::RigidBody& body = Body(carrier, /*gravity=*/false);
    body.SetVelocity(Vec3(0, 0, 1));
    auto& carrierLog = carrier.AddComponent<TriggerLog>();

    scene.Advance(4.0f, 60.0f);

    // Overlap while |z - 2| <= 0.75, z = 0.02 per step: steps 63 to 137.
    for (const TriggerLog* log : {&beltLog, &carrierLog}) {
        // Phases folds a run of equal callbacks into one letter, so 74 stays read as a single S.
        // This is an ASSERT because the lines below index into entries and need at least an enter
        // and a stay to be there.
        ASSERT_EQ(log->Phases(), "ESL");
        EXPECT_EQ(log->Count('E'), 1);
        // The enter step sends no stay of its own, so stays run from step 64 to step 137, which is
        // 74 of them.
        EXPECT_EQ(log->Count('S'), 74);
        EXPECT_EQ(log->Count('L'), 1);
        EXPECT_EQ(log->entries.front().step, 63);
        EXPECT_EQ(log->entries[1].step, 64);
        EXPECT_EQ(log->entries.back().step, 138);
    }
    EXPECT_EQ(beltLog.entries.front().other, "carrier");
    EXPECT_EQ(carrierLog.entries.front().other, "belt");
    EXPECT_EQ(body.Velocity(), Vec3(0, 0, 1)) << "a trigger never pushes";
}

// Callbacks run after the bodies have moved in a step, so a velocity set in a handler first shows
// in the next step. One second is 50 steps, of which the first two do not move the carrier: 48 *
// 0.02 * 0.56 = 0.5376.
TEST_F(TriggerTest, StayHandlerDrivesTheBodyFromTheStepAfterEnter) {
    struct Belt : engine::Component {
        void OnTriggerStay(engine::Collider& other) override {
            // A collider without a body gives null here, and there is then nothing to drive.
            if (engine::RigidBody* rb = other.AttachedRigidBody())
                rb->SetVelocity(Vec3(0.56f, 0, 0));
        }
    };
    engine::GameObject& belt = Object("belt", Vec3(0, 0, 0));
    // Four units long, so a carrier that travels about 0.54 from the centre stays inside and gets
    // its velocity set again at each later step.
    Box(belt, Vec3(4, 0.5f, 1), /*trigger=*/true);
    belt.AddComponent<Belt>();
    engine::GameObject& carrier = Object("carrier", Vec3(0, 0, 0));
    Box(carrier, Vec3(0.5f));
    Body(carrier, /*gravity=*/false);

    scene.Advance(1.0f, 60.0f);
    // Step 1 enters, step 2 sets the velocity, steps 3..50 move.
    EXPECT_NEAR(PositionOf(carrier).x, 48 * 0.02f * 0.56f, 1e-4f);
}

// The zone's near face is at z = 4.5, and both the rider's radius and the carrier's half size are
// 0.25, so each enters at z = 4.25. The rider starts at 1 and needs 3.25 / 0.02 = 162.5, hence
// step 163; the carrier needs 212.5, hence 213. A rider placed one step behind its carrier would
// enter at 164 instead.
TEST_F(TriggerTest, KinematicRiderTriggerFollowsItsCarrierWithinTheSameStep) {
    engine::GameObject& zone = Object("zone", Vec3(0, 0, 5));
    Box(zone, Vec3(1), /*trigger=*/true);
    engine::GameObject& carrier = Object("carrier", Vec3(0, 0, 0));
    Box(carrier, Vec3(0.5f));
    Body(carrier, /*gravity=*/false).SetVelocity(Vec3(0, 0, 1));
    auto& carrierLog = carrier.AddComponent<TriggerLog>();
    engine::GameObject& rider = Object("rider", Vec3(0, 0, 1), &carrier.GetTransform());
    Sphere(rider, 0.25f, /*trigger=*/true);
    Body(rider, /*gravity=*/false, /*kinematic=*/true);
    auto& riderLog = rider.AddComponent<TriggerLog>();

    scene.Advance(4.5f, 60.0f);
    auto firstEnter = [](const TriggerLog& log, const std::string& other) {
        for (const auto& e : log.entries)
            if (e.phase == 'E' && e.other == other) return e.step;
        // Stands for "never entered"; real steps are positive. The L suffix matters, because both
        // returns of the lambda must deduce the same type as step.
        return -1L;
    };
    // The rider reaches z = 4.25 at step 163, the carrier z = 4.25 at step 213.
    EXPECT_EQ(firstEnter(riderLog, "zone"), 163);
    EXPECT_EQ(firstEnter(carrierLog, "zone"), 213);
    // A rider's trigger would report its own carrier's box too, had they touched.
    EXPECT_EQ(firstEnter(riderLog, "carrier"), -1) << "not touching: 0.5 apart";
}

// One combination of two overlapping colliders, A and B, with the expected outcome. The name
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct PairCase {
    const char* name;
    bool triggerA;
    int bodyA;  // 0 none, 1 kinematic, 2 dynamic
    bool triggerB;
    int bodyB;
    bool childOfA;  // B sits on a child of A (same body when A has one and B has none)
    // Applies to both sides: either A and B both get an enter and stays, or neither gets anything.
    bool reports;
};

class TriggerPairTest : public PhysicsScene, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairTest, ReportsOnlyWhenOneIsATriggerAndOneHasABody) {
    const PairCase& c = GetParam();
    auto make = [&](const char* name, bool trigger, int body,
                    engine::Transform* parent) -> TriggerLog& {
        // Both objects are placed so that their unit boxes overlap deeply. A case that reports
        // nothing therefore does so because of the pairing rules and not because of distance.
        engine::GameObject& o = Object(name, Vec3(0.1f, 0, 0), parent);
        Box(o, Vec3(1), trigger);
        if (body > 0) Body(o, /*gravity=*/false, /*kinematic=*/body == 1);
        return o.AddComponent<TriggerLog>();
    };
    TriggerLog& a = make("a", c.triggerA, c.bodyA, nullptr);
    // A has to be made first, since B may be parented to its transform.
    TriggerLog& b = make("b", c.triggerB, c.bodyB, c.childOfA ? &a.GetTransform() : nullptr);
    scene.Advance(0.2f, 60.0f);
    if (c.reports) {
        EXPECT_EQ(a.Phases(), "ES");
        EXPECT_EQ(b.Phases(), "ES");
    } else {
        EXPECT_TRUE(a.entries.empty());
        EXPECT_TRUE(b.entries.empty());
    }
}

// In TriggerOnChildOfItsOwnBody, B has no body and so belongs to A's, and colliders of one body do
// not report each other. TriggerOnChildWithOwnBody differs only in giving B a kinematic body,
// which makes them two bodies and the pair reports. DynamicSolids overlap too, but without a
// trigger that is a contact.
INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerPairTest,
    ::testing::Values(PairCase{"StaticTriggers", true, 0, true, 0, false, false},
                      PairCase{"StaticTriggerStaticSolid", true, 0, false, 0, false, false},
                      PairCase{"StaticTriggerKinematicSolid", true, 0, false, 1, false, true},
                      PairCase{"StaticSolidKinematicTrigger", false, 0, true, 1, false, true},
                      PairCase{"DynamicTriggers", true, 2, true, 2, false, true},
                      PairCase{"DynamicSolids", false, 2, false, 2, false, false},
                      PairCase{"TriggerOnChildOfItsOwnBody", false, 2, true, 0, true, false},
                      PairCase{"TriggerOnChildWithOwnBody", false, 2, true, 1, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A pair is only looked for while one of its objects has a component that acts on trigger
// callbacks: in the tanks most ingredients touch others that nobody listens to.
TEST_F(TriggerTest, PairNobodyHearsIsNotTrackedUntilAListenerIsAdded) {
    engine::GameObject& zone = Object("zone", Vec3(0, 0, 0));
    Box(zone, Vec3(2), /*trigger=*/true);
    engine::GameObject& carrier = Object("carrier", Vec3(0.5f, 0, 0));
    Box(carrier, Vec3(0.5f));
    Body(carrier, /*gravity=*/false).SetVelocity(Vec3(0.1f, 0, 0));
    scene.Advance(0.1f, 60.0f);
    EXPECT_EQ(world.OverlapCount(), 0u);
    // Zero exact tests shows that the pair is dropped before any shape is compared, not found and
    // then kept quiet.
    EXPECT_EQ(world.Counters().exactTests, 0u);

    // The newcomer has heard of nothing yet: the overlap is new to it.
    auto& carrierLog = carrier.AddComponent<TriggerLog>();
    // The carrier has drifted only about 0.01 and was inside the zone all along. The enter comes
    // from the listener being added, not from a boundary being crossed.
    scene.Advance(0.1f, 60.0f);
    EXPECT_EQ(carrierLog.Phases(), "ES");
    EXPECT_EQ(carrierLog.entries.front().other, "zone");
    EXPECT_EQ(world.OverlapCount(), 1u);
}

TEST_F(TriggerTest, AStillColliderPairsOnceItsObjectGainsABodyAndNoLongerOnceItLosesIt) {
    engine::GameObject& zone = Object("zone", Vec3(0, 0, 0));
    Box(zone, Vec3(2), /*trigger=*/true);
    auto& zoneLog = zone.AddComponent<TriggerLog>();
    engine::GameObject& block = Object("block", Vec3(0.5f, 0, 0));
    Box(block, Vec3(0.5f));
    scene.Advance(0.1f, 60.0f);
    EXPECT_EQ(zoneLog.Phases(), "") << "two static colliders never pair";

    // Nothing moves: only the body coming and going changes what the block's collider is.
    engine::RigidBody& body = Body(block, /*gravity=*/false);
    body.SetKinematic(true);
    scene.Advance(0.1f, 60.0f);
    EXPECT_EQ(zoneLog.Phases(), "ES");
    // Switches off the body alone. The block's collider stays on but counts as static again, and
    // two static colliders do not pair, so the zone is sent a leave although nothing moved.
    body.SetEnabled(false);
    scene.Advance(0.1f, 60.0f);
    EXPECT_EQ(zoneLog.Phases(), "ESL");
    EXPECT_EQ(world.OverlapCount(), 0u);
    // Static again, and still there for rays.
    const auto hit = world.Raycast(engine::Ray{Vec3(0.5f, 5, 0), Vec3(0, -1, 0)},
                                   engine::PhysicsWorld::kUnlimited,
                                   engine::PhysicsWorld::kDefaultRaycastLayers, false);
    ASSERT_TRUE(hit.has_value());
    // The ray comes down from y = 5 and would meet the zone's top at y = 1 before the block's at
    // 0.25. Getting the block means the ray passes through the trigger.
    EXPECT_EQ(hit->collider->Object().Name(), "block");
}

// The values index the name table in RemovalName, so both must keep the same order.
enum class Removal { SwitchOff, Despawn, Destroy };

std::string RemovalName(const ::testing::TestParamInfo<Removal>& info) {
    static const char* const kNames[] = {"SwitchOff", "Despawn", "Destroy"};
    return kNames[static_cast<int>(info.param)];
}

class TriggerRemovalTest : public PhysicsScene, public ::testing::WithParamInterface<Removal> {};

// All three removals look the same to the zone: one leave at the next step, and no overlap or
// collider left over from the carrier. They differ in what the carrier hears and in whether it can
// come back.
TEST_P(TriggerRemovalTest, LeaveIsSentAndComingBackEntersAgain) {
    engine::GameObject& zone = Object("zone", Vec3(0, 0, 0));
    Box(zone, Vec3(2), /*trigger=*/true);
    auto& zoneLog = zone.AddComponent<TriggerLog>();
    engine::GameObject& carrier =
        scene.Pool().Spawn(kCarrier, Vec3(0.5f, 0, 0), engine::QuatIdentity());
    auto& carrierLog = *carrier.GetComponent<TriggerLog>();
    scene.Advance(0.1f, 60.0f);
    ASSERT_EQ(zoneLog.Phases(), "ES");
    ASSERT_EQ(world.OverlapCount(), 1u);

    switch (GetParam()) {
        case Removal::SwitchOff:
            carrier.GetComponent<engine::Collider>()->SetEnabled(false);
            break;
        case Removal::Despawn:
            scene.Pool().Despawn(carrier);
            break;
        case Removal::Destroy:
            scene.Destroy(carrier);
            break;
    }
    scene.Advance(0.1f, 60.0f);
    EXPECT_EQ(zoneLog.Phases(), "ESL");
    EXPECT_EQ(zoneLog.entries.back().other, "carrier");
    EXPECT_EQ(world.OverlapCount(), 0u);
    EXPECT_EQ(world.ColliderCount(), 1u);

    // The destroyed carrier took its TriggerLog with it, so carrierLog must not be read past this
    // point, and there is no object to bring back.
    if (GetParam() == Removal::Destroy) {
        EXPECT_EQ(world.BodyCount(), 0u);
        return;
    }
    // Only an object that is still active hears its own leave.
    EXPECT_EQ(carrierLog.Phases(), GetParam() == Removal::SwitchOff ? "ESL" : "ES");
    if (GetParam() == Removal::SwitchOff) {
        carrier.GetComponent<engine::Collider>()->SetEnabled(true);
    } else {
        // The pool has to hand back the very same object, as carrierLog still refers to the
        // component on it. The new place, x = -0.5, is again inside the zone, which reaches from
        // -1 to 1.
        ASSERT_EQ(&scene.Pool().Spawn(kCarrier, Vec3(-0.5f, 0, 0), engine::QuatIdentity()),
                  &carrier);
    }
    scene.Advance(0.1f, 60.0f);
    EXPECT_EQ(zoneLog.Phases(), "ESLES");
    // Only the last two letters are compared because the history before them differs: a
    // switched-off carrier logged a leave, a despawned one did not.
    EXPECT_EQ(carrierLog.Phases().substr(carrierLog.Phases().size() - 2), "ES");
    EXPECT_EQ(world.ColliderCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Removals, TriggerRemovalTest,
                         ::testing::Values(Removal::SwitchOff, Removal::Despawn, Removal::Destroy),
                         RemovalName);

// Where a pooled object taken again between two steps stands in its new life.
struct RebirthCase {
    const char* name;
    bool zoneReborn;  // the zone is taken again rather than the carrier
    bool inside;      // the new life starts inside the other collider
};

class TriggerRebirthTest : public PhysicsScene,
                           public ::testing::WithParamInterface<RebirthCase> {};

// The object is despawned and spawned again with no step in between, so the next step finds the
// same object under a new life. Neither side may hear a leave from the old overlap, and an overlap
// in the new life must begin with an enter, even when the object comes back to the exact same
// place.
TEST_P(TriggerRebirthTest, ALeaveOwedToAFormerLifeIsNeverDeliveredToTheNewOne) {
    const RebirthCase& c = GetParam();
    const engine::Template zoneTemplate{"zone", [](engine::GameObject& root) {
                                            auto& box = root.AddComponent<engine::BoxCollider>();
                                            box.SetSize(Vec3(2));
                                            box.SetTrigger(true);
                                            root.AddComponent<TriggerLog>();
                                        }};
    engine::GameObject& zone = scene.Pool().Spawn(zoneTemplate, Vec3(0), engine::QuatIdentity());
    engine::GameObject& carrier =
        scene.Pool().Spawn(kCarrier, Vec3(0.5f, 0, 0), engine::QuatIdentity());
    auto& zoneLog = *zone.GetComponent<TriggerLog>();
    auto& carrierLog = *carrier.GetComponent<TriggerLog>();
    scene.Advance(0.1f, 50.0f);
    ASSERT_EQ(zoneLog.Phases(), "ES");
    ASSERT_EQ(carrierLog.Phases(), "ES");
    // Drops the enter and stays of the first life, so the checks below see only what happens after
    // the respawn.
    zoneLog.entries.clear();
    carrierLog.entries.clear();

    // One handler returns the object to the pool and takes it again, as a level reload does.
    engine::GameObject& reborn = c.zoneReborn ? zone : carrier;
    const engine::Template& from = c.zoneReborn ? zoneTemplate : kCarrier;
    // At z = 20 the two are far out of reach of each other, so no callback at all is expected on
    // either side.
    const Vec3 at = c.inside ? PositionOf(reborn) : Vec3(0, 0, 20);
    scene.Pool().Despawn(reborn);
    ASSERT_EQ(&scene.Pool().Spawn(from, at, engine::QuatIdentity()), &reborn);
    scene.Advance(0.1f, 50.0f);

    EXPECT_EQ(zoneLog.Count('L'), 0) << zoneLog.Phases();
    EXPECT_EQ(carrierLog.Count('L'), 0) << carrierLog.Phases();
    // What the new life meets, it enters as new.
    EXPECT_EQ(zoneLog.Phases(), c.inside ? "ES" : "");
    EXPECT_EQ(carrierLog.Phases(), c.inside ? "ES" : "");
    // The in-place cases must count one overlap, not one for each life.
    EXPECT_EQ(world.OverlapCount(), c.inside ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Rebirths, TriggerRebirthTest,
                         ::testing::Values(RebirthCase{"CarrierElsewhere", false, false},
                                           RebirthCase{"CarrierInPlace", false, true},
                                           RebirthCase{"ZoneElsewhere", true, false},
                                           RebirthCase{"ZoneInPlace", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The order must match the name table in BinActionName, which is indexed by value.
enum class BinAction { Despawn, Destroy, DestroyImmediate, SwitchOff };

// Throws away whatever carrier stays in it, the way a bin does.
class Bin : public engine::Component {
public:
    BinAction action = BinAction::Despawn;
    int thrown = 0;

protected:
    // Acts on stay rather than enter, so a carrier lives through one full step in the bin before
    // it goes. Nothing here touches o or other after the switch, because the object may already be
    // gone by then.
    void OnTriggerStay(engine::Collider& other) override {
        engine::GameObject& o = other.Object();
        ++thrown;
        switch (action) {
            case BinAction::Despawn:
                GetScene().Pool().Despawn(o);
                break;
            case BinAction::Destroy:
                GetScene().Destroy(o);
                break;
            case BinAction::DestroyImmediate:
                GetScene().DestroyImmediate(o);
                break;
            case BinAction::SwitchOff:
                other.SetEnabled(false);
                break;
        }
    }
};

std::string BinActionName(const ::testing::TestParamInfo<BinAction>& info) {
    static const char* const kNames[] = {"Despawn", "Destroy", "DestroyImmediate", "SwitchOff"};
    return kNames[static_cast<int>(info.param)];
}

class TriggerBinTest : public PhysicsScene, public ::testing::WithParamInterface<BinAction> {};

// The removal happens while callbacks are being delivered, with other carriers' pairs still in the
// same batch. Each of the five must give exactly one enter, one stay and one leave: a skipped pair
// would lower a count, and a pair delivered again after removal would raise thrown above 5.
TEST_P(TriggerBinTest, HandlerThatRemovesTheOtherObjectIsSafe) {
    engine::GameObject& bin = Object("bin", Vec3(0, 0, 0));
    Box(bin, Vec3(3, 1, 3), /*trigger=*/true);
    auto& binLog = bin.AddComponent<TriggerLog>();
    bin.AddComponent<Bin>().action = GetParam();
    bin.AddComponent<TriggerLog>();  // a second listener after the one that removes
    for (int i = 0; i < 5; ++i) {
        engine::GameObject& c =
            scene.Pool().Spawn(kCarrier, Vec3(-1.0f + 0.5f * i, 0, 0), engine::QuatIdentity());
        // In half a second this moves a carrier by at most 0.15, well inside the bin's half depth
        // of 1.5. A leave can therefore only come from the removal, not from drifting out.
        c.GetComponent<engine::RigidBody>()->SetVelocity(Vec3(0, 0, 0.3f));
    }
    scene.Advance(0.5f, 60.0f);

    EXPECT_EQ(bin.GetComponent<Bin>()->thrown, 5);
    EXPECT_EQ(binLog.Count('E'), 5);
    EXPECT_EQ(binLog.Count('S'), 5);
    EXPECT_EQ(binLog.Count('L'), 5);
    EXPECT_EQ(world.OverlapCount(), 0u);
    EXPECT_EQ(world.ColliderCount(), 1u);
    // Switching off the collider leaves the object and its body in the world, so five bodies
    // remain although only the bin's own collider is still counted.
    EXPECT_EQ(world.BodyCount(), GetParam() == BinAction::SwitchOff ? 5u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Actions, TriggerBinTest,
                         ::testing::Values(BinAction::Despawn, BinAction::Destroy,
                                           BinAction::DestroyImmediate, BinAction::SwitchOff),
                         BinActionName);

// The carrier never moves; its near face stays at x = 0.55. After the first Advance, each call
// runs a single step, so each change to the zone must add exactly one letter to the log.
TEST_F(TriggerTest, ResizingRescalingOrUntriggeringTakesEffectOnTheNextStep) {
    engine::GameObject& zone = Object("zone", Vec3(0, 0, 0));
    engine::BoxCollider& box = Box(zone, Vec3(2), /*trigger=*/true);
    auto& log = zone.AddComponent<TriggerLog>();
    engine::GameObject& carrier = Object("carrier", Vec3(0.8f, 0, 0));
    Box(carrier, Vec3(0.5f));
    Body(carrier, /*gravity=*/false, /*kinematic=*/true);

    scene.Advance(0.1f, 60.0f);
    ASSERT_EQ(log.Phases(), "ES");
    // The half size drops from 1 to 0.1, short of the carrier's face at 0.55, so the pair ends.
    box.SetSize(Vec3(0.2f));
    scene.Advance(0.02f, 50.0f);
    EXPECT_EQ(log.Phases(), "ESL");
    zone.GetTransform().SetLocalScale(Vec3(10.0f));  // 0.2 x 10 reaches the carrier again
    scene.Advance(0.02f, 50.0f);
    EXPECT_EQ(log.Phases(), "ESLE");
    box.SetTrigger(false);  // two solid colliders: a contact, not a trigger
    scene.Advance(0.02f, 50.0f);
    EXPECT_EQ(log.Phases(), "ESLEL");
}

}  // namespace
}  // namespace physics_test
