#include "engine/physics/physics_world.h"

#include "engine/core/callback_dispatch.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/glide.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/simulation.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace engine {

using namespace physics_detail;

namespace {

constexpr std::size_t kReservedOverlaps = 512;
// Bullet's usual box margin, reduced for boxes thinner than twice of it.
constexpr float kBoxMargin = 0.04f;
// Placements of a collider inside its body closer than this count as unchanged.
constexpr float kPlacementTolerance = 1e-6f;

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

// Values equal to the bit (a vector, a quaternion: floats only), and shapes made of them: the
// overlap pass keeps the last result of pairs of such shapes.
template <typename T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(float) == 0);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
bool SameBits(const WorldShape& a, const WorldShape& b) {
    return a.kind == b.kind && SameBits(a.center, b.center) && SameBits(a.axes[0], b.axes[0]) &&
           SameBits(a.axes[1], b.axes[1]) && SameBits(a.axes[2], b.axes[2]) &&
           SameBits(a.halfExtents, b.halfExtents) &&
           SameBits(a.radius, b.radius);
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

// Where a solid collider sits inside its body, in the body's own (unscaled) frame; `sameObject`
// says the body is on the collider's own object (the collider keeps that answer).
void BodyPlacement(const Collider& c, const RigidBody& body, bool sameObject, const WorldPose& pose,
                   const WorldShape& shape, Vec3& offset, Quat& rotation) {
    if (sameObject) {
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

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      sphereBox_(std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>()),
      boxSphere_(std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>()),
      dispatcher_(std::make_unique<Dispatcher>(configuration_.get(), *this)),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<Solver>()),
      world_(std::make_unique<Simulation>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                          configuration_.get())) {
    world_->setGravity(ToBt(gravity_));
    world_->getSolverInfo().m_numIterations = kDefaultSolverIterations;
    // Static colliders are kept up to date by SyncTransforms, not every step.
    world_->setForceUpdateAllAabbs(false);
    layerMatrix_.fill(0xFFFFFFFFu);
    // Room for the overlaps of a busy board (a few hundred; a few kilobytes each list), so that
    // play does not allocate whenever more carriers than ever before meet belts at once; the
    // leaves owed too, as a level's end takes every ingredient off the board at once.
    Reserve({.solidBodies = 0, .colliders = 0, .overlaps = kReservedOverlaps});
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
        c->SetBody(nullptr);
        c->needsResolve_ = true;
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
        if (b->useGravity_ && !b->kinematic_) RigidBody::BulletAccess(*b)->activate(true);
    }
}

int PhysicsWorld::SolverIterations() const {
    return world_->getSolverInfo().m_numIterations;
}

void PhysicsWorld::SetSolverIterations(int iterations) {
    if (iterations < 1) {
        log::Error("PhysicsWorld::SetSolverIterations: {} must be at least 1", iterations);
        return;
    }
    world_->getSolverInfo().m_numIterations = iterations;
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
    overlapPass_.RetestAll();
    // Contacts found under the old rule must not linger.
    CompactLists();
    for (RigidBody* body : bodies_) CleanContacts(*body->body_);
}

bool PhysicsWorld::LayersCollideObjects(const btCollisionObject& a,
                                        const btCollisionObject& b) const {
    return LayersCollide(LayerOf(a), LayerOf(b));
}

std::size_t PhysicsWorld::OverlapCount() const {
    return static_cast<std::size_t>(std::count_if(overlaps_.begin(), overlaps_.end(),
                                                  [](const Overlap& o) { return !o.dead; }));
}

bool PhysicsWorld::Eligible(const GameObject& o) {
    return o.ActiveInHierarchy() && !o.IsDestroying();
}

// ---- registration ----------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    c.world_ = this;
    c.serial_ = nextSerial_++;
    if (nextSerial_ == 0) nextSerial_ = 1;
    c.life_ = c.serial_;
    c.SetBody(nullptr);
    c.placement_ = Collider::Placement::None;
    c.needsResolve_ = true;
    c.geometryDirty_ = true;
    c.syncedStamp_ = 0;
    c.listSlot_ = static_cast<std::uint32_t>(colliders_.size());
    colliders_.push_back(&c);
    if (!IsColliderClass(c.ClassKey())) colliderClasses_.push_back(c.ClassKey());
    colliderKeys_.push_back(SyncKey{&c.GetTransform()});
    ++colliderCount_;
}

