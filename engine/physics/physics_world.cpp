#include "engine/physics/physics_world.h"

#include "engine/core/callback_dispatch.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <type_traits>

namespace engine {

using namespace physics_detail;

namespace {

// Bullet's usual box margin, reduced for boxes thinner than twice of it.
constexpr float kBoxMargin = 0.04f;
// Placements of a collider inside its body closer than this count as unchanged.
constexpr float kPlacementTolerance = 1e-6f;
// The bounds the overlap sweep compares are a little larger than the shapes, so that shapes that
// only touch are always offered to the exact test.
constexpr float kBoundsSlack = 1e-3f;
// The sweep changes its axis only for a clearly better one: a change costs a full re-sort.
constexpr float kAxisSwitchGain = 1.5f;
constexpr int kAxisSteps = 16;
// Below this many colliders one strip is cheapest: a sweep this short is not worth splitting.
constexpr std::size_t kStripEntries = 1024;

bool Eligible(const GameObject& o) {
    return o.ActiveInHierarchy() && !o.IsDestroying();
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

template <typename T>
void EraseValue(std::vector<T*>& v, T* value) {
    auto it = std::find(v.begin(), v.end(), value);
    if (it != v.end()) v.erase(it);
}

int ChildIndex(const btCompoundShape& compound, const btCollisionShape* shape) {
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (compound.getChildShape(i) == shape) return i;
    return -1;
}

bool Near(const Vec3& a, const Vec3& b) {
    const Vec3 d = glm::abs(a - b);
    return d.x <= kPlacementTolerance && d.y <= kPlacementTolerance && d.z <= kPlacementTolerance;
}
bool Near(const Quat& a, const Quat& b) {
    return std::fabs(a.x - b.x) <= kPlacementTolerance &&
           std::fabs(a.y - b.y) <= kPlacementTolerance &&
           std::fabs(a.z - b.z) <= kPlacementTolerance &&
           std::fabs(a.w - b.w) <= kPlacementTolerance;
}

// Where a solid collider sits inside its body, in the body's own (unscaled) frame.
void BodyPlacement(const Collider& c, const RigidBody& body, const WorldPose& pose,
                   const WorldShape& shape, Vec3& offset, Quat& rotation) {
    if (&body.Object() == &c.Object()) {
        // Computed without the round trip through world space, so it never jitters.
        offset = pose.scale * c.Center();
        rotation = QuatIdentity();
        return;
    }
    const WorldPose bodyPose = WorldPose::Of(body.GetTransform());
    const Quat inverse = glm::inverse(bodyPose.rotation);
    offset = inverse * (shape.center - bodyPose.position);
    rotation = glm::normalize(inverse * pose.rotation);
}

RigidBody* FindBody(const Collider& c) {
    for (const Transform* t = &c.GetTransform(); t != nullptr; t = t->Parent()) {
        for (const auto& comp : t->Owner().Components()) {
            auto* body = dynamic_cast<RigidBody*>(comp.get());
            if (body != nullptr && body->IsSimulated()) return body;
        }
    }
    return nullptr;
}

int LayerOf(const btCollisionObject& o) {
    const void* p = o.getUserPointer();
    if (o.getUserIndex() == kTagBody) return static_cast<const RigidBody*>(p)->Object().Layer();
    return static_cast<const Collider*>(p)->Object().Layer();
}

Bounds PaddedBounds(const WorldShape& shape) {
    const Bounds b = shape.Aabb();
    return {b.min - Vec3(kBoundsSlack), b.max + Vec3(kBoundsSlack)};
}

// What a placed collider can form a trigger overlap with: one needs a trigger and a body, so
// statics never meet statics, nor solids solids.
enum SweepKind : std::uint8_t { BodyTrigger, StaticTrigger, BodyPart, StaticSolid };
constexpr std::uint8_t kMeets[4] = {
    (1u << BodyTrigger) | (1u << StaticTrigger) | (1u << BodyPart) | (1u << StaticSolid),
    (1u << BodyTrigger) | (1u << BodyPart),
    (1u << BodyTrigger) | (1u << StaticTrigger),
    (1u << BodyTrigger),
};

// Entering a box (unit ray) within maxDistance; a bounds test ahead of the exact one.
bool RayMeetsBounds(const Ray& ray, float maxDistance, const Bounds& b) {
    float t0 = 0.0f;
    float t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        const float o = ray.origin[i];
        const float d = ray.direction[i];
        if (d == 0.0f) {
            if (o < b.min[i] || o > b.max[i]) return false;
            continue;
        }
        float near = (b.min[i] - o) / d;
        float far = (b.max[i] - o) / d;
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

// A placed collider in the overlap sweep: its bounds along the sweep axis, then the other two.
struct PhysicsWorld::SweepEntry {
    float lo;
    float hi;
    float lo1;
    float hi1;
    float lo2;
    float hi2;
    Collider* collider;
    std::uint8_t kind;
};

// The step without work that no body of ours needs.
class PhysicsWorld::Simulation final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!o->isActive()) continue;
            // A body without solid colliders pairs with nothing: its bounds are never read.
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            if (proxy != nullptr && proxy->m_collisionFilterMask == 0) continue;
            updateSingleAabb(o);
        }
    }

    // No body of ours sweeps ahead (none has a motion threshold for continuous collision), so
    // the predicted motion the base step works out here would only be thrown away.
    void createPredictiveContacts(btScalar) override {
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
    }
};

// Skips contact generation for pairs on layers that must not touch.
class PhysicsWorld::Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* configuration, const PhysicsWorld& world)
        : btCollisionDispatcher(configuration), world_(world) {}

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
        if (!world_.LayersCollideObjects(*a, *b)) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }

