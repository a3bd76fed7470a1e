/*
 * Builds three-object chains in a scene, each with its own mix of rotation and scale on the two
 * ancestors, and checks the pose that WorldPose::Of gives for the leaf. The expected values come
 * from the leaf's own Transform, so the two ways of reaching a world pose are held to each other
 * and not to hand-worked numbers. A fresh Scene for each chain keeps one case from affecting the
 * next.
 */
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/world_pose.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

struct Chain {
    const char* what;
    Quat rootRotation;
    Vec3 rootScale;
    Quat midRotation;
    Vec3 midScale;
};

// A leaf two levels down, under ancestors turned, scaled or neither: the pose found in one walk
// matches the transform's own answers, and a second ask (kept) matches the first.
TEST(WorldPose, MatchesTheTransformUnderEveryKindOfParent) {
    // The last chain is the hard one: a turn beneath a scale of (1, 3, 1) skews the leaf's space,
    // which position, rotation and scale cannot express exactly.
    const Chain chains[] = {
        {"neither turned nor scaled", QuatIdentity(), Vec3(1.0f), QuatIdentity(), Vec3(1.0f)},
        {"turned", QuatIdentity(), Vec3(1.0f), AngleAxis(30.0f, vec3::Up), Vec3(1.0f)},
        {"scaled evenly", QuatIdentity(), Vec3(2.0f), QuatIdentity(), Vec3(1.0f)},
        {"turned under uneven scale", QuatIdentity(), Vec3(1.0f, 3.0f, 1.0f),
         AngleAxis(40.0f, vec3::Forward), Vec3(1.0f)},
    };
    for (const Chain& chain : chains) {
        Scene scene;
        GameObject& root = scene.CreateObject("root");
        GameObject& mid = scene.CreateObject("mid", &root.GetTransform());
        GameObject& leaf = scene.CreateObject("leaf", &mid.GetTransform());
        root.GetTransform().SetPosition(Vec3(1.0f, 2.0f, 3.0f));
        root.GetTransform().SetLocalRotation(chain.rootRotation);
        root.GetTransform().SetLocalScale(chain.rootScale);
        mid.GetTransform().SetLocalPosition(Vec3(0.5f, 0.0f, -1.0f));
        mid.GetTransform().SetLocalRotation(chain.midRotation);
        mid.GetTransform().SetLocalScale(chain.midScale);
        Transform& t = leaf.GetTransform();
        t.SetLocalPosition(Vec3(0.25f, 1.0f, 2.0f));
        t.SetLocalRotation(AngleAxis(15.0f, vec3::Right));
        for (int ask = 0; ask < 2; ++ask) {
            const WorldPose pose = WorldPose::Of(t);
            SCOPED_TRACE(std::string(chain.what) + (ask == 0 ? ", worked out" : ", kept"));
            EXPECT_LT(glm::distance(pose.position, t.Position()), 1e-5f);
            // A quaternion and its negative are the same rotation, so a dot product of 1 or -1
            // both count as equal.
            EXPECT_NEAR(std::fabs(glm::dot(pose.rotation, t.Rotation())), 1.0f, 1e-6f);
            EXPECT_LT(glm::distance(pose.scale, t.LossyScale()), 1e-5f);
        }
    }
}

}  // namespace
}  // namespace engine