void PhysicsWorld::Unregister(Collider& c) {
    Unplace(c);
    c.SetBody(nullptr);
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
    bodyKeys_.push_back(SyncKey{&b.GetTransform()});
    ++bodyCount_;
    if (b.pendingPosition_ || b.pendingRotation_) pendingMoves_ = true;
    // Enters the simulation at the next sync, once its colliders have joined it.
    b.syncedStamp_ = 0;
    // Colliders below it may now belong to it instead of a body further up, or to none.
    auto mark = [this](auto& self, GameObject& o) -> void {
        for (const auto& comp : o.Components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (c != nullptr && c->world_ == this) {
                c->needsResolve_ = true;
                Unsettle(*c);
            }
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
        c->SetBody(nullptr);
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

void PhysicsWorld::CompactLists() {
    if (!listHoles_) return;
    listHoles_ = false;
    std::size_t w = 0;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        if (c == nullptr) continue;
        c->listSlot_ = static_cast<std::uint32_t>(w);
        colliderKeys_[w] = colliderKeys_[i];
        colliders_[w++] = c;
    }
    colliders_.resize(w);
    colliderKeys_.resize(w);
    w = 0;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        RigidBody* b = bodies_[i];
        if (b == nullptr) continue;
        b->listSlot_ = static_cast<std::uint32_t>(w);
        bodyKeys_[w] = bodyKeys_[i];
        bodies_[w++] = b;
    }
    bodies_.resize(w);
    bodyKeys_.resize(w);
}

void PhysicsWorld::Unsettle(const Collider& c) {
    colliderKeys_[c.listSlot_].settled = false;
}

void PhysicsWorld::Unsettle(const RigidBody& b) {
    bodyKeys_[b.listSlot_].settled = false;
}

bool PhysicsWorld::Unchanged(const SyncKey& key) {
    // The stamp, layer and callbacks share the object's first line.
    const GameObject& o = key.transform->Owner();
    return key.transform->ChangeStamp() == key.stamp && o.Layer() == key.layer &&
           (key.hears || !CallbackDispatch::HearsTriggers(o));
}

void PhysicsWorld::AddBodyToSimulation(RigidBody& b) {
    btRigidBody& rb = *b.body_;
    const Transform& t = b.GetTransform();
    const btTransform pose = ToBt(t.Position(), t.Rotation());
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    b.basisValid_ = false;
    b.basisRotation_ = t.Rotation();  // the matrix it holds, for a kinematic body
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
    if (b.Gliding()) b.motion_.glider = Glider::Of(rb);
    if (b.Riding()) b.motion_.rider = RiderPoses::At(t.Position(), t.Rotation());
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
    b.SettleKinematicVelocity();
    if (b.parked_) {
        b.StoreParkedMotion();
        b.parked_ = false;
        HandOver(*b.body_);
        world_->addRigidBody(b.body_.get(), 0, 0);
    } else {
        world_->removeRigidBody(b.body_.get());
        b.parked_ = true;
        if (b.Gliding()) b.motion_.glider = Glider::Of(*b.body_);
        if (b.Riding())
            b.motion_.rider =
                RiderPoses::At(FromBt(b.body_->getWorldTransform().getOrigin()), b.basisRotation_);
    }
}

void PhysicsWorld::RemoveBodyFromSimulation(RigidBody& b) {
    // A settled body is in the simulation; the next sync puts this one back if it stays.
    if (b.world_ == this) Unsettle(b);
    b.SettleKinematicVelocity();
    b.StoreParkedMotion();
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
    if (!c.trigger_ && !c.shape_) {
        c.MakeSimulationShape();
        RefreshShape(c, c.worldShape_);
    }
    if (c.body_ != nullptr && !c.trigger_) {
        Vec3 offset;
        Quat rotation;
        BodyPlacement(c, *c.body_, c.bodyHere_, pose, c.worldShape_, offset, rotation);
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
        btCollisionObject& o = c.StaticObject();
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o.setWorldTransform(ToBt(c.worldShape_.center, pose.rotation));
        // Not "active": the step leaves its bounds alone, SyncTransforms updates them.
        o.forceActivationState(ISLAND_SLEEPING);
        world_->addCollisionObject(&o, kGroupStatic, kMaskStatic);
        c.placement_ = Collider::Placement::Standalone;
    }
    c.placedTrigger_ = c.trigger_;
    c.syncedLayer_ = c.Object().Layer();
    overlapPass_.Insert(c);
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
            if (c.object_ && c.object_->getBroadphaseHandle() != nullptr)
                world_->removeCollisionObject(c.object_.get());
            if (c.body_ != nullptr) EraseValue(c.body_->colliders_, &c);
            break;
    }
    overlapPass_.Remove(c);
    c.placement_ = Collider::Placement::None;
    if (c.world_ == this) Unsettle(c);
}