private:
    const PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      sphereBox_(std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>()),
      boxSphere_(std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>()),
      dispatcher_(std::make_unique<Dispatcher>(configuration_.get(), *this)),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<Simulation>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                          configuration_.get())) {
    world_->setGravity(ToBt(gravity_));
    // Static colliders are kept up to date by SyncTransforms, not every step.
    world_->setForceUpdateAllAabbs(false);
    layerMatrix_.fill(0xFFFFFFFFu);
    // Room for the first leaves and overlaps, so that a quiet scene never allocates for them.
    for (auto* list : {&found_, &overlaps_}) list->reserve(64);
    for (auto* list : {&leaves_, &stepLeaves_}) list->reserve(64);
    events_.reserve(64);
    scratch_.reserve(16);
    // Spheres against boxes in closed form rather than by the general convex (GJK) test: balls
    // resting in containers are most of the contacts.
    boxSphere_->m_swapped = true;
    dispatcher_->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                             sphereBox_.get());
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                             boxSphere_.get());
}

PhysicsWorld::~PhysicsWorld() {
    // Normally empty: the scene deactivates every component before it drops its systems.
    CompactLists();
    for (Collider* c : colliders_) {
        Unplace(*c);
        c->body_ = nullptr;
        c->world_ = nullptr;
        c->serial_ = 0;
    }
    for (RigidBody* b : bodies_) {
        RemoveBodyFromSimulation(*b);
        b->world_ = nullptr;
    }
    colliders_.clear();
    bodies_.clear();
}

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) {
    return scene.GetSystem<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    CompactLists();
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    for (RigidBody* b : bodies_) {
        b->ApplyGravity();
        if (b->useGravity_ && !b->kinematic_) b->body_->activate(true);
    }
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        log::Error("PhysicsWorld::SetLayerCollision: layers {} and {} must be within 0..31", a, b);
        return;
    }
    const auto bitA = 1u << static_cast<unsigned>(a);
    const auto bitB = 1u << static_cast<unsigned>(b);
    if (collide) {
        layerMatrix_[static_cast<std::size_t>(a)] |= bitB;
        layerMatrix_[static_cast<std::size_t>(b)] |= bitA;
    } else {
        layerMatrix_[static_cast<std::size_t>(a)] &= ~bitB;
        layerMatrix_[static_cast<std::size_t>(b)] &= ~bitA;
    }
    // Contacts found under the old rule must not linger.
    CompactLists();
    for (RigidBody* body : bodies_) CleanContacts(*body->body_);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return true;
    return ((layerMatrix_[static_cast<std::size_t>(a)] >> static_cast<unsigned>(b)) & 1u) != 0;
}

bool PhysicsWorld::LayersCollideObjects(const btCollisionObject& a,
                                        const btCollisionObject& b) const {
    return LayersCollide(LayerOf(a), LayerOf(b));
}

std::size_t PhysicsWorld::OverlapCount() const {
    return static_cast<std::size_t>(std::count_if(overlaps_.begin(), overlaps_.end(),
                                                  [](const Overlap& o) { return !o.dead; }));
}

// ---- registration ----------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    c.world_ = this;
    c.serial_ = nextSerial_++;
    if (nextSerial_ == 0) nextSerial_ = 1;
    c.life_ = c.serial_;
    c.body_ = nullptr;
    c.placement_ = Collider::Placement::None;
    c.needsResolve_ = true;
    c.geometryDirty_ = true;
    c.syncedStamp_ = 0;
    c.listSlot_ = static_cast<std::uint32_t>(colliders_.size());
    colliders_.push_back(&c);
    ++colliderCount_;
}

void PhysicsWorld::Unregister(Collider& c) {
    Unplace(c);
    c.body_ = nullptr;
    colliders_[c.listSlot_] = nullptr;
    --colliderCount_;
    listHoles_ = true;
    EndOverlapsOf(c);
    c.world_ = nullptr;
    c.serial_ = 0;
    c.needsResolve_ = true;
    c.geometryDirty_ = true;
    c.syncedLayer_ = -1;
}

void PhysicsWorld::Register(RigidBody& b) {
    b.world_ = this;
    b.listSlot_ = static_cast<std::uint32_t>(bodies_.size());
    bodies_.push_back(&b);
    ++bodyCount_;
    // Enters the simulation at the next sync, once its colliders have joined it.
    b.syncedStamp_ = 0;
    // Colliders below it may now belong to it instead of a body further up, or to none.
    auto mark = [this](auto& self, GameObject& o) -> void {
        for (const auto& comp : o.Components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (c != nullptr && c->world_ == this) c->needsResolve_ = true;
        }
        for (Transform* child : o.GetTransform().Children()) self(self, child->Owner());
    };
    mark(mark, b.Object());
}

void PhysicsWorld::Unregister(RigidBody& b) {
    RemoveBodyFromSimulation(b);
    scratch_.assign(b.colliders_.begin(), b.colliders_.end());
    for (Collider* c : scratch_) {
        Unplace(*c);
        c->body_ = nullptr;
        c->needsResolve_ = true;
    }
    scratch_.clear();
    bodies_[b.listSlot_] = nullptr;
    --bodyCount_;
    listHoles_ = true;
    b.world_ = nullptr;
    b.syncedStamp_ = 0;
    b.syncedLayer_ = -1;
}

