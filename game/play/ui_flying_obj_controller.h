#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/math/math.h"

namespace game {

class FlyingObj;
class FlyingObjSpawner;
class FlyingObjSpawnTweenSettings;

// Throws coins towards the money widget: one coin per unit of a ThrowCoin, and AddCoins with a
// coin's value at each landing. Nothing in the game's flow throws coins or listens to AddCoins;
// the effect works when driven.
class UIFlyingObjController : public engine::Component {
public:
    static inline engine::Hook<engine::Vec3, int> ThrowCoin;
    static inline engine::Hook<int> AddCoins;

    int objectValue = 1;
    engine::Ref<FlyingObjSpawner> flyingObjSpawner;
    const FlyingObjSpawnTweenSettings* regularMatchSettings = nullptr;
    const FlyingObjSpawnTweenSettings* endWinMatchSettings = nullptr;

    void OnCoinsWon(engine::Vec3 position, int count);
    // One coin from the world origin with the end-of-level motion.
    void OnEndWinItemClear();
    void CoinArrivedToUI(FlyingObj* coin);

protected:
    void OnActivate() override;
    void OnDeactivate() override { subscriptions_.Reset(); }

private:
    engine::Subscriptions subscriptions_;
};

}  // namespace game