bool PhysicsWorld::RefreshShape(Collider& c, const WorldShape& shape) {
    if (!c.shape_) return false;  // made with the shape of its placing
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
    // Nothing in a sync registers colliders or bodies, so the lists and keys stay where they are.
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        SyncKey& key = colliderKeys_[i];
        // The simulation never sees triggers; placed as triggers they can wait for the overlap
        // pass, which syncs them after the step.
        if (!triggers && key.settled && key.trigger) continue;
        if (key.settled && Unchanged(key)) continue;
        Collider& c = *colliders_[i];
        if (!triggers && c.trigger_ &&
            (c.placedTrigger_ || c.placement_ == Collider::Placement::None))
            continue;
        SyncCollider(c);
        key.stamp = c.syncedStamp_;
        key.layer = c.syncedLayer_;
        key.hears = c.syncedHears_;
        key.trigger = c.placedTrigger_;
        key.settled = !c.needsResolve_ && !c.geometryDirty_ &&
                      c.placement_ != Collider::Placement::None && c.placedTrigger_ == c.trigger_;
    }
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        SyncKey& key = bodyKeys_[i];
        if (key.settled && Unchanged(key)) continue;
        RigidBody& b = *bodies_[i];
        SyncBody(b);
        key.stamp = b.syncedStamp_;
        key.layer = b.syncedLayer_;
        key.hears = true;  // bodies do not ask
        key.settled = b.InSimulation();
    }
}

