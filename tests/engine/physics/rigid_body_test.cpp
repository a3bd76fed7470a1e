/*
 * Builds small scenes of colliders and rigid bodies, steps them for a set time and checks where
 * the bodies end up, how fast they move and how much pooled memory they took. Advance takes a
 * duration and a step rate, so 0.5 at 50 runs 25 steps of 0.02. The fixture tests share the scene
 * and world of PhysicsScene; runs that must be compared with each other, or that change world
 * settings per case, build a scene of their own. Changes made between two calls to Advance take
 * part in the next step, so the order of setters and steps is part of what is tested.
 */
#include "physics_scene.h"

#include "engine/core/block_pool.h"
#include "engine/math/math.h"
#include "engine/physics/bullet_memory.h"

#include <cstring>

namespace physics_test {
namespace {

using engine::RigidBodyConstraints;

using RigidBodyTest = PhysicsScene;

// The rider has neither collider nor body, so its motion can come from nothing but its parent's
// transform. The same second is run twice: 0.56 units per second gives z = 0.56, then 1.12.
TEST_F(RigidBodyTest, VelocityMovesTheBodyAndItsTransformAndChildrenFollow) {
    engine::GameObject& carrier = Object("carrier", Vec3(1, 0, 0));
    engine::GameObject& rider = Object("rider", Vec3(1, 0.5f, 0), &carrier.GetTransform());
    Box(carrier, Vec3(0.5f));
    engine::RigidBody& body = Body(carrier, /*gravity=*/false);
    body.SetVelocity(Vec3(0, 0, 0.56f));

    scene.Advance(1.0f, 60.0f);
    EXPECT_NEAR(PositionOf(carrier).z, 0.56f, 1e-4f);
    EXPECT_FLOAT_EQ(PositionOf(carrier).x, 1.0f);
    EXPECT_FLOAT_EQ(PositionOf(carrier).y, 0.0f);
    EXPECT_NEAR(PositionOf(rider).z, 0.56f, 1e-4f);
    EXPECT_FLOAT_EQ(PositionOf(rider).y, 0.5f);

    scene.Advance(1.0f, 60.0f);
    EXPECT_NEAR(PositionOf(carrier).z, 1.12f, 1e-4f);
    // A free body must keep its speed; damping applied by default would show here and in the
    // distance above.
    EXPECT_NEAR(body.Velocity().z, 0.56f, 1e-6f);
}

// Gravity stays on, so the frozen height has to hold against a steady pull as well as against the
// hit. The checks on y, rotation and spin are exact: a frozen axis may not drift even by rounding.
TEST_F(RigidBodyTest, FrozenHeightAndRotationHoldUnderAnOffCentreSidewaysHit) {
    engine::GameObject& carrier = Object("carrier", Vec3(0, 0, 0));
    Box(carrier, Vec3(0.5f));
    engine::RigidBody& body = Body(carrier, /*gravity=*/true);
    body.SetConstraints(RigidBodyConstraints::FreezePositionY |
                        RigidBodyConstraints::FreezeRotation);

    // A heavy ball strikes it from the side, above its centre: it would lift and tip it.
    engine::GameObject& ball = Object("ball", Vec3(-2, 0.55f, 0.15f));
    Sphere(ball, 0.2f);
    engine::RigidBody& ballBody = Body(ball, /*gravity=*/false);
    ballBody.SetMass(5.0f);
    // The ball touches the box once its centre is at x = -0.45, that is 1.55 units on and about
    // 0.39 s later. It has then sunk from 0.55 to about 0.16, still above the carrier's centre but
    // below its top at 0.25, and z = 0.15 makes the hit off-centre sideways too.
    ballBody.SetVelocity(Vec3(4, -1.0f, 0));

    // A velocity along a frozen axis is dropped.
    body.SetVelocity(Vec3(0, 3, 0));
    // Read before any step, so the setter itself has to drop the frozen part.
    EXPECT_EQ(body.Velocity(), Vec3(0.0f));

    scene.Advance(2.0f, 60.0f);
    EXPECT_GT(PositionOf(carrier).x, 0.5f) << "the hit pushed it sideways";
    EXPECT_EQ(PositionOf(carrier).y, 0.0f);
    EXPECT_EQ(carrier.GetTransform().Rotation(), engine::QuatIdentity());
    EXPECT_EQ(body.AngularVelocity(), Vec3(0.0f));
}

TEST_F(RigidBodyTest, FallingBodyComesToRestOnAStaticBox) {
    // Centre at -0.5 and height 1 put the floor's top at 0, so the crate of side 0.5 must rest
    // with its centre at 0.25.
    Wall("floor", Vec3(0, -0.5f, 0), Vec3(4, 1, 4));
    engine::GameObject& crate = Object("crate", Vec3(0, 3, 0));
    Box(crate, Vec3(0.5f));
    engine::RigidBody& body = Body(crate);

    scene.Advance(0.5f, 60.0f);
    EXPECT_LT(PositionOf(crate).y, 2.0f) << "it falls";
    scene.Advance(3.0f, 60.0f);
    EXPECT_NEAR(PositionOf(crate).y, 0.25f, 0.02f);
    EXPECT_NEAR(PositionOf(crate).x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(body.Velocity()), 0.05f);
}

// A floor that starts as a trigger, and a ball whose solid collider is switched on only later
// (as an ingredient's is in a tank): both take part at the sizes set before, not at a default.
TEST_F(RigidBodyTest, CollidersMadeSolidLaterKeepTheSizesSetBefore) {
    engine::GameObject& floor = Object("floor", Vec3(0, -1.0f, 0));
    engine::BoxCollider& floorBox = Box(floor, Vec3(6, 2, 6), /*trigger=*/true);  // top at 0
    engine::GameObject& ball = Object("ball", Vec3(0, 1.5f, 0));
    engine::SphereCollider& solid = Sphere(ball, 0.5f);
    solid.SetEnabled(false);
    Sphere(ball, 0.1f, /*trigger=*/true);
    engine::RigidBody& body = Body(ball, /*gravity=*/false);
    // Stepping here puts the body into the world while its solid collider is off and the floor is
    // still a trigger, so the changes below have to reach shapes already in use.
    scene.Advance(0.1f, 60.0f);

    // The radius changes while the collider is still disabled. Ending at 0.3 tells this size apart
    // from the first radius, 0.5, and from the trigger's 0.1.
    solid.SetRadius(0.3f);
    floorBox.SetTrigger(false);
    solid.SetEnabled(true);
    body.SetUseGravity(true);
    scene.Advance(3.0f, 60.0f);
    EXPECT_NEAR(PositionOf(ball).y, 0.3f, 0.02f) << "rests on the floor, on its own radius";
}

// As pooled ingredients do: kinematic on the board, dynamic with a solid collider in a tank,
// then despawned and taken again.
TEST_F(RigidBodyTest, BodiesLeavingAndReenteringTheWorldReuseBulletsMemory) {
    Wall("floor", Vec3(0, -0.5f, 0), Vec3(8, 1, 8));
    std::vector<engine::GameObject*> balls;
    std::vector<engine::SphereCollider*> solids;
    for (int i = 0; i < 12; ++i) {
        engine::GameObject& ball = Object("ball", Vec3(-3.0f + 0.6f * i, 0.3f, 0));
        solids.push_back(&Sphere(ball, 0.25f));
        Body(ball);
        balls.push_back(&ball);
    }
    // One round takes all the balls out of solid contact, brings them back as dynamic, and
    // switches every third one off for five steps before returning it. It ends with the same balls
    // active as it began, so counts taken between rounds can be compared.
    auto cycle = [&] {
        for (std::size_t i = 0; i < balls.size(); ++i) {
            auto* body = balls[i]->GetComponent<engine::RigidBody>();
            body->SetKinematic(true);
            solids[i]->SetEnabled(false);
        }
        scene.Advance(0.1f, 50.0f);
        for (std::size_t i = 0; i < balls.size(); ++i) {
            balls[i]->GetComponent<engine::RigidBody>()->SetKinematic(false);
            solids[i]->SetEnabled(true);
            if (i % 3 == 0) balls[i]->SetActive(false);
        }
        scene.Advance(0.1f, 50.0f);
        for (std::size_t i = 0; i < balls.size(); i += 3) balls[i]->SetActive(true);
        scene.Advance(0.3f, 50.0f);
    };
    // The first round is a warm-up in which the pool may still grow; the counts are taken after
    // it.
    cycle();
    engine::BlockPool& memory = engine::physics_detail::BulletMemory();
    const std::size_t slabs = memory.SlabCount();
    const std::size_t live = memory.LiveCount();
    for (int round = 0; round < 20; ++round) cycle();
    // Slabs show whether the pool had to grow, live blocks whether something was kept: a leak that
    // still fits in the existing slabs shows up in the second check alone.
    EXPECT_EQ(memory.SlabCount(), slabs) << "proxies and tree nodes are reused";
    EXPECT_EQ(memory.LiveCount(), live) << "and every one freed goes back";
}

// Balls dropped into a box, in a world of their own; with `reserveAt` >= 0, room is made for many
// more bodies and overlaps after that many steps, while the heap is falling and touching.
std::vector<Vec3> DropHeap(int reserveAt) {
    // Each call has a scene of its own, so two runs differ in nothing but the reservation.
    engine::Scene s;
    auto& w = s.AddSystem<engine::PhysicsWorld>();
    const auto wall = [&s](const Vec3& at, const Vec3& size) {
        engine::GameObject& o = s.CreateObject("wall");
        o.GetTransform().SetPosition(at);
        o.AddComponent<engine::BoxCollider>().SetSize(size);
    };
    wall(Vec3(0, -0.25f, 0), Vec3(3, 0.5f, 3));
    wall(Vec3(-1.75f, 1, 0), Vec3(0.5f, 3, 3));
    wall(Vec3(1.75f, 1, 0), Vec3(0.5f, 3, 3));
    std::vector<engine::GameObject*> balls;
    for (int i = 0; i < 10; ++i) {
        engine::GameObject& b = s.CreateObject("ball");
        // Each ball starts 0.55 above the one before, more than the 0.5 diameter, so none overlap
        // at the start. Ball 7, for example, starts at (0, 4.35, 0.1).
        b.GetTransform().SetPosition(Vec3(-0.6f + 0.3f * (i % 5), 0.5f + 0.55f * i, 0.1f * (i % 3)));
        b.AddComponent<engine::SphereCollider>().SetRadius(0.25f);
        b.AddComponent<engine::RigidBody>();
        balls.push_back(&b);
    }
    for (int step = 0; step < 150; ++step) {
        // An argument of -1 matches no step and gives the run without a reservation; 0 makes the
        // room before the first step.
        if (step == reserveAt) w.Reserve({.solidBodies = 200, .colliders = 600, .overlaps = 900});
        s.Advance(0.02f, 50.0f);
    }
    std::vector<Vec3> at;
    // Creation order is kept, so the same index means the same ball in every run.
    for (const engine::GameObject* b : balls) at.push_back(b->GetTransform().Position());
    return at;
}

TEST_F(RigidBodyTest, RoomMadeForALevelLeavesTheSimulationAsItWas) {
    const std::vector<Vec3> plain = DropHeap(-1);
    for (const int at : {0, 40, 90}) {
        const std::vector<Vec3> reserved = DropHeap(at);
        ASSERT_EQ(reserved.size(), plain.size());
        // The bytes are compared, with no tolerance, since any change in the order of contacts
        // could shift the last bits. The size check comes first because memcmp reads plain.size()
        // elements from both vectors.
        EXPECT_EQ(std::memcmp(reserved.data(), plain.data(), plain.size() * sizeof(Vec3)), 0)
            << "room made after " << at << " steps: the heap lands bit for bit the same";
    }
}

TEST_F(RigidBodyTest, BodiesWithinTheRoomMadeTakeNoNewMemory) {
    engine::BlockPool& memory = engine::physics_detail::BulletMemory();
    // Made before counting: a body allocates its own shapes when created, a collider its own
    // within the room made for solid bodies.
    std::vector<engine::GameObject*> balls;
    // Twenty to a row, 0.7 apart, so balls of diameter 0.5 never touch. The integer division picks
    // the row: ball 45 stands at x = 3.5, z = 1.4.
    for (int i = 0; i < 300; ++i) {
        engine::GameObject& b = Object("ball", Vec3(0.7f * (i % 20), 0.3f, 0.7f * (i / 20)));
        Sphere(b, 0.25f);
        Body(b, /*gravity=*/false);
        // Switched off at once, so that the balls enter the world together after the room is made.
        b.SetActive(false);
        balls.push_back(&b);
    }
    world.Reserve({.solidBodies = 300, .colliders = 400, .overlaps = 400});
    // Taken after Reserve, which may itself add slabs, and before the first ball is activated.
    const std::size_t slabs = memory.SlabCount();
    for (engine::GameObject* b : balls) b->SetActive(true);
    scene.Advance(0.1f, 50.0f);
    // Shows that all the balls really entered; otherwise an unchanged slab count would prove
    // nothing.
    EXPECT_EQ(world.BodyCount(), 300u);
    EXPECT_EQ(memory.SlabCount(), slabs) << "their proxies and tree nodes were there already";
}

TEST_F(RigidBodyTest, BodiesDroppedIntoAContainerRestInsideIt) {
    Wall("floor", Vec3(0, -0.25f, 0), Vec3(3, 0.5f, 3));
    Wall("west", Vec3(-1.75f, 1, 0), Vec3(0.5f, 3, 3));
    Wall("east", Vec3(1.75f, 1, 0), Vec3(0.5f, 3, 3));
    Wall("south", Vec3(0, 1, -1.75f), Vec3(3, 3, 0.5f));
    Wall("north", Vec3(0, 1, 1.75f), Vec3(3, 3, 0.5f));
    std::vector<engine::GameObject*> balls;
    for (int i = 0; i < 12; ++i) {
        // Four columns by three rows, 0.6 apart, so the balls start clear of each other and of the
        // walls, whose inner faces are at 1.5 on each side.
        const float x = -0.9f + 0.6f * static_cast<float>(i % 4);
        const float z = -0.6f + 0.6f * static_cast<float>(i / 4 % 3);
        engine::GameObject& b = Object("ball" + std::to_string(i), Vec3(x, 1.5f + 0.3f * i, z));
        Sphere(b, 0.25f);
        Body(b);
        balls.push_back(&b);
    }
    scene.Advance(6.0f, 60.0f);
    for (const engine::GameObject* b : balls) {
        const Vec3 p = PositionOf(*b);
        EXPECT_GT(p.y, 0.2f) << b->Name() << " above the floor";
        EXPECT_LT(p.y, 1.5f) << b->Name() << " settled low";
        // The inner face less the ball's radius is 1.25; the extra 0.02 allows for slight
        // penetration at rest.
        EXPECT_LE(std::fabs(p.x), 1.5f - 0.25f + 0.02f) << b->Name();
        EXPECT_LE(std::fabs(p.z), 1.5f - 0.25f + 0.02f) << b->Name();
        EXPECT_LT(glm::length(b->GetComponent<engine::RigidBody>()->Velocity()), 0.1f);
    }
}

TEST_F(RigidBodyTest, GravityAcceleratesFreeBodiesStepByStep) {
    struct Case {
        Vec3 gravity;
        bool useGravity;
    };
    // Gravity along x shows that the whole vector is used, not just its height, and the last case
    // that a body can opt out.
    const Case cases[] = {{Vec3(0, -9.81f, 0), true},
                          {Vec3(0, -20, 0), true},
                          {Vec3(3, 0, 0), true},
                          {Vec3(0, -9.81f, 0), false}};
    for (const Case& c : cases) {
        engine::Scene s;
        auto& w = s.AddSystem<engine::PhysicsWorld>();
        engine::GameObject& o = s.CreateObject("falling");
        o.AddComponent<engine::SphereCollider>();
        o.AddComponent<engine::RigidBody>().SetUseGravity(c.useGravity);
        // Starting first puts the body in the world under the earlier gravity, so the value set
        // next has to reach it there.
        s.Start();
        w.SetGravity(c.gravity);  // also reaches bodies already in the world
        s.Advance(0.5f, 50.0f);
        // 25 steps of semi-implicit Euler: x = g dt^2 n (n + 1) / 2.
        const Vec3 expected = c.useGravity ? c.gravity * (0.02f * 0.02f * 325.0f) : Vec3(0.0f);
        const Vec3 p = o.GetTransform().Position();
        // With -9.81 the stepped sum gives -1.2753 on y, while the continuous formula would give
        // about -1.2263; the tolerance is tight enough to tell them apart.
        EXPECT_NEAR(p.x, expected.x, 1e-4f);
        EXPECT_NEAR(p.y, expected.y, 1e-4f);
    }
}

TEST_F(RigidBodyTest, MovePositionTakesAKinematicBodyThereAtTheNextStep) {
    engine::GameObject& lift = Object("lift", Vec3(0, 0, 0));
    Box(lift, Vec3(1));
    engine::RigidBody& body = Body(lift, /*gravity=*/false, /*kinematic=*/true);
    scene.Advance(0.02f, 50.0f);
    body.MovePosition(Vec3(0, 0.5f, 0));
    EXPECT_EQ(PositionOf(lift), Vec3(0.0f)) << "not before the step";
    scene.Advance(0.02f, 50.0f);
    EXPECT_EQ(PositionOf(lift), Vec3(0, 0.5f, 0));
    scene.Advance(0.02f, 50.0f);
    // The move covered 0.5 in one step of 0.02, which is 25 units per second. A step without a new
    // target must bring that back to zero.
    EXPECT_NEAR(body.Velocity().y, 0.0f, 1e-5f) << "it stopped there";

    // A move asked while the body is switched off waits for it to be back.
    body.SetEnabled(false);
    body.MovePosition(Vec3(0, 1, 0));
    scene.Advance(0.02f, 50.0f);
    EXPECT_EQ(PositionOf(lift), Vec3(0, 0.5f, 0));
    body.SetEnabled(true);
    scene.Advance(0.02f, 50.0f);
    EXPECT_EQ(PositionOf(lift), Vec3(0, 1, 0));
}

TEST_F(RigidBodyTest, SettingTheTransformOfADynamicBodySnapsItAndKeepsItsVelocity) {
    engine::GameObject& carrier = Object("carrier", Vec3(0, 0, 0));
    Box(carrier, Vec3(0.5f));
    engine::RigidBody& body = Body(carrier, /*gravity=*/false);
    body.SetVelocity(Vec3(0, 0, 1));
    scene.Advance(0.5f, 60.0f);
    ASSERT_NEAR(PositionOf(carrier).z, 0.5f, 1e-4f);

    // The body jumps by this write without gaining speed from it: one more second at 1 unit per
    // second takes z from -3 to -2.
    carrier.GetTransform().SetPosition(Vec3(5, 0, -3));
    scene.Advance(1.0f, 60.0f);
    EXPECT_FLOAT_EQ(PositionOf(carrier).x, 5.0f);
    EXPECT_NEAR(PositionOf(carrier).z, -2.0f, 1e-4f);
}

TEST_F(RigidBodyTest, KinematicBodyFollowsItsParentAndPushesDynamicBodies) {
    engine::GameObject& arm = Object("arm", Vec3(0, 0, 0));
    engine::GameObject& paddle = Object("paddle", Vec3(0, 0, 0), &arm.GetTransform());
    Box(paddle, Vec3(0.5f));
    // Gravity is left on deliberately: a kinematic body has to ignore it.
    Body(paddle, /*gravity=*/true, /*kinematic=*/true);
    engine::GameObject& ball = Object("ball", Vec3(1.5f, 0, 0));
    Sphere(ball, 0.25f);
    Body(ball, /*gravity=*/false);

    // The arm moves by code at 1 unit per second along +x; the paddle rides it.
    for (int frame = 0; frame < 120; ++frame) {
        // The arm moves before the step, so each step sees the paddle at this frame's place; 120
        // moves of 1/60 add up to 2.
        arm.GetTransform().Translate(Vec3(1.0f / 60.0f, 0, 0));
        scene.Advance(1.0f / 60.0f, 60.0f);
    }
    EXPECT_NEAR(PositionOf(paddle).x, 2.0f, 1e-4f) << "no gravity, no write-back";
    // Had physics written a pose back to the paddle, it would show as an offset from its parent.
    EXPECT_EQ(paddle.GetTransform().LocalPosition(), Vec3(0.0f));
    // The paddle's front ends at 2.25, so a ball of radius 0.25 touching it is at 2.5; 2.4 leaves
    // some slack.
    EXPECT_GT(PositionOf(ball).x, 2.4f) << "the paddle pushed the ball ahead of it";

    // The ray comes down at x = 2, clear of the ball, and so checks that queries find the paddle
    // where it was carried, not where it started.
    const auto hit = world.Raycast(engine::Ray{Vec3(2, 5, 0), Vec3(0, -1, 0)});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->collider->Object(), &paddle);
}

TEST_F(RigidBodyTest, KinematicBodyTurnedDynamicFallsFromWhereItWasMoved) {
    engine::GameObject& item = Object("item", Vec3(0, 2, 0));
    Box(item, Vec3(0.5f));
    engine::RigidBody& body = Body(item, /*gravity=*/true, /*kinematic=*/true);
    scene.Advance(0.5f, 60.0f);
    EXPECT_FLOAT_EQ(PositionOf(item).y, 2.0f) << "kinematic: no gravity";

    // No step runs between the move and the switch to dynamic, so the body must pick up the new
    // place as it changes kind.
    item.GetTransform().SetPosition(Vec3(3, 4, 0));
    body.SetVelocity(Vec3(0.0f));
    body.SetKinematic(false);
    scene.Advance(0.5f, 60.0f);
    EXPECT_FLOAT_EQ(PositionOf(item).x, 3.0f);
    EXPECT_LT(PositionOf(item).y, 3.0f);
}

TEST_F(RigidBodyTest, LayerMatrixKeepsAKinematicRiderFromPushingItsCarrier) {
    for (bool collide : {true, false}) {
        SCOPED_TRACE(collide ? "layers collide" : "layers ignore each other");
        // A fresh scene for each case keeps the layer rule and the pushed carrier of one from
        // affecting the other.
        engine::Scene s;
        auto& w = s.AddSystem<engine::PhysicsWorld>();
        w.SetLayerCollision(engine::layers::Default, engine::layers::Item, collide);
        engine::GameObject& carrier = s.CreateObject("carrier");
        carrier.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.5f));
        carrier.AddComponent<engine::RigidBody>().SetUseGravity(false);
        engine::GameObject& rider = s.CreateObject("rider", &carrier.GetTransform());
        rider.SetLayer(engine::layers::Item);
        // Two boxes of side 0.5 with centres 0.3 apart overlap by 0.2, so the solver has something
        // to push apart as soon as the layers may collide.
        rider.GetTransform().SetLocalPosition(Vec3(0.3f, 0, 0));
        rider.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.5f));
        rider.AddComponent<engine::RigidBody>().SetKinematic(true);

        s.Advance(0.5f, 60.0f);
        const float moved = glm::length(carrier.GetTransform().Position());
        if (collide) {
            EXPECT_GT(moved, 0.01f);
        } else {
            EXPECT_EQ(moved, 0.0f);
        }
    }
}

