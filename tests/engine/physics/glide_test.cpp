#include "physics_scene.h"

#include "engine/physics/bullet_math.h"

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>

namespace physics_test {
namespace {

using engine::RigidBodyConstraints;

// A body as the world sets up a carrier (mass 0.5, no gravity, height and rotation frozen, no
// solid collider), alone in a plain Bullet world of its own: what "bit for bit as Bullet would"
// means.
class BulletReference {
public:
    explicit BulletReference(const Vec3& at, float drag)
        : dispatcher_(&configuration_),
          world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
          body_(Info(drag)) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(btVector3(at.x, at.y, at.z));
        body_.setWorldTransform(pose);
        body_.setInterpolationWorldTransform(pose);
        body_.setLinearFactor(btVector3(1, 0, 1));
        body_.setAngularFactor(btVector3(0, 0, 0));
        body_.setFlags((body_.getFlags() | BT_DISABLE_WORLD_GRAVITY) &
                       ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        body_.setGravity(btVector3(0, 0, 0));
        world_.addRigidBody(&body_, 0, 0);
        body_.forceActivationState(ACTIVE_TAG);
        body_.activate(true);
    }
    ~BulletReference() { world_.removeRigidBody(&body_); }

    // As RigidBody::SetVelocity does it.
    void SetVelocity(const Vec3& v) {
        body_.setLinearVelocity(btVector3(v.x, v.y, v.z) * body_.getLinearFactor());
        if (!body_.getLinearVelocity().isZero()) body_.activate(true);
    }
    // As the world's sync does it for a body that code moved.
    void Place(const Vec3& at) {
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(btVector3(at.x, at.y, at.z));
        body_.setWorldTransform(pose);
        body_.setInterpolationWorldTransform(pose);
        body_.activate(true);
    }
    void Step() { world_.stepSimulation(0.02f, 0); }
    Vec3 Position() const {
        const btVector3& p = body_.getWorldTransform().getOrigin();
        return Vec3(p.x(), p.y(), p.z());
    }
    Vec3 Velocity() const {
        const btVector3& v = body_.getLinearVelocity();
        return Vec3(v.x(), v.y(), v.z());
    }
    bool Sleeping() const { return body_.getActivationState() == ISLAND_SLEEPING; }

private:
    btRigidBody::btRigidBodyConstructionInfo Info(float drag) {
        btRigidBody::btRigidBodyConstructionInfo info(0.5f, nullptr, &shape_, btVector3(0, 0, 0));
        info.m_linearDamping = drag;
        info.m_angularDamping = 0.05f;
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        btVector3 inertia;
        shape_.calculateLocalInertia(0.5f, inertia);
        info.m_localInertia = inertia;
        return info;
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btCompoundShape shape_{false};
    btRigidBody body_;
};

bool SameBits(const Vec3& a, const Vec3& b) {
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

struct GlideCase {
    const char* name;
    float drag;
};

class GlideTest : public PhysicsScene, public ::testing::WithParamInterface<GlideCase> {};

// A carrier is moved by our own step, not Bullet's: driven, stopped long enough to fall asleep,
// left gliding slowly until it falls asleep mid-way, woken again and sent back, and now and then
// put back on its line by code (which wakes it), it is where the same body in Bullet's own world
// is, bit for bit, with the same velocity, at every step.
TEST_P(GlideTest, CarrierGlidesBitForBitAsInBulletsWorld) {
    const Vec3 start(0.3f, 0.25f, -1.7f);
    BulletReference reference(start, GetParam().drag);
    engine::GameObject& carrier = Object("carrier", start);
    Box(carrier, Vec3(0.4f, 0.2f, 0.4f), /*trigger=*/true);
    engine::RigidBody& body = Body(carrier, /*gravity=*/false);
    body.SetDrag(GetParam().drag);
    body.SetConstraints(RigidBodyConstraints::FreezePositionY |
                        RigidBodyConstraints::FreezeRotation);
    bool slept = false;
    for (int step = 1; step <= 900; ++step) {
        Vec3 v(-1);  // not set this step
        if (step <= 150)
            v = Vec3(0.56f, 0.3f, 0.56f * 0.3f * static_cast<float>(step % 7));
        else if (step <= 300)
            v = Vec3(0);  // a belt that stands still
        else if (step == 301)
            v = Vec3(0.07f, 0, -0.05f);  // then left alone, slower than sleep
        else if (step >= 600)
            v = Vec3(-1.4f, 0, 0.9f);
        if (v != Vec3(-1)) {
            body.SetVelocity(v);
            reference.SetVelocity(v);
        }
        if (step % 97 == 0) {
            const Vec3 centred = PositionOf(carrier) + Vec3(0.01f, 0, -0.02f);
            carrier.GetTransform().SetPosition(centred);
            reference.Place(centred);
        }
        scene.Advance(0.02f, 50.0f);
        reference.Step();
        ASSERT_TRUE(SameBits(PositionOf(carrier), reference.Position()))
            << "step " << step << ": " << engine::ToString(PositionOf(carrier)) << " vs "
            << engine::ToString(reference.Position());
        ASSERT_TRUE(SameBits(body.Velocity(), reference.Velocity())) << "step " << step;
        ASSERT_EQ(body.IsSleeping(), reference.Sleeping()) << "step " << step;
        slept = slept || body.IsSleeping();
    }
    EXPECT_TRUE(slept);
    EXPECT_LT(PositionOf(carrier).x, -3.0f) << "sent back at the end";
}

INSTANTIATE_TEST_SUITE_P(Drags, GlideTest,
                         ::testing::Values(GlideCase{"NoDrag", 0.0f}, GlideCase{"Drag", 0.3f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only bodies that touch nothing and neither fall nor turn glide outside Bullet; switching on
// gravity or rotation, or a solid collider, hands the body back and it falls, turns or pushes.
using GlideHandOverTest = PhysicsScene;

TEST_F(GlideHandOverTest, ABodyThatFallsTurnsOrTouchesIsSimulatedByBullet) {
    engine::GameObject& carrier = Object("carrier", Vec3(0, 1, 0));
    engine::BoxCollider& box = Box(carrier, Vec3(0.4f), /*trigger=*/true);
    engine::RigidBody& body = Body(carrier, /*gravity=*/false);
    body.SetConstraints(RigidBodyConstraints::FreezeRotation);
    body.SetVelocity(Vec3(1, 0, 0));
    scene.Advance(0.5f, 50.0f);
    EXPECT_NEAR(PositionOf(carrier).x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(PositionOf(carrier).y, 1.0f);

    body.SetUseGravity(true);
    scene.Advance(0.5f, 50.0f);
    EXPECT_LT(PositionOf(carrier).y, 0.0f) << "falls once gravity is on";
    EXPECT_NEAR(PositionOf(carrier).x, 1.0f, 1e-3f);

    body.SetUseGravity(false);
    body.SetVelocity(Vec3(0));
    body.SetConstraints(RigidBodyConstraints::None);
    body.SetAngularVelocity(Vec3(0, 2, 0));
    scene.Advance(0.5f, 50.0f);
    EXPECT_GT(std::fabs(carrier.GetTransform().EulerAngles().y), 20.0f) << "turns once free";

    engine::GameObject& ball = Object("ball", PositionOf(carrier) + Vec3(0.6f, 0, 0));
    Sphere(ball, 0.2f);
    Body(ball, /*gravity=*/false);
    body.SetAngularVelocity(Vec3(0));
    body.SetConstraints(RigidBodyConstraints::FreezeRotation);
    box.SetTrigger(false);
    body.SetVelocity(Vec3(1, 0, 0));
    const float ballStart = PositionOf(ball).x;
    scene.Advance(0.5f, 50.0f);
    EXPECT_GT(PositionOf(ball).x, ballStart + 0.05f) << "pushes once solid";
}


// A kinematic body that touches nothing is moved by hand, as an ingredient riding its carrier
// is, and turned as it flies into a tank. Its velocity, read after every step or only after
// several, read and replaced between moves, and carried over when it turns dynamic (as it
// lands in a tank), is the one Bullet's own kinematic step gives, bit for bit.
TEST_F(GlideHandOverTest, AKinematicRiderHasBulletsKinematicVelocityWhenEverItIsRead) {
    using engine::physics_detail::FromBt;
    using engine::physics_detail::ToBt;
    engine::GameObject& rider = Object("rider", Vec3(0.2f, 0.3f, -0.4f));
    Sphere(rider, 0.25f, /*trigger=*/true);
    engine::RigidBody& body = Body(rider, /*gravity=*/false, /*kinematic=*/true);
    scene.Advance(0.02f, 50.0f);
    engine::Transform& t = rider.GetTransform();

    btCompoundShape shape(false);
    btRigidBody reference(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &shape));
    reference.setWorldTransform(ToBt(t.Position(), t.Rotation()));
    reference.setInterpolationWorldTransform(reference.getWorldTransform());
    const auto same = [](const Vec3& a, const btVector3& b) { return SameBits(a, FromBt(b)); };

    float degrees = 0.0f;
    for (int step = 1; step <= 40; ++step) {
        const float s = static_cast<float>(step);
        if (step % 4 != 2) degrees = 9.0f * s;  // every fourth step it only slides
        t.SetPositionAndRotation(Vec3(0.2f + 0.031f * s, 0.3f, -0.4f + 0.007f * s * s),
                                 engine::AngleAxis(degrees, glm::normalize(Vec3(-1, 0.2f, 0.1f))));
        if (step % 5 == 0) body.SetVelocity(Vec3(5, 5, 5));  // replaced by the next step
        scene.Advance(0.02f, 50.0f);
        reference.setWorldTransform(ToBt(t.Position(), t.Rotation()));
        reference.saveKinematicState(0.02f);
        // Read at some steps only: between reads the velocity is not worked out.
        if (step % 3 != 0) continue;
        ASSERT_TRUE(same(body.Velocity(), reference.getLinearVelocity())) << "step " << step;
        ASSERT_TRUE(same(body.AngularVelocity(), reference.getAngularVelocity())) << "step " << step;
    }
    ASSERT_GT(reference.getAngularVelocity().length(), 1.0f) << "it was turning";
    t.SetPosition(t.Position() + Vec3(0.1f, 0, 0));  // moved after the step: no new velocity
    body.SetVelocity(Vec3(0.0f));
    body.SetKinematic(false);
    EXPECT_EQ(body.Velocity(), Vec3(0.0f));
    EXPECT_TRUE(same(body.AngularVelocity(), reference.getAngularVelocity()))
        << "lands still turning as it flew";
}

}  // namespace
}  // namespace physics_test