// Overlaps a leaving collider was part of end now; those already announced owe a leave. Found
// in key order without a walk over every overlap: those where it is the earlier-registered side
// form one run of overlaps_; those where it is the later one come from an index by that side.
void PhysicsWorld::EndOverlapsOf(Collider& c) {
    const std::uint64_t serial = c.serial_;
    auto end = [this](Overlap& o) {
        if (o.dead) return;
        o.dead = true;
        if (o.announcedA || o.announcedB) Owe(LeaveOf(o));
    };
    if (!byLaterValid_) {
        byLater_.resize(overlaps_.size());
        for (std::uint32_t i = 0; i < byLater_.size(); ++i) byLater_[i] = i;
        std::sort(byLater_.begin(), byLater_.end(), [this](std::uint32_t l, std::uint32_t r) {
            const std::uint64_t kl = overlaps_[l].key;
            const std::uint64_t kr = overlaps_[r].key;
            return (kl << 32 | kl >> 32) < (kr << 32 | kr >> 32);
        });
        byLaterValid_ = true;
    }
    // Its earlier partners all have smaller serials, so these keys come first.
    auto later = std::lower_bound(
        byLater_.begin(), byLater_.end(), serial,
        [this](std::uint32_t i, std::uint64_t s) { return (overlaps_[i].key & 0xFFFFFFFFu) < s; });
    for (; later != byLater_.end() && (overlaps_[*later].key & 0xFFFFFFFFu) == serial; ++later)
        end(overlaps_[*later]);
    auto first = std::lower_bound(overlaps_.begin(), overlaps_.end(), serial << 32,
                                  [](const Overlap& o, std::uint64_t k) { return o.key < k; });
    for (; first != overlaps_.end() && (first->key >> 32) == serial; ++first) end(*first);
}

void PhysicsWorld::CompactLists() {
    if (!listHoles_) return;
    listHoles_ = false;
    std::size_t w = 0;
    for (Collider* c : colliders_) {
        if (c == nullptr) continue;
        c->listSlot_ = static_cast<std::uint32_t>(w);
        colliders_[w++] = c;
    }
    colliders_.resize(w);
    w = 0;
    for (RigidBody* b : bodies_) {
        if (b == nullptr) continue;
        b->listSlot_ = static_cast<std::uint32_t>(w);
        bodies_[w++] = b;
    }
    bodies_.resize(w);
}

void PhysicsWorld::AddBodyToSimulation(RigidBody& b) {
    btRigidBody& rb = *b.body_;
    const Transform& t = b.GetTransform();
    const btTransform pose = ToBt(t.Position(), t.Rotation());
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    b.ApplyMassProperties();
    b.ApplyFactors();
    // A body without solid colliders only moves: it pairs with nothing.
    if (Parks(b)) {
        b.parked_ = true;
    } else {
        world_->addRigidBody(&rb, b.solid_ ? kGroupBody : 0, b.solid_ ? kMaskBody : 0);
    }
    if (b.kinematic_) {
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    b.ApplyGravity();
    b.syncedStamp_ = t.ChangeStamp();
    b.syncedLayer_ = b.Object().Layer();
}

// Bodies that touch nothing and whose motion we work out ourselves stay out of Bullet's world:
// kinematic ones without solid colliders, and dynamic ones without solid colliders that neither
// fall nor turn (the carriers on the belts), which only glide at their velocity.
bool PhysicsWorld::Parks(const RigidBody& b) {
    if (b.solid_) return false;
    return b.kinematic_ ||
           (!b.useGravity_ && HasAll(b.constraints_, RigidBodyConstraints::FreezeRotation));
}

void PhysicsWorld::BodySettingsChanged(RigidBody& b) {
    if (!b.InSimulation() || Parks(b) == b.parked_) return;
    // Only where it is simulated changes: its pose, velocity and sleep carry over.
    if (b.parked_) {
        b.parked_ = false;
        world_->addRigidBody(b.body_.get(), 0, 0);
    } else {
        world_->removeRigidBody(b.body_.get());
        b.parked_ = true;
    }
}

// Bullet's step for a dynamic body that touches nothing, done the same way on the same numbers
// (the step's own functions where Bullet has them), so that the body moves bit for bit as it
// would in Bullet's world: damping, the solver's (empty) velocity update, the move, and falling
// asleep after a while below the sleeping speeds.
void PhysicsWorld::Glide(RigidBody& b, float dt) {
    btRigidBody& rb = *b.body_;
    if (rb.isActive()) rb.applyGravity();
    rb.applyDamping(dt);
    // (Bullet predicts the move here too, for interpolation and continuous collision, neither of
    // which such a body has.)
    // A body alone is an island of its own: it sleeps once it wants to.
    const int state = rb.getActivationState();
    if (state != ACTIVE_TAG && state != DISABLE_DEACTIVATION)
        rb.setActivationState(ISLAND_SLEEPING);
    if (rb.getActivationState() != ISLAND_SLEEPING) {
        const btVector3 none(0, 0, 0);
        const btVector3 push = rb.getTotalForce() * rb.getInvMass() * dt;
        const btVector3 turn = rb.getTotalTorque() * rb.getInvInertiaTensorWorld() * dt;
        rb.setLinearVelocity((rb.getLinearVelocity() + none) + push);
        rb.setAngularVelocity((rb.getAngularVelocity() + none) + turn);
    }
    rb.setHitFraction(1.0f);
    if (rb.isActive()) {
        btTransform predicted;
        rb.predictIntegratedTransform(dt, predicted);
        rb.proceedToTransform(predicted);
    }
    rb.updateDeactivation(dt);
    if (rb.wantsSleeping()) {
        if (rb.getActivationState() == ACTIVE_TAG) rb.setActivationState(WANTS_DEACTIVATION);
        if (rb.getActivationState() == ISLAND_SLEEPING) {
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.setLinearVelocity(btVector3(0, 0, 0));
        }
    } else if (rb.getActivationState() != DISABLE_DEACTIVATION) {
        rb.setActivationState(ACTIVE_TAG);
    }
    rb.clearForces();
}

void PhysicsWorld::RemoveBodyFromSimulation(RigidBody& b) {
    b.parked_ = false;
    if (b.body_->getBroadphaseHandle() != nullptr) world_->removeRigidBody(b.body_.get());
}

void PhysicsWorld::BodyShapeChanged(RigidBody& b) {
    // A single collider at the body's origin is the body's shape itself: Bullet's contact tests
    // for two plain shapes are far cheaper than for compounds.
    int parts = 0;
    const Collider* single = nullptr;
    for (const Collider* c : b.colliders_) {
        if (c->placement_ != Collider::Placement::InBody) continue;
        ++parts;
        single = c;
    }
    btCollisionShape* shape = b.compound_.get();
    if (parts == 1 && single->bodyOffset_ == Vec3(0.0f) && single->bodyRotation_ == QuatIdentity())
        shape = single->shape_.get();
    const bool solid = parts > 0;
    btRigidBody& rb = *b.body_;
    const bool simulated = b.InSimulation();
    if (shape != rb.getCollisionShape() || solid != b.solid_) {
        // Contact algorithms belong to shape types, and the pairing filter is fixed on entry.
        RemoveBodyFromSimulation(b);
        rb.setCollisionShape(shape);
        b.solid_ = solid;
        // A body on its way out (its object is going inactive) is not put back.
        if (simulated && Eligible(b.Object())) {
            AddBodyToSimulation(b);
            return;
        }
    }
    b.ApplyMassProperties();
    if (simulated && solid) world_->updateSingleAabb(&rb);
}

// ---- placement in the simulation -------------------------------------------------------------

void PhysicsWorld::Place(Collider& c, const WorldPose& pose) {
    if (c.body_ != nullptr && !c.trigger_) {
        Vec3 offset;
        Quat rotation;
        BodyPlacement(c, *c.body_, pose, c.worldShape_, offset, rotation);
        c.bodyOffset_ = offset;
        c.bodyRotation_ = rotation;
        c.body_->compound_->addChildShape(ToBt(offset, rotation), c.shape_.get());
        c.body_->colliders_.push_back(&c);
        c.placement_ = Collider::Placement::InBody;
        BodyShapeChanged(*c.body_);
    } else if (c.trigger_) {
        // Triggers never touch anything: only the overlap trees know them.
        if (c.body_ != nullptr) c.body_->colliders_.push_back(&c);
        c.placement_ = Collider::Placement::Standalone;
    } else {
        // A static solid collider is an object of its own, moved by us.
        btCollisionObject& o = *c.object_;
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o.setWorldTransform(ToBt(c.worldShape_.center, pose.rotation));
        // Not "active": the step leaves its bounds alone, SyncTransforms updates them.
        o.forceActivationState(ISLAND_SLEEPING);
        world_->addCollisionObject(&o, kGroupStatic, kMaskStatic);
        c.placement_ = Collider::Placement::Standalone;
    }
    c.placedTrigger_ = c.trigger_;
    c.syncedLayer_ = c.Object().Layer();
    Insert(c);
}

void PhysicsWorld::Unplace(Collider& c) {
    switch (c.placement_) {
        case Collider::Placement::None:
            return;
        case Collider::Placement::InBody:
            c.body_->compound_->removeChildShape(c.shape_.get());
            EraseValue(c.body_->colliders_, &c);
            BodyShapeChanged(*c.body_);
            break;
        case Collider::Placement::Standalone:
            if (c.object_->getBroadphaseHandle() != nullptr)
                world_->removeCollisionObject(c.object_.get());
            if (c.body_ != nullptr) EraseValue(c.body_->colliders_, &c);
            break;
    }
    Remove(c);
    c.placement_ = Collider::Placement::None;
}

void PhysicsWorld::Insert(Collider& c) {
    if (c.placement_ == Collider::Placement::InBody) {
        c.sweepKind_ = BodyPart;
    } else if (c.placedTrigger_) {
        c.sweepKind_ = c.body_ != nullptr ? BodyTrigger : StaticTrigger;
    } else {
        c.sweepKind_ = StaticSolid;
    }
    c.bounds_ = PaddedBounds(c.worldShape_);
    // Its place in the order is found at the next sweep.
    c.sweepSlot_ = static_cast<std::uint32_t>(sweep_.size());
    sweep_.push_back(SweepEntry{0, 0, 0, 0, 0, 0, &c, static_cast<std::uint8_t>(c.sweepKind_)});
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.sweepKind_ < 0) return;
    sweep_[c.sweepSlot_].collider = nullptr;
    sweepHoles_ = true;
    c.sweepKind_ = -1;
}

