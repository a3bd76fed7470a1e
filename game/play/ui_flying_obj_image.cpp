#include "game/play/ui_flying_obj_image.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween_system.h"

namespace game {

void UIFlyingObjImage::OnStart() {
    BuildShake();
}

void UIFlyingObjImage::BuildShake() {
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    engine::Transform* t = &GetTransform();
    const float jump = kRestingScale * shakeInitialScale;
    // The settle is a blend from the jump to the resting scale, so that every replay starts from
    // the jump whatever the scale was when it began.
    _shakeSequence = tweens.Sequence();
    _shakeSequence.Append(tweens
                              .To([] { return 0.0f; },
                                  [t, jump](float v) {
                                      t->SetLocalScale(
                                          engine::Vec3(jump + (kRestingScale - jump) * v));
                                  },
                                  1.0f, resetSizeTime)
                              .SetEase(resetSizeEase));
    _shakeSequence.SetAutoKill(false).SetTarget(engine::Ref<engine::Tracked>(this));
    _shakeSequence.Pause();
}

void UIFlyingObjImage::Shake() {
    // A shake before the widget's first frame builds the sequence on the spot.
    if (!_shakeSequence.IsActive()) BuildShake();
    _shakeSequence.Restart();
    OnShakeStart.Raise();
}

}  // namespace game
