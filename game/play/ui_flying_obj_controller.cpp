/*
 * Turns each ThrowCoin into spawned coins, and each arrival the spawner reports into an AddCoins
 * call.
 */
#include "game/play/ui_flying_obj_controller.h"

#include "game/play/flying_obj_spawn_tween_settings.h"
#include "game/play/flying_obj_spawner.h"

namespace game {

using engine::Callback;

void UIFlyingObjController::OnActivate() {
    subscriptions_ += ThrowCoin.Connect(
        Callback<void(engine::Vec3, int)>::Bind<&UIFlyingObjController::OnCoinsWon>(this));
    // The spawner is looked up here once per activation, so one assigned later is not heard until
    // the next activation.
    if (FlyingObjSpawner* spawner = flyingObjSpawner.Get())
        subscriptions_ += spawner->FlyingObjArrivedToUI.Connect(
            Callback<void(FlyingObj*)>::Bind<&UIFlyingObjController::CoinArrivedToUI>(this));
}

void UIFlyingObjController::OnCoinsWon(engine::Vec3 position, int count) {
    FlyingObjSpawner* spawner = flyingObjSpawner.Get();
    if (spawner == nullptr || regularMatchSettings == nullptr) return;
    // A count of zero or less spawns nothing.
    for (int i = 0; i < count; ++i) spawner->SpawnFlyingObjects(position, *regularMatchSettings);
}

void UIFlyingObjController::OnEndWinItemClear() {
    FlyingObjSpawner* spawner = flyingObjSpawner.Get();
    if (spawner == nullptr || endWinMatchSettings == nullptr) return;
    spawner->SpawnFlyingObjects(engine::Vec3(0.0f), *endWinMatchSettings);
}

void UIFlyingObjController::CoinArrivedToUI(FlyingObj*) {
    // The value is read on landing, so changing objectValue also affects coins already in flight.
    AddCoins.Invoke(objectValue);
}

}  // namespace game