bool PhysicsWorld::RefreshShape(Collider& c, const WorldShape& shape) {
    if (c.kind_ == WorldShape::Kind::Box) {
        const Vec3 half = shape.halfExtents;
        if (half == c.shapeDims_) return false;
        auto& box = static_cast<btBoxShape&>(*c.shape_);
        const float margin = std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z}));
        box.setMargin(margin);
        box.setImplicitShapeDimensions(ToBt(half) - btVector3(margin, margin, margin));
        c.shapeDims_ = half;
        return true;
    }
    if (shape.radius == c.shapeDims_.x) return false;
    static_cast<btSphereShape&>(*c.shape_).setUnscaledRadius(shape.radius);
    c.shapeDims_ = Vec3(shape.radius, 0.0f, 0.0f);
    return true;
}

void PhysicsWorld::CleanContacts(btCollisionObject& object) {
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle())
        world_->getPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
}

// ---- transforms -> simulation ----------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    Sync(true);
}

void PhysicsWorld::Sync(bool triggers) {
    CompactLists();
    // Colliders first: a body that has just registered enters the simulation with its shape.
    for (Collider* c : colliders_) {
        // The simulation never sees triggers; placed as triggers they can wait for the overlap
        // pass, which syncs them after the step.
        if (!triggers && c->trigger_ &&
            (c->placedTrigger_ || c->placement_ == Collider::Placement::None))
            continue;
        SyncCollider(*c);
    }
    for (RigidBody* b : bodies_) SyncBody(*b);
}

void PhysicsWorld::SyncBody(RigidBody& b) {
    if (!b.InSimulation()) {
        AddBodyToSimulation(b);
        return;
    }
    const Transform& t = b.GetTransform();
    const std::uint64_t stamp = t.ChangeStamp();
    if (stamp != b.syncedStamp_) {
        const WorldPose world = WorldPose::Of(t);
        const btTransform pose = ToBt(world.position, world.rotation);
        btRigidBody& rb = *b.body_;
        rb.setWorldTransform(pose);
        // A kinematic body keeps its previous pose as the start of the step, so the step knows
        // how fast it moved; a dynamic one is simply put there.
        if (!b.kinematic_) {
            rb.setInterpolationWorldTransform(pose);
            rb.activate(true);
        }
        if (b.solid_) world_->updateSingleAabb(&rb);
        b.syncedStamp_ = stamp;
    }
    const int layer = b.Object().Layer();
    if (layer != b.syncedLayer_) {
        if (b.syncedLayer_ >= 0) CleanContacts(*b.body_);
        b.syncedLayer_ = layer;
    }
}

