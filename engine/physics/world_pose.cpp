#include "engine/physics/world_pose.h"

#include "engine/core/transform.h"

namespace engine {
namespace {
bool Even(const Vec3& s) {
    return s.x == s.y && s.y == s.z;
}
}  // namespace

WorldPose WorldPose::Of(const Transform& transform) {
    const Transform* parent = transform.Parent();
    if (parent == nullptr) {
        return {transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale(),
                Even(transform.LocalScale())};
    }
    const WorldPose above = Of(*parent);
    WorldPose pose;
    pose.rotation = above.rotation * transform.LocalRotation();
    pose.scale = above.scale * transform.LocalScale();
    pose.position = above.evenScale ? above.position +
                                          above.rotation * (above.scale * transform.LocalPosition())
                                    : transform.Position();
    pose.evenScale = above.evenScale && Even(transform.LocalScale());
    return pose;
}

}  // namespace engine
