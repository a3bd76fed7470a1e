/*
 * Turns a link's length into a height on screen and glides the mask there, tinting the backdrop on
 * the way. PlayerController calls SetSlider after each change of the link, and with a count of 0
 * and white to send the mask back.
 */
#include "game/play/super_link_slider.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/screen.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/image.h"
#include "game/play/level_values.h"

namespace game {

namespace {
// Compares all four channels, alpha included, by squared distance, so tiny rounding differences
// still count as white.
bool IsWhite(const engine::Rgba& c) {
    const float d = (c.r - 1) * (c.r - 1) + (c.g - 1) * (c.g - 1) + (c.b - 1) * (c.b - 1) +
                    (c.a - 1) * (c.a - 1);
    return d < 1e-10f;
}
}  // namespace

engine::Vec3 SuperLinkSlider::TargetPoint(int count, int superLinkSize, int offsetY, int screenWidth,
                                          int screenHeight) {
    // Whole-number arithmetic throughout, truncated, as the layout was tuned with it.
    const int percent = superLinkSize > 0 ? count * 100 / superLinkSize : 0;
    // Halfway, 3 of 6 on a screen 1920 high with an offset of 400, gives 960 + 19 * 50 + 0 + 400 =
    // 2310. An empty link gives 960.
    const int extra = percent >= 100 ? 100 : 0;
    const int lift = count >= 1 ? offsetY : 0;
    const int y = screenHeight / 2 + (screenHeight / 100) * percent + extra + lift;
    return {static_cast<float>(screenWidth / 2), static_cast<float>(y), 0.0f};
}

void SuperLinkSlider::SetSlider(int count, const engine::Rgba& colour) {
    // White leaves the tint alone, so the backdrop keeps the link's colour while the mask returns.
    if (!IsWhite(colour))
        if (engine::Image* back = imageBack.Get()) back->color = engine::Rgba(colour.r, colour.g, colour.b, 0.9f);
    engine::GameObject* mask = topMask.Get();
    if (mask == nullptr) return;
    const engine::Screen* screen = GetScene().GetSystem<engine::Screen>();
    const int w = screen != nullptr ? screen->Width() : engine::Screen::kDefaultWidth;
    const int h = screen != nullptr ? screen->Height() : engine::Screen::kDefaultHeight;
    // Two moves running at once would both write the mask's position.
    moveTween.Kill();
    moveTween = engine::TweenSystem::Of(GetScene())
                    .Move(mask->GetTransform(), TargetPoint(count, CurrentSuperLinkSize(), offsetY, w, h), 0.4f)
                    .SetEase(engine::Ease::InOutSine);
}

}  // namespace game