void PhysicsWorld::SyncCollider(Collider& c) {
    const std::uint64_t stamp = c.GetTransform().ChangeStamp();
    const bool moved = stamp != c.syncedStamp_;
    const bool ownBody = c.body_ != nullptr && &c.body_->Object() == &c.Object();
    bool place = c.placement_ == Collider::Placement::None;
    // A move may be a new parent, and with it another body.
    if (c.needsResolve_ || (moved && !ownBody)) {
        c.needsResolve_ = false;
        RigidBody* body = FindBody(c);
        if (body != c.body_) {
            Unplace(c);
            c.body_ = body;
            place = true;
        }
    }
    if (!place && c.placedTrigger_ != c.trigger_) {
        Unplace(c);
        place = true;
    }
    if (place || moved || c.geometryDirty_) {
        const WorldPose pose = WorldPose::Of(c.GetTransform());
        c.worldShape_ = c.ShapeAt(pose);
        const bool resized = RefreshShape(c, c.worldShape_);
        if (place) {
            Place(c, pose);
        } else if (c.placement_ == Collider::Placement::InBody) {
            Vec3 offset;
            Quat rotation;
            BodyPlacement(c, *c.body_, pose, c.worldShape_, offset, rotation);
            if (resized || !Near(offset, c.bodyOffset_) || !Near(rotation, c.bodyRotation_)) {
                c.bodyOffset_ = offset;
                c.bodyRotation_ = rotation;
                btCompoundShape& compound = *c.body_->compound_;
                const int index = ChildIndex(compound, c.shape_.get());
                if (index >= 0) compound.updateChildTransform(index, ToBt(offset, rotation), true);
                BodyShapeChanged(*c.body_);
            }
        } else if (!c.placedTrigger_) {
            c.object_->setWorldTransform(ToBt(c.worldShape_.center, pose.rotation));
            world_->updateSingleAabb(c.object_.get());
        }
        c.bounds_ = PaddedBounds(c.worldShape_);
        c.syncedStamp_ = stamp;
        c.geometryDirty_ = false;
    }
    const int layer = c.Object().Layer();
    if (layer != c.syncedLayer_) {
        if (c.placement_ == Collider::Placement::Standalone && !c.trigger_)
            CleanContacts(*c.object_);
        c.syncedLayer_ = layer;
    }
}

// ---- stepping --------------------------------------------------------------------------------

