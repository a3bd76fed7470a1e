/*
 * Switches the images of single stars, and spreads a count over a row of them.
 */
#include "game/play/ui_star.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/image.h"

namespace game {

namespace {
void Switch(const engine::Ref<engine::Image>& image, bool on) {
    if (engine::Image* i = image.Get()) i->SetEnabled(on);
}
}  // namespace

void UIStar::Show(bool active) {
    Switch(offImage, true);
    Switch(onImage, active);
}

engine::Tween UIStar::ShowAnimated(bool active) {
    engine::Image* on = onImage.Get();
    // Without a filled image there is nothing to grow, so the caller gets an empty tween and must
    // check it.
    if (on == nullptr) return {};
    on->SetEnabled(active);
    // The scale is set and the tween returned even when the image was switched off.
    engine::Transform& t = on->GetTransform();
    t.SetLocalScale(engine::Vec3(0.0f));
    return engine::TweenSystem::Of(GetScene())
        .ScaleUniform(t, 1.0f, apparitionTime)
        .SetEase(engine::Ease::OutBack);
}

void UIStar::Reset() {
    Switch(onImage, false);
}

void UIStar::Hide() {
    Switch(onImage, false);
    Switch(offImage, false);
}

void UIStarsView::UpdateStars(int starCount) {
    // A count of 2 fills indices 0 and 1; zero or less leaves only the empty stars.
    for (std::size_t i = 0; i < starControllers.size(); ++i)
        if (UIStar* star = starControllers[i].Get()) star->Show(static_cast<int>(i) < starCount);
}

void UIStarsView::Hide() {
    for (const auto& ref : starControllers)
        if (UIStar* star = ref.Get()) star->Hide();
}

}  // namespace game
