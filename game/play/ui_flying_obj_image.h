#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace game {

// The coin widget that coins fly to. It rests at scale 3; each landing makes it jump to
// 3 × shakeInitialScale and settle back over resetSizeTime. The shake is built once and
// replayed, so landings allocate nothing.
class UIFlyingObjImage : public engine::Component {
public:
    static constexpr float kRestingScale = 3.0f;

    float shakeInitialScale = 1.1f;
    float resetSizeTime = 0.2f;
    engine::Ease resetSizeEase = engine::Ease::OutBack;
    engine::Event<UIFlyingObjImage> OnShakeStart;

    // Restarts the shake from the enlarged scale and raises OnShakeStart.
    void Shake();

protected:
    void OnStart() override;

private:
    void BuildShake();

    engine::Sequence _shakeSequence;
};

}  // namespace game