namespace {
// Adds the time since the last lap to one figure of the profile.
class StageClock {
public:
    void Lap(double& us) {
        const auto now = std::chrono::steady_clock::now();
        us += std::chrono::duration<double, std::micro>(now - last_).count();
        last_ = now;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};
}  // namespace

void PhysicsWorld::PhysicsStage(float fixedDelta) {
    if (!(fixedDelta > 0.0f)) return;
    ++steps_;
    StageClock clock;
    if (!leaves_.empty()) DeliverLeaves();
    CompactLists();
    for (RigidBody* b : bodies_) {
        if (!b->pendingPosition_ && !b->pendingRotation_) continue;
        Transform& t = b->GetTransform();
        if (b->pendingPosition_) t.SetPosition(*b->pendingPosition_);
        if (b->pendingRotation_) t.SetRotation(*b->pendingRotation_);
        b->pendingPosition_.reset();
        b->pendingRotation_.reset();
    }
    Sync(false);
    for (RigidBody* b : bodies_) {
        b->MaskFrozenVelocity();
        b->awake_ = !b->kinematic_ && b->body_->isActive();
        // What the step does for a kinematic body, at the point where it would do it.
        if (b->parked_ && b->kinematic_ && b->body_->getActivationState() != ISLAND_SLEEPING)
            b->body_->saveKinematicState(fixedDelta);
    }

    clock.Lap(profile_.syncUs);

    world_->stepSimulation(fixedDelta, 0);
    for (RigidBody* b : bodies_)
        if (b->parked_ && !b->kinematic_) Glide(*b, fixedDelta);
    clock.Lap(profile_.simulateUs);
    WriteBack();
    clock.Lap(profile_.writeBackUs);
    // Children of bodies that moved, triggers of bodies and kinematic bodies under them.
    Sync(true);
    UpdateOverlaps();
    clock.Lap(profile_.overlapUs);
    DeliverEvents();
    if (!leaves_.empty()) DeliverLeaves();
    clock.Lap(profile_.deliveryUs);
}

void PhysicsWorld::WriteBack() {
    counters_.awakeBodies = 0;
    for (RigidBody* b : bodies_) {
        if (b->kinematic_) continue;
        const btRigidBody& rb = *b->body_;
        // A body that fell asleep in this step still moved in it.
        if (!b->awake_ && !rb.isActive()) continue;
        b->awake_ = true;
        ++counters_.awakeBodies;
        const btTransform& pose = rb.getWorldTransform();
        Transform& t = b->GetTransform();
        if (HasAll(b->constraints_, RigidBodyConstraints::FreezeRotation)) {
            t.SetPosition(FromBt(pose.getOrigin()));
        } else {
            t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        }
    }
    // Stamps only after every write: a body under another body moves with it.
    for (RigidBody* b : bodies_) {
        if (b->kinematic_ || !b->awake_) continue;
        b->syncedStamp_ = b->GetTransform().ChangeStamp();
        if (b->solid_) world_->updateSingleAabb(b->body_.get());
    }
}

void PhysicsWorld::ConsiderPair(Collider& x, Collider& y) {
    if (x.body_ == y.body_) return;  // parts of one body
    if (!LayersCollide(x.Object().Layer(), y.Object().Layer())) return;
    // An object on its way out leaves its overlaps now rather than at the end of the frame.
    if (x.Object().IsDestroying() || y.Object().IsDestroying()) return;
    ++counters_.exactTests;
    if (!Overlaps(x.worldShape_, y.worldShape_)) return;
    Overlap o;
    if (x.serial_ < y.serial_) {
        o.a = &x;
        o.b = &y;
    } else {
        o.a = &y;
        o.b = &x;
    }
    o.key = (static_cast<std::uint64_t>(o.a->serial_) << 32) | o.b->serial_;
    found_.push_back(o);
}

// The axis along which the colliders spread the most separates them best. The spread is taken
// between the 5th and 95th percentiles of a sample of centres: a few far-flung colliders, such
// as ingredients falling off a flat board, must not make the sweep run along the vertical.
int PhysicsWorld::SweepAxis(Vec3& low, Vec3& high) {
    constexpr std::size_t kSamples = 128;
    const std::size_t n = sweep_.size();
    low = Vec3(0.0f);
    high = Vec3(0.0f);
    if (n < 2) return sweepAxis_;
    const std::size_t stride = std::max<std::size_t>(1, n / kSamples);
    Vec3 spread(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        axisSamples_.clear();
        for (std::size_t i = 0; i < n; i += stride) {
            const Bounds& b = sweep_[i].collider->bounds_;
            axisSamples_.push_back(b.min[axis] + b.max[axis]);
        }
        const std::size_t m = axisSamples_.size();
        const auto lowEnd = axisSamples_.begin() + static_cast<std::ptrdiff_t>(m / 20);
        const auto highEnd = axisSamples_.begin() + static_cast<std::ptrdiff_t>(m - 1 - m / 20);
        std::nth_element(axisSamples_.begin(), lowEnd, axisSamples_.end());
        std::nth_element(lowEnd, highEnd, axisSamples_.end());
        low[axis] = 0.5f * *lowEnd;
        high[axis] = 0.5f * *highEnd;
        spread[axis] = high[axis] - low[axis];
    }
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (spread[i] > spread[best]) best = i;
    return spread[best] > kAxisSwitchGain * spread[sweepAxis_] ? best : sweepAxis_;
}

// Sweep and prune: the placed colliders sorted by where their bounds start along one axis (the
// order hardly changes from one step to the next, so an insertion sort keeps it); walking that
// order, each collider meets those of the kinds it can pair with whose bounds still reach it.
void PhysicsWorld::Sweep() {
    if (sweepHoles_) {
        sweepHoles_ = false;
        std::size_t w = 0;
        for (const SweepEntry& e : sweep_) {
            if (e.collider == nullptr) continue;
            e.collider->sweepSlot_ = static_cast<std::uint32_t>(w);
            sweep_[w++] = e;
        }
        sweep_.resize(w);
    }
    // Colliders spread out slowly: the axis and strips are chosen again every few steps only.
    if (axisAge_ == 0 || sweep_.size() > 2 * axisEntries_ || 2 * sweep_.size() < axisEntries_) {
        axisAge_ = kAxisSteps;
        axisEntries_ = sweep_.size();
        axisChoice_ = SweepAxis(axisLow_, axisHigh_);
    }
    --axisAge_;
    const Vec3 low = axisLow_;
    const Vec3 high = axisHigh_;
    const int axis = axisChoice_;
    const bool resort = axis != sweepAxis_;
    sweepAxis_ = axis;
    const int a0 = sweepAxis_;
    const int a1 = (a0 + 1) % 3;
    const int a2 = (a0 + 2) % 3;
    for (SweepEntry& e : sweep_) {
        const Bounds& b = e.collider->bounds_;
        e.lo = b.min[a0];
        e.hi = b.max[a0];
        e.lo1 = b.min[a1];
        e.hi1 = b.max[a1];
        e.lo2 = b.min[a2];
        e.hi2 = b.max[a2];
    }
    if (resort) {
        // A new axis scrambles the order: insertion would be quadratic.
        std::sort(sweep_.begin(), sweep_.end(),
                  [](const SweepEntry& l, const SweepEntry& r) { return l.lo < r.lo; });
        for (std::size_t i = 0; i < sweep_.size(); ++i)
            sweep_[i].collider->sweepSlot_ = static_cast<std::uint32_t>(i);
    } else {
        for (std::size_t i = 1; i < sweep_.size(); ++i) {
            if (!(sweep_[i].lo < sweep_[i - 1].lo)) continue;
            const SweepEntry moving = sweep_[i];
            std::size_t j = i;
            for (; j > 0 && moving.lo < sweep_[j - 1].lo; --j) {
                sweep_[j] = sweep_[j - 1];
                sweep_[j].collider->sweepSlot_ = static_cast<std::uint32_t>(j);
            }
            sweep_[j] = moving;
            moving.collider->sweepSlot_ = static_cast<std::uint32_t>(j);
        }
    }

    // Across the sweep the colliders are split into strips along the wider of the other two
    // axes, so that on a flat board a collider meets only the active colliders of its own
    // strips, not the whole row it lies in. A pair is offered in the first strip both share.
    const int across = high[a1] - low[a1] >= high[a2] - low[a2] ? 1 : 2;
    const float from = low[across == 1 ? a1 : a2];
    const float width = high[across == 1 ? a1 : a2] - from;
    const std::size_t strips = width > 0.0f && sweep_.size() >= kStripEntries
                                   ? std::min<std::size_t>(sweep_.size() / 128, 256)
                                   : 1;
    const float perStrip = width > 0.0f ? static_cast<float>(strips) / width : 0.0f;
    const auto stripOf = [&](float v) {
        const float s = (v - from) * perStrip;
        if (!(s > 0.0f)) return std::uint16_t{0};
        return static_cast<std::uint16_t>(std::min(s, static_cast<float>(strips - 1)));
    };
    if (active_.size() < 4 * strips) active_.resize(4 * strips);
    for (auto& list : active_) list.clear();
    stripLo_.resize(sweep_.size());
    std::size_t pairs = 0;
    // Small worlds have one strip: that sweep skips the strip bookkeeping altogether.
    const auto sweepStrips = [&](auto striped) {
        constexpr bool kStriped = decltype(striped)::value;
        for (std::uint32_t i = 0; i < sweep_.size(); ++i) {
            const SweepEntry& e = sweep_[i];
            std::uint16_t s0 = 0;
            std::uint16_t s1 = 0;
            if constexpr (kStriped) {
                s0 = stripOf(across == 1 ? e.lo1 : e.lo2);
                s1 = stripOf(across == 1 ? e.hi1 : e.hi2);
                stripLo_[i] = s0;
            }
            for (std::uint32_t s = s0; s <= s1; ++s) {
                for (int kind = 0; kind < 4; ++kind) {
                    if ((kMeets[e.kind] & (1u << kind)) == 0) continue;
                    std::vector<std::uint32_t>& list =
                        active_[4 * s + static_cast<std::size_t>(kind)];
                    std::size_t kept = 0;
                    for (const std::uint32_t k : list) {
                        const SweepEntry& o = sweep_[k];
                        if (o.hi < e.lo) continue;  // behind the sweep for good
                        list[kept++] = k;
                        if constexpr (kStriped) {
                            if (std::max(s0, stripLo_[k]) != s) continue;  // an earlier strip's
                        }
                        ++pairs;
                        if (o.hi1 < e.lo1 || e.hi1 < o.lo1 || o.hi2 < e.lo2 || e.hi2 < o.lo2)
                            continue;
                        ConsiderPair(*e.collider, *o.collider);
                    }
                    list.resize(kept);
                }
                active_[4 * s + e.kind].push_back(i);
            }
        }
    };
    if (strips > 1) {
        sweepStrips(std::true_type{});
    } else {
        sweepStrips(std::false_type{});
    }
    counters_.entries = sweep_.size();
    counters_.pairsTested = pairs;
}

void PhysicsWorld::UpdateOverlaps() {
    found_.clear();
    counters_.exactTests = 0;
    Sweep();
    std::sort(found_.begin(), found_.end(),
              [](const Overlap& l, const Overlap& r) { return l.key < r.key; });

    // Compare with the overlaps of the last step, both sorted by key.
    events_.clear();
    stepLeaves_.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < overlaps_.size() || j < found_.size()) {
        if (i < overlaps_.size() && overlaps_[i].dead) {
            ++i;
            continue;
        }
        if (j >= found_.size() || (i < overlaps_.size() && overlaps_[i].key < found_[j].key)) {
            stepLeaves_.push_back(LeaveOf(overlaps_[i++]));
        } else if (i >= overlaps_.size() || found_[j].key < overlaps_[i].key) {
            events_.push_back(Event{Phase::Enter, j++});
        } else {
            found_[j].announcedA = overlaps_[i].announcedA;
            found_[j].announcedB = overlaps_[i].announcedB;
            events_.push_back(Event{Phase::Stay, j++});
            ++i;
        }
    }
    std::swap(overlaps_, found_);
    byLaterValid_ = false;
}

