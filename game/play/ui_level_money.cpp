/*
 * Slides the money bar to each amount sent through UpdateMoney, replacing the slide under way.
 */
#include "game/play/ui_level_money.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/slider.h"

#include <algorithm>

namespace game {

using engine::Callback;

void UILevelMoney::OnActivate() {
    subscriptions_ +=
        UpdateMoney.Connect(Callback<void(int)>::Bind<&UILevelMoney::OnUpdateMoney>(this));
}
void UILevelMoney::OnDeactivate() {
    subscriptions_.Reset();
}

void UILevelMoney::OnUpdateMoney(int money) {
    curentMoney = money;
    coinTween.Kill();
    engine::Slider* bar = slider.Get();
    if (bar == nullptr) return;
    // Only the bar is capped: with a maximum of 100, money 150 fills it to 100 while curentMoney
    // keeps 150.
    const float target = std::min(static_cast<float>(money), bar->MaxValue());
    engine::Ref<engine::Slider> ref(bar);
    coinTween = engine::TweenSystem::Of(GetScene())
                    .To([ref] { return ref ? ref->Value() : 0.0f; },
                        [ref](float v) {
                            // The tween can outlast this call, so the slider is checked again at
                            // each step.
                            if (ref) ref->SetValue(v);
                        },
                        target, 0.5f)
                    .SetTarget(engine::Ref<engine::Tracked>(bar));
}

}  // namespace game
