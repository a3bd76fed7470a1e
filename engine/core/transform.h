#pragma once

#include "engine/math/math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
struct WorldPose;

// Placement of a scene object: local position, rotation and scale relative to its parent.
// World values are derived on demand from the parent chain.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& Owner() const { return owner_; }

    Transform* Parent() const { return parent_; }
    // With keepWorld the object stays where it is in the world; otherwise its local values stay.
    void SetParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // Room for `count` children, so that parenting that many later takes no memory (an object
    // that children come and go on, such as a carrier taking an ingredient).
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    Transform* Child(int index) const;
    // Direct child by object name, or null.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform& ancestor) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);

    const Vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    const Quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

    Vec3 Position() const;
    void SetPosition(const Vec3& world);
    Quat Rotation() const;
    void SetRotation(const Quat& world);
    // Both at once: one change rather than two.
    void SetPositionAndRotation(const Vec3& position, const Quat& rotation);
    Vec3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(FromEuler(degrees)); }
    Vec3 LossyScale() const;

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;
    Vec3 InverseTransformDirection(const Vec3& world) const;

    Vec3 Forward() const { return Rotation() * vec3::Forward; }
    Vec3 Right() const { return Rotation() * vec3::Right; }
    Vec3 Up() const { return Rotation() * vec3::Up; }

    // Turns by `degrees` about `axis`, given in the object's own axes (local) or in world axes.
    void Rotate(const Vec3& axis, float degrees, bool localAxes = true);
    void Translate(const Vec3& delta) { SetPosition(Position() + delta); }

    // Grows whenever this transform or one of its parents changes; lets physics notice moves.
    std::uint64_t ChangeStamp() const { return stamp_; }

private:
    friend class Scene;
    friend struct WorldPose;  // keeps its last result here
    void Touch();
    void Stamp(std::uint64_t stamp);
    void PlaceAt(const Vec3& world);
    // Neither turned nor scaled against its parent.
    bool Plain() const { return localRotation_ == QuatIdentity() && localScale_ == Vec3(1.0f); }
    // Neither t nor anything above it is turned or scaled.
    static bool UnturnedAndUnscaled(const Transform& t);
    void TurnTo(const Quat& world);
    GameObject& owner_;
    // First, beside the object's layer: physics and belts read these of every moving object in
    // every step.
    std::uint64_t stamp_ = 0;  // when this transform or one above it last changed
    // Beside the stamp: stamping a child that has none touches nothing else of it.
    std::vector<Transform*> children_;
    // The rest falls into two lines of the object: a world position asked for reads the first,
    // a world pose the second (and the parent and local values before it).
    Transform* parent_ = nullptr;
    // The world position last worked out, current while stamp_ is positionStamp_.
    mutable std::uint64_t positionStamp_ = ~std::uint64_t{0};
    mutable Vec3 position_{0.0f};
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = QuatIdentity();
    Vec3 localScale_{1.0f};
    // The world pose last derived from this transform, current while the change stamp is the
    // one it was derived at.
    mutable bool poseEven_ = true;
    mutable bool poseValid_ = false;
    mutable std::uint64_t poseStamp_ = 0;
    mutable Vec3 posePosition_{0.0f};
    mutable Quat poseRotation_ = QuatIdentity();
    mutable Vec3 poseScale_{1.0f};
};

}  // namespace engine