// ---- trigger callbacks -----------------------------------------------------------------------

void PhysicsWorld::DeliverEvents() {
    ++delivering_;
    for (std::size_t i = 0; i < stepLeaves_.size(); ++i) DeliverLeave(stepLeaves_[i]);
    stepLeaves_.clear();
    for (const Event& e : events_) {
        for (int side = 0; side < 2; ++side) {
            if (overlaps_[e.index].dead) break;
            Overlap& o = overlaps_[e.index];
            if (e.phase == Phase::Enter) (side == 0 ? o.announcedA : o.announcedB) = true;
            Collider& receiver = side == 0 ? *o.a : *o.b;
            Collider& other = side == 0 ? *o.b : *o.a;
            GameObject& object = receiver.Object();
            if (e.phase == Phase::Enter ? !CallbackDispatch::HearsTriggerEnter(object)
                                        : !CallbackDispatch::HearsTriggerStay(object))
                continue;
            // While the overlap is current both colliders are registered, so both are alive.
            for (std::size_t k = 0; k < object.Components().size(); ++k) {
                if (overlaps_[e.index].dead || !Eligible(object)) break;
                Component& comp = *object.Components()[k];
                if (!comp.IsActiveAndEnabled()) continue;
                if (e.phase == Phase::Enter) {
                    CallbackDispatch::TriggerEnter(comp, other);
                } else {
                    CallbackDispatch::TriggerStay(comp, other);
                }
            }
        }
    }
    events_.clear();
    --delivering_;
}

PhysicsWorld::Leave PhysicsWorld::LeaveOf(const Overlap& o) {
    Leave leave{Ref<Collider>(o.a), Ref<Collider>(o.b), o.announcedA, o.announcedB, false};
    leave.lifeA = o.a->life_;
    leave.lifeB = o.b->life_;
    return leave;
}

bool PhysicsWorld::SameLives(const Leave& leave) {
    const Collider* a = leave.a.Get();
    const Collider* b = leave.b.Get();
    return a != nullptr && b != nullptr && a->life_ == leave.lifeA && b->life_ == leave.lifeB;
}