void PhysicsWorld::SyncBody(RigidBody& b) {
    if (!b.InSimulation()) {
        AddBodyToSimulation(b);
        return;
    }
    const Transform& t = b.GetTransform();
    const std::uint64_t stamp = t.ChangeStamp();
    if (stamp != b.syncedStamp_ && b.Riding()) {
        // Outside Bullet's world only its poses are kept; the rotation's matrix is built when
        // Bullet needs it.
        const WorldPose world = WorldPose::Of(t, stamp);
        b.motion_.rider.position = world.position;
        b.motion_.rider.rotation = world.rotation;
        b.syncedStamp_ = stamp;
    } else if (stamp != b.syncedStamp_) {
        const WorldPose world = WorldPose::Of(t, stamp);
        // Moved by code, not by its glide: rare enough to go through Bullet's body.
        const RigidBody::BulletAccess access(b);
        btRigidBody& rb = *access;
        btTransform pose;
        if (b.kinematic_ && b.basisValid_ && SameBits(world.rotation, b.basisRotation_)) {
            // Moved without turning (an ingredient riding its carrier): the matrix stays.
            pose = btTransform(rb.getWorldTransform().getBasis(), ToBt(world.position));
        } else {
            pose = ToBt(world.position, world.rotation);
            b.basisRotation_ = world.rotation;
            b.basisValid_ = b.kinematic_;
        }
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
    bool place = c.placement_ == Collider::Placement::None;
    // A move may be a new parent, and with it another body (the body is only looked at then).
    if (c.needsResolve_ || (moved && !c.bodyHere_)) {
        c.needsResolve_ = false;
        RigidBody* body = FindBody(c);
        if (body != c.body_) {
            Unplace(c);
            c.SetBody(body);
            place = true;
        }
    }
    if (!place && c.placedTrigger_ != c.trigger_) {
        Unplace(c);
        place = true;
    }
    if (place || moved || c.geometryDirty_) {
        const WorldPose pose = WorldPose::Of(c.GetTransform(), stamp);
        bool reshaped = false;
        bool resized = false;
        if (!place && !c.geometryDirty_ && c.shapeOffsetValid_ &&
            SameBits(pose.rotation, c.shapeRotation_) && SameBits(pose.scale, c.shapeScale_)) {
            // Moved without turning or scaling, as carriers and what rides them do: the same
            // sum as a full work-out, of the same terms; the size stays what it was made.
            const Vec3 center = pose.position + c.shapeOffset_;
            reshaped = !SameBits(center, c.worldShape_.center);
            c.worldShape_.center = center;
        } else {
            const WorldShape shape = c.ShapeAt(pose, c.shapeOffset_);
            c.shapeRotation_ = pose.rotation;
            c.shapeScale_ = pose.scale;
            c.shapeOffsetValid_ = true;
            c.shapeExtents_ = shape.AabbExtents();
            reshaped = !SameBits(shape, c.worldShape_);
            c.worldShape_ = shape;
            resized = RefreshShape(c, c.worldShape_);
        }
        if (place) {
            Place(c, pose);
        } else if (c.placement_ == Collider::Placement::InBody) {
            Vec3 offset;
            Quat rotation;
            BodyPlacement(c, *c.body_, c.bodyHere_, pose, c.worldShape_, offset, rotation);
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
        overlapPass_.Reshaped(c, c.shapeExtents_, reshaped);
        c.syncedStamp_ = stamp;
        c.geometryDirty_ = false;
    }
    const int layer = c.Object().Layer();
    if (layer != c.syncedLayer_) {
        if (c.placement_ == Collider::Placement::Standalone && c.object_ && !c.placedTrigger_)
            CleanContacts(*c.object_);
        c.syncedLayer_ = layer;
        overlapPass_.Relayered(c, layer);
    }
    // Objects only ever gain trigger callbacks, with a component added.
    if (!c.syncedHears_ && CallbackDispatch::HearsTriggers(c.Object())) {
        c.syncedHears_ = true;
        overlapPass_.Reheard(c);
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
    if (pendingMoves_) {
        pendingMoves_ = false;
        for (RigidBody* b : bodies_) {
            if (!b->pendingPosition_ && !b->pendingRotation_) continue;
            Transform& t = b->GetTransform();
            if (b->pendingPosition_) t.SetPosition(*b->pendingPosition_);
            if (b->pendingRotation_) t.SetRotation(*b->pendingRotation_);
            b->pendingPosition_.reset();
            b->pendingRotation_.reset();
        }
    }
    Sync(false);
    clock.Lap(profile_.syncUs);

    // The bodies outside Bullet's world take their step first, each in the one pass over it:
    // what Bullet's step does with the others cannot touch them.
    for (RigidBody* b : bodies_) {
        if (b->Gliding()) {
            b->awake_ = b->motion_.glider.IsActive();
            b->MaskGlideVelocity();
            Glide(b->motion_.glider, b->SettingsForGlide(), fixedDelta, glideDamping_);
            continue;
        }
        b->awake_ = !b->kinematic_ && b->body_->isActive();
        // What the step does for a kinematic body, at the point where it would do it; the
        // velocity it works out replaces the old one whole, frozen axes or not. (Kinematic
        // bodies never sleep.)
        if (b->Riding()) {
            b->KeepKinematicMove(fixedDelta);
            continue;
        }
        b->MaskFrozenVelocity();
    }
    world_->stepSimulation(fixedDelta, 0);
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
        Transform& t = b->GetTransform();
        if (b->Gliding()) {
            if (!b->awake_ && !b->motion_.glider.IsActive()) continue;
            b->awake_ = true;
            ++counters_.awakeBodies;
            t.SetPosition(b->motion_.glider.origin);  // its rotation is frozen
            continue;
        }
        const btRigidBody& rb = *b->body_;
        // A body that fell asleep in this step still moved in it.
        if (!b->awake_ && !rb.isActive()) continue;
        b->awake_ = true;
        ++counters_.awakeBodies;
        const btTransform& pose = rb.getWorldTransform();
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
        bodyKeys_[b->listSlot_].stamp = b->syncedStamp_;
        if (b->solid_) world_->updateSingleAabb(b->body_.get());
    }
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
    overlapPass_.ForEachPlaced([&](Collider& c, const Bounds& bounds) {
        if (RayMeetsBounds(unit, reach, bounds)) query.Consider(c);
    });
    if (query.best == nullptr) return std::nullopt;
    RaycastHit hit;
    hit.collider = Ref<Collider>(query.best);
    hit.distance = query.hit.distance;
    hit.point = unit.GetPoint(query.hit.distance);
    hit.normal = query.hit.normal;
    return hit;
}

}  // namespace engine
