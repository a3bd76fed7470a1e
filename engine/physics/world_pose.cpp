#include "engine/physics/world_pose.h"

#include "engine/core/transform.h"

namespace engine {
namespace {
bool Even(const Vec3& s) {
    return s.x == s.y && s.y == s.z;
}
}  // namespace

WorldPose WorldPose::Of(const Transform& transform) {
    return Of(transform, transform.ChangeStamp());
}

WorldPose WorldPose::Of(const Transform& transform, std::uint64_t stamp) {
    const Transform* parent = transform.Parent();
    if (parent == nullptr) {
        return {transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale(),
                Even(transform.LocalScale())};
    }
    // The pose of a child is asked for by each of its colliders and its body, and that of a
    // carrier by everything riding it: keep it while nothing up the chain changes.
    if (transform.poseValid_ && transform.poseStamp_ == stamp) {
        return {transform.posePosition_, transform.poseRotation_, transform.poseScale_,
                transform.poseEven_};
    }
    const WorldPose above = Of(*parent);
    WorldPose pose;
    if (above.evenScale && above.rotation == QuatIdentity() && above.scale == Vec3(1.0f)) {
        // Under a parent neither turned nor scaled, as what rides a carrier is: the products
        // below come to the local values themselves.
        pose.rotation = transform.LocalRotation();
        pose.scale = transform.LocalScale();
        pose.position = above.position + transform.LocalPosition();
    } else {
        pose.rotation = above.rotation * transform.LocalRotation();
        pose.scale = above.scale * transform.LocalScale();
        pose.position = above.evenScale ? above.position + above.rotation * (above.scale *
                                                                             transform.LocalPosition())
                                        : transform.Position();
    }
    pose.evenScale = above.evenScale && Even(transform.LocalScale());
    transform.posePosition_ = pose.position;
    transform.poseRotation_ = pose.rotation;
    transform.poseScale_ = pose.scale;
    transform.poseEven_ = pose.evenScale;
    transform.poseStamp_ = stamp;
    transform.poseValid_ = true;
    return pose;
}

}  // namespace engine