void PhysicsWorld::DeliverLeave(Leave& leave) {
    for (int side = 0; side < 2; ++side) {
        if (!(side == 0 ? leave.toA : leave.toB)) continue;
        // A pooled object taken again, or a collider switched off and on, is not told about the
        // life it had before; nor is anyone told about that life as if it were the new one.
        if (!SameLives(leave)) return;
        GameObject& object = (side == 0 ? leave.a : leave.b)->Object();
        if (!CallbackDispatch::HearsTriggerLeave(object)) continue;
        for (std::size_t k = 0;; ++k) {
            // A callback may have destroyed either collider, or given either a new life.
            if (!SameLives(leave) || !Eligible(object)) break;
            Collider* a = leave.a.Get();
            Collider* b = leave.b.Get();
            if (k >= object.Components().size()) break;
            Component& comp = *object.Components()[k];
            if (comp.IsActiveAndEnabled())
                CallbackDispatch::TriggerLeave(comp, side == 0 ? *b : *a);
        }
    }
}

void PhysicsWorld::Owe(const Leave& leave) {
    leaves_.push_back(leave);
    LinkLeave(static_cast<std::uint32_t>(leaves_.size() - 1));
}

// Puts a leave at the head of the chains of both its colliders (those still alive).
void PhysicsWorld::LinkLeave(std::uint32_t index) {
    Leave& leave = leaves_[index];
    for (int side = 0; side < 2; ++side) {
        Collider* c = (side == 0 ? leave.a : leave.b).Get();
        std::uint32_t& next = side == 0 ? leave.nextA : leave.nextB;
        next = kNoLeave;
        if (c == nullptr) continue;
        owedObjects_.Insert(&c->Object());
        if (c->owedEpoch_ == leavesEpoch_) next = c->owedHead_;
        c->owedHead_ = index;
        c->owedEpoch_ = leavesEpoch_;
    }
}

void PhysicsWorld::CompactLeaves() {
    if (delivering_ > 0) return;
    ++leavesEpoch_;
    leavesDone_ = 0;
    owedObjects_.Clear();
    leaves_.erase(
        std::remove_if(leaves_.begin(), leaves_.end(), [](const Leave& l) { return l.done; }),
        leaves_.end());
    for (std::uint32_t i = 0; i < leaves_.size(); ++i) LinkLeave(i);
}

void PhysicsWorld::DeliverLeaves() {
    ++delivering_;
    // Index loop: a leave may switch off more colliders and owe more leaves.
    for (std::size_t i = 0; i < leaves_.size(); ++i) DeliverOwed(i);
    --delivering_;
    CompactLeaves();
}

void PhysicsWorld::DeliverOwed(std::size_t index) {
    if (leaves_[index].done) return;
    leaves_[index].done = true;
    ++leavesDone_;
    // A copy: callbacks may owe more leaves and move the list.
    Leave copy = leaves_[index];
    DeliverLeave(copy);
}

// The leaves owed to the colliders of one object, in the order they were owed: those owed
// while they are delivered come after the others.
void PhysicsWorld::DeliverLeavesOf(const GameObject& object) {
    ++delivering_;
    for (;;) {
        owedScratch_.clear();
        for (const auto& comp : object.Components()) {
            const auto* c = dynamic_cast<const Collider*>(comp.get());
            if (c == nullptr || c->owedEpoch_ != leavesEpoch_) continue;
            for (std::uint32_t i = c->owedHead_; i != kNoLeave;) {
                const Leave& leave = leaves_[i];
                if (!leave.done) owedScratch_.push_back(i);
                i = leave.a.Get() == c ? leave.nextA : leave.nextB;
            }
        }
        if (owedScratch_.empty()) break;
        std::sort(owedScratch_.begin(), owedScratch_.end());
        owedScratch_.erase(std::unique(owedScratch_.begin(), owedScratch_.end()),
                           owedScratch_.end());
        for (std::size_t k = 0; k < owedScratch_.size(); ++k) DeliverOwed(owedScratch_[k]);
    }
    --delivering_;
    // Done leaves are dropped once they are the larger part, so that tearing down many objects
    // does not walk the list again for each.
    if (2 * leavesDone_ > leaves_.size()) CompactLeaves();
}

void PhysicsWorld::ObjectDestroying(GameObject& object) {
    // The other side hears of it now, while the leaving collider still exists.
    if (leaves_.size() > leavesDone_ && owedObjects_.Contains(&object)) DeliverLeavesOf(object);
}

// ---- ray casts -------------------------------------------------------------------------------

struct PhysicsWorld::RayQuery {
    RayQuery(const Ray& r, float length, std::uint32_t m, bool triggers)
        : ray(r), maxDistance(length), mask(m), hitTriggers(triggers) {}

    void Consider(Collider& c) {
        if (c.IsTrigger() && !hitTriggers) return;
        const int layer = c.Object().Layer();
        if (!ValidLayer(layer) || (mask & layers::Mask(layer)) == 0) return;
        const std::optional<ShapeHit> h = engine::Raycast(c.worldShape_, ray, maxDistance);
        if (!h) return;
        if (best == nullptr || h->distance < hit.distance ||
            (h->distance == hit.distance && c.serial_ < best->serial_)) {
            best = &c;
            hit = *h;
        }
    }

    Ray ray;
    float maxDistance;
    std::uint32_t mask;
    bool hitTriggers;
    Collider* best = nullptr;
    ShapeHit hit;
};

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance,
                                                std::uint32_t layerMask, bool hitTriggers) {
    const float length = glm::length(ray.direction);
    if (!(length > 0.0f) || !std::isfinite(length) || std::isnan(maxDistance) ||
        maxDistance < 0.0f) {
        return std::nullopt;
    }
    SyncTransforms();
    const float reach = std::min(maxDistance, kMaxRayLength);
    const Ray unit{ray.origin, ray.direction / length};
    RayQuery query(unit, reach, layerMask, hitTriggers);
    for (const SweepEntry& e : sweep_)
        if (e.collider != nullptr && RayMeetsBounds(unit, reach, e.collider->bounds_))
            query.Consider(*e.collider);
    if (query.best == nullptr) return std::nullopt;
    RaycastHit hit;
    hit.collider = Ref<Collider>(query.best);
    hit.distance = query.hit.distance;
    hit.point = unit.GetPoint(query.hit.distance);
    hit.normal = query.hit.normal;
    return hit;
}

}  // namespace engine
