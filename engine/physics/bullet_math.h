#pragma once

// Conversions between the engine's math types and Bullet's. Only for the physics sources.

#include "engine/math/math.h"

#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBt(const btVector3& v) {
    return Vec3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                static_cast<float>(q.z()));
}
inline btTransform ToBt(const Vec3& position, const Quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

// What a simulation object stands for (its user index); its user pointer is the component.
inline constexpr int kTagCollider = 1;
inline constexpr int kTagBody = 2;

// Broadphase groups: static colliders never pair with each other.
inline constexpr int kGroupBody = 1;
inline constexpr int kGroupStatic = 2;
inline constexpr int kMaskBody = kGroupBody | kGroupStatic;
inline constexpr int kMaskStatic = kGroupBody;

}  // namespace engine::physics_detail
