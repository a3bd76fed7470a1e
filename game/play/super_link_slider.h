#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

// A mask that climbs the screen as a link grows towards the super-link size; its backdrop takes
// the link's colour.
class SuperLinkSlider : public engine::Component {
public:
    engine::Ref<engine::GameObject> topMask;
    engine::Ref<engine::Image> imageBack;
    // Extra height in pixels while the link is not empty.
    int offsetY = 400;
    engine::Tween moveTween;

    void SetSlider(int count, const engine::Rgba& colour);
    // The mask's target point for a count on a screen of that size.
    static engine::Vec3 TargetPoint(int count, int superLinkSize, int offsetY, int screenWidth,
                                    int screenHeight);
};

}  // namespace game
