#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"

namespace engine {
class RectTransform;
struct Template;
}  // namespace engine

namespace game {

// A hand drawn where the pointer is, for recording demonstration videos: it shrinks while the
// pointer is held and leaves a growing press effect, taken from the pool, at every press. Put it
// on an overlay that covers the screen and catches no fingers.
class AdsHandController : public engine::Component {
public:
    engine::Ref<engine::RectTransform> hand;
    engine::Vec3 fingerDownScale{0.75f, 0.75f, 0.75f};
    float clickEffectDuration = 0.5f;
    engine::Ease clickEffectEase = engine::Ease::OutSine;
    // The press effect's template (a widget); none: no effect.
    const engine::Template* clickEffectTemplate = nullptr;

    const engine::Vec3& HandDefaultScale() const { return _handDefaultScale; }

protected:
    void OnActivate() override;
    void OnUpdate() override;

private:
    void SpawnClickEffect(const engine::Vec2& at);

    engine::Vec3 _handDefaultScale{1.0f};
    bool defaultScaleRecorded_ = false;
};

}  // namespace game
