#pragma once

#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "game/flow/singleton_component.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

class CameraTargetPoints;
class LevelData;

// Gives the other parts the game camera and keeps the interface camera's zoom equal to it
// while a level is played.
class CameraController : public SingletonComponent<CameraController> {
public:
    engine::Vec3 cardSpawnPositionOffset{0.0f, 0.0f, 5.0f};
    engine::Ref<CameraTargetPoints> cameraTargetPoints;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Camera> cameraUI;
    engine::Ref<engine::GameObject> bgPlaneTransform;

    engine::Camera* Camera() const { return camera.Get(); }
    engine::Camera* CameraUI() const { return cameraUI.Get(); }

protected:
    void OnUpdate() override;
};

// Four corner markers on the rectangle of the table the camera must show. Top is high z, left is
// low x.
class CameraTargetPoints : public engine::Component {
public:
    engine::Ref<engine::GameObject> bottomLeft;
    engine::Ref<engine::GameObject> topLeft;
    engine::Ref<engine::GameObject> bottomRight;
    engine::Ref<engine::GameObject> topRight;

    void SetTargetPointPositions(LevelData* levelData);

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};

// Places the table along z, 0.4 before the tank row.
class TablePlacement : public engine::Component {
protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnSetUpSceneZoom(LevelData* levelData);
};

// A camera marker component with no behaviour of its own.
class UICamera : public engine::Component {};

}  // namespace game
