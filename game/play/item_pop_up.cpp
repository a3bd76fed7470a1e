#include "game/play/item_pop_up.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

#include <charconv>
#include <string>

namespace game {

void ItemPopUp::SetIcon(const engine::Sprite* sprite, ItemType type, int nb) {
    itemType = type;
    if (engine::Image* icon = iconImage.Get()) icon->sprite = sprite != nullptr ? *sprite : engine::Sprite{};
    ShowNumber(nb);
    ShowDone(false);
}

void ItemPopUp::UpdateValue(int value, int goalValue, int quantityAdded) {
    // Completing the running count-down runs its end step with the older values and puts back
    // the scale of a bounce cut short, which the new bounces would otherwise keep.
    bounce.Kill(true);
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    bounce = tweens.Sequence();
    bounce.SetTarget(engine::Ref<engine::Tracked>(&Object()));
    bounce.AppendInterval(0.6f);
    for (int i = 0; i < quantityAdded; ++i) {
        bounce.Append(tweens.PunchScale(GetTransform(), engine::Vec3(0.3f), 0.1f, 10, 1.0f));
        bounce.AppendCallback([this] { CountStep(); });
    }
    const int remainder = goalValue - value;
    bounce.OnKill([this, remainder] { EndStep(remainder); });
}

void ItemPopUp::OnDespawn() {
    // Back in the pool the count-down must end: the pop-up's next use would show its numbers.
    bounce.Kill(true);
}

void ItemPopUp::CountStep() {
    int shown = 0;
    if (engine::TextLabel* label = nbText.Get()) {
        const std::string& t = label->text;
        if (std::from_chars(t.data(), t.data() + t.size(), shown).ec != std::errc()) shown = 0;
    }
    ShowNumber(shown - 1);
    ShowDone(shown - 1 <= 0);
}

void ItemPopUp::EndStep(int remainder) {
    ShowNumber(remainder);
    ShowDone(remainder <= 0);
}

void ItemPopUp::ShowNumber(int n) {
    if (engine::TextLabel* label = nbText.Get()) label->text = std::to_string(n);
}

void ItemPopUp::ShowDone(bool done) {
    if (engine::TextLabel* label = nbText.Get()) label->SetEnabled(!done);
    if (engine::Image* icon = iconImage.Get()) icon->SetEnabled(!done);
    if (engine::Image* back = iconBackground.Get()) back->SetEnabled(!done);
    if (engine::Image* check = checkMark.Get()) check->SetEnabled(done);
}

}  // namespace game
