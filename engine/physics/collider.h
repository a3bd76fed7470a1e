#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/world_pose.h"
#include "engine/physics/world_shape.h"

#include <cstdint>
#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class RigidBody;

// A shape on a scene object, for solid contacts, trigger volumes and ray casts. It takes part
// while it is active and enabled (SetEnabled switches it on and off). It belongs to the rigid
// body on its own object or, failing that, on the nearest parent; with none it is static and
// follows its transform when code moves it. The transform's scale scales the shape.
//
// A trigger never pushes anything: it reports overlaps through the trigger callbacks of the
// components on both objects, as long as at least one of the two colliders has a rigid body.
class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);
    // Offset of the shape's centre from the object's origin, in the object's own axes.
    const Vec3& Center() const { return center_; }
    void SetCenter(const Vec3& center);

    // The rigid body this collider belongs to (see above), or null for a static collider.
    RigidBody* AttachedRigidBody() const;
    // Axis-aligned box around the shape as the transform places it now.
    Bounds WorldBounds() const;
    // The shape as the transform places it now.
    WorldShape ComputeWorldShape() const;

protected:
    explicit Collider(WorldShape::Kind kind);
    void OnActivate() final;
    void OnDeactivate() final;
    // A dimension changed: the world refreshes the shape before anything reads it.
    void MarkGeometryChanged();

private:
    friend class OverlapPass;
    friend class PhysicsWorld;
    friend class RigidBody;

    enum class Placement : std::uint8_t { None, Standalone, InBody };

    WorldShape ShapeAt(const WorldPose& pose) const;
    // The resolved body, and whether it is on this collider's own object: every move asks.
    void SetBody(RigidBody* body);
    // With the offset of the shape's centre from the pose's position, as worked out for it.
    WorldShape ShapeAt(const WorldPose& pose, Vec3& offset) const;
    // Only a solid joins the simulation, and most colliders on a board are triggers or never
    // enabled: the simulation's shape is made when the collider is first placed as a solid, and
    // its collision object when it is first placed as a static one.
    void MakeSimulationShape();
    btCollisionObject& StaticObject();  // needs the shape

    // What the world's sync reads of every collider twice a step, side by side: most have not
    // changed, and on a big board each further line read is a miss. What a move reads and
    // writes follows at once: a slide reads the first two lines after the component's own and
    // no further; a collider inside a body reads one more, with its centre and placement there.
    std::uint64_t syncedStamp_ = 0;
    RigidBody* body_ = nullptr;  // resolved attachment; set with SetBody
    int syncedLayer_ = -1;
    Placement placement_ = Placement::None;
    bool trigger_ = false;
    bool placedTrigger_ = false;
    bool geometryDirty_ = true;
    bool needsResolve_ = true;
    bool syncedHears_ = false;  // its object hears triggers, as the overlap pass knows it
    bool shapeOffsetValid_ = false;
    bool bodyHere_ = false;  // body_ is on this collider's own object
    std::uint32_t passSlot_ = 0xFFFFFFFFu;  // in the world's overlap pass while placed
    // What of worldShape_ follows from the rotation and scale alone, with them: a move that
    // keeps both only shifts the centre.
    Vec3 shapeOffset_{0.0f};
    Vec3 shapeExtents_{0.0f};  // its bounds' half size
    Quat shapeRotation_ = QuatIdentity();
    Vec3 shapeScale_{1.0f};
    WorldShape worldShape_;  // exact shape, refreshed with the transform
    Vec3 center_{0.0f};
    Vec3 bodyOffset_{0.0f};  // placement inside `body_`
    Quat bodyRotation_ = QuatIdentity();

    const WorldShape::Kind kind_;
    // Simulation state, made on demand (see MakeSimulationShape) and kept from then on.
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // a static solid collider in the simulation
    PhysicsWorld* world_ = nullptr;
    Vec3 shapeDims_{-1.0f};  // half extents (box) or radius in x (sphere) now in use
    std::uint32_t serial_ = 0;  // registration order; 0 while unregistered
    // The serial of its latest registration, kept once it leaves: a leave owed to its earlier
    // life is told apart from its next one.
    std::uint32_t life_ = 0;
    std::uint32_t listSlot_ = 0;  // in the world's list of colliders
    // The latest owed leave it is a side of, the head of a chain through the leaves; valid while
    // owedEpoch_ is the world's current one.
    std::uint32_t owedHead_ = 0;
    std::uint32_t owedEpoch_ = 0;

protected:
    Vec3 size_{1.0f};      // box
    float radius_ = 0.5f;  // sphere
};

}  // namespace engine
