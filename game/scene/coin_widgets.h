#pragma once

namespace engine {
class Camera;
class GameObject;
struct Template;
}  // namespace engine

namespace game {
struct CoinMotionSettings;
class FlyingObjSpawner;
class UIFlyingObjController;
class UIFlyingObjImage;
class UILevelMoney;
}  // namespace game

namespace game::scene {

// The coin effect of the in-game page: the money bar with its coin widget, the layer the coins
// fly in and the controller that throws them.
struct CoinEffect {
    UILevelMoney* money = nullptr;
    UIFlyingObjImage* coinWidget = nullptr;
    FlyingObjSpawner* spawner = nullptr;
    UIFlyingObjController* controller = nullptr;
};

// A coin: a widget with its picture and the glow behind it ("Trail", off until it flies).
void BuildCoinTemplate(engine::Template& out);
CoinEffect BuildCoinEffect(engine::GameObject& page, const engine::Template& coin,
                           const CoinMotionSettings& settings, engine::Camera& camera);

}  // namespace game::scene