// Positions of every body after a busy run: stacking, sliding, triggers, kinematic motion.
std::vector<Vec3> BusyRun() {
    engine::Scene s;
    s.AddSystem<engine::PhysicsWorld>();
    engine::GameObject& floor = s.CreateObject("floor");
    floor.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
    floor.AddComponent<engine::BoxCollider>().SetSize(Vec3(6, 1, 6));
    engine::GameObject& zone = s.CreateObject("zone");
    // The bodies fall through this trigger, so overlap reporting runs alongside the solid
    // contacts.
    auto& zoneBox = zone.AddComponent<engine::BoxCollider>();
    zoneBox.SetSize(Vec3(2, 2, 2));
    zoneBox.SetTrigger(true);
    std::vector<engine::GameObject*> bodies;
    for (int i = 0; i < 10; ++i) {
        engine::GameObject& o = s.CreateObject("b" + std::to_string(i));
        o.GetTransform().SetPosition(Vec3(0.1f * i - 0.5f, 1.0f + 0.6f * i, 0.05f * i));
        o.GetTransform().SetEulerAngles(Vec3(10.0f * i, 20.0f * i, 0));
        // Boxes and spheres alternate, to bring different kinds of contact into one run.
        if (i % 2 == 0) {
            o.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.5f));
        } else {
            o.AddComponent<engine::SphereCollider>().SetRadius(0.3f);
        }
        o.AddComponent<engine::RigidBody>().SetVelocity(Vec3(0.3f * (i % 3), 0, -0.2f));
        bodies.push_back(&o);
    }
    s.Advance(4.0f, 60.0f);
    std::vector<Vec3> out;
    for (engine::GameObject* o : bodies) out.push_back(o->GetTransform().Position());
    return out;
}

// Needs no fixture, as each run builds its own scene. Body 9 starts at y = 6.4, so ending below 2
// shows that the bodies fell and the equal results are not those of a scene at rest.
TEST(RigidBodyDeterminism, TwoIdenticalRunsGiveBitIdenticalPositions) {
    const std::vector<Vec3> first = BusyRun();
    const std::vector<Vec3> second = BusyRun();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vec3)), 0);
    // Not trivially at rest where they started.
    EXPECT_LT(first[9].y, 2.0f);
}

}  // namespace
}  // namespace physics_test
