#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/tween/bezier_path.h"

namespace engine {
class Camera;
struct Template;
}  // namespace engine

namespace game {

class FlyingObj;
class FlyingObjSpawnTweenSettings;
class UIFlyingObjImage;

// Launches pooled coins from a point of the board to the coin widget. The coins are widgets
// under this component's object, which covers the screen: they move in screen pixels, and the
// board point and the burst are placed on the screen by the game camera.
class FlyingObjSpawner : public engine::Component {
public:
    const engine::Template* flyingObjTemplate = nullptr;
    engine::Ref<UIFlyingObjImage> flyingObjUI;
    // The game camera; without one, start positions are taken as screen points.
    engine::Ref<engine::Camera> camera;
    engine::Event<FlyingObjSpawner, FlyingObj*> FlyingObjArrivedToUI;

    // Launches one coin from the world point `start`.
    void SpawnFlyingObjects(const engine::Vec3& start, const FlyingObjSpawnTweenSettings& settings);

    // The curved flight from `start` to `target`: two cubic segments through the midpoint pushed
    // sideways (across `up`) by a tenth of the distance. The path begins wherever the coin is
    // when the flight starts.
    static engine::BezierPath FlightPath(const engine::Vec3& start, const engine::Vec3& target,
                                         const engine::Vec3& up);

private:
    engine::Vec3 ToScreen(const engine::Vec3& world) const;
    void Landed(engine::GameObject& coin);
};

}  // namespace game
