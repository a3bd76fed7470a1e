/*
 * Holds a collider's shape settings and turns them, with the object's transform, into a
 * world-space box or sphere on request. Activation registers it with the scene's PhysicsWorld;
 * deactivation or destruction unregisters it. In between, setters only raise a dirty flag and tell
 * that world, if there is one. Bullet's shape and static object are built separately, when first
 * asked for.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

Collider::Collider(WorldShape::Kind kind) : kind_(kind) {}

void Collider::MakeSimulationShape() {
    if (kind_ == WorldShape::Kind::Box) {
        // Bullet takes half extents, so this is a unit cube.
        shape_ = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    } else {
        shape_ = std::make_unique<btSphereShape>(0.5f);
    }
    shape_->setUserPointer(this);
    // Box half extents are never negative, so -1 cannot pass for dimensions already in use.
    shapeDims_ = Vec3(-1.0f);
}

btCollisionObject& Collider::StaticObject() {
    if (!object_) {
        object_ = std::make_unique<btCollisionObject>();
        // Bullet stores the bare pointer; shape_ is declared before object_, so it is destroyed
        // after it.
        object_->setCollisionShape(shape_.get());
        object_->setUserPointer(this);
        object_->setUserIndex(kTagCollider);
    }
    return *object_;
}

Collider::~Collider() {
    if (world_ != nullptr) world_->Unregister(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    MarkGeometryChanged();
}

void Collider::MarkGeometryChanged() {
    geometryDirty_ = true;
    if (world_ != nullptr) world_->Unsettle(*this);
}

void Collider::SetCenter(const Vec3& center) {
    // A NaN would also defeat the equality test below, as it never equals itself.
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        log::Error("{} on '{}': centre {} is not finite; keeping {}", TypeName(), Object().Name(),
                   ToString(center), ToString(center_));
        return;
    }
    if (center == center_) return;
    center_ = center;
    MarkGeometryChanged();
}

void Collider::SetBody(RigidBody* body) {
    body_ = body;
    bodyHere_ = body != nullptr && &body->Object() == &Object();
}

RigidBody* Collider::AttachedRigidBody() const {
    // Resolved only while registered: leaving a world sets needsResolve_ again. Asked of the
    // other side in belt triggers every step, so it reads nothing further down the collider.
    if (!needsResolve_) return body_;
    // Starts at the collider's own object, so the nearest simulated body wins; one that is not
    // simulated is passed over for a parent's.
    for (const Transform* t = &GetTransform(); t != nullptr; t = t->Parent()) {
        for (const auto& c : t->Owner().Components()) {
            auto* body = dynamic_cast<RigidBody*>(c.get());
            if (body != nullptr && body->IsSimulated()) return body;
        }
    }
    return nullptr;
}

WorldShape Collider::ComputeWorldShape() const {
    return ShapeAt(WorldPose::Of(GetTransform()));
}

WorldShape Collider::ShapeAt(const WorldPose& pose) const {
    Vec3 offset;
    return ShapeAt(pose, offset);
}

WorldShape Collider::ShapeAt(const WorldPose& pose, Vec3& offset) const {
    const Vec3& scale = pose.scale;
    const Quat& rotation = pose.rotation;
    // Scale comes before rotation: centre (1,0,0) at scale 2, turned 90 degrees about y, gives
    // (0,0,-2).
    offset = rotation * (scale * center_);
    const Vec3 center = pose.position + offset;
    if (kind_ == WorldShape::Kind::Box) {
        // Mirroring scales keep extents positive: size 2 at scale -3 gives 3.
        return WorldShape::Box(center, rotation, 0.5f * glm::abs(size_ * scale));
    }
    const Vec3 s = glm::abs(scale);
    // A sphere stays round by taking the largest axis: radius 0.5 at scale (1,-4,2) gives 2.
    return WorldShape::Sphere(center, radius_ * std::max({s.x, s.y, s.z}));
}

Bounds Collider::WorldBounds() const {
    return ComputeWorldShape().Aabb();
}

void Collider::OnActivate() {
    PhysicsWorld* world = PhysicsWorld::Of(GetScene());
    if (world == nullptr) {
        log::Warning("{} on '{}' is not simulated: its scene has no PhysicsWorld", TypeName(),
                     Object().Name());
        return;
    }
    world->Register(*this);
}

void Collider::OnDeactivate() {
    if (world_ != nullptr) world_->Unregister(*this);
}

}  // namespace engine
