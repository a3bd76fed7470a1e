/*
 * Each update puts the hand on the pointer and picks its scale from whether the pointer is held;
 * each press also spawns a pooled effect that grows and goes back to the pool when its tween
 * completes. The resting scale is read from the hand once, so the hand must have its resting size
 * then.
 */
#include "game/ui/ads_hand_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/object_pool.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/input/input_system.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"

namespace game {

void AdsHandController::OnActivate() {
    // Only the first activation: the hand may be shrunk when the overlay is switched off.
    if (defaultScaleRecorded_) return;
    // Without a hand the flag stays false, so a later activation tries again.
    if (engine::RectTransform* h = hand.Get()) {
        _handDefaultScale = h->GetTransform().LocalScale();
        defaultScaleRecorded_ = true;
    }
}

void AdsHandController::OnUpdate() {
    const engine::InputSystem* input = GetScene().GetSystem<engine::InputSystem>();
    if (input == nullptr) return;
    const engine::PointerState& pointer = input->Pointer();
    if (engine::RectTransform* h = hand.Get()) {
        h->SetAnchors(engine::Vec2(0.0f), engine::Vec2(0.0f));
        h->SetAnchoredPosition(pointer.position);
        h->GetTransform().SetLocalScale(pointer.held ? fingerDownScale : _handDefaultScale);
    }
    if (pointer.pressed) SpawnClickEffect(pointer.position);
}

void AdsHandController::SpawnClickEffect(const engine::Vec2& at) {
    if (clickEffectTemplate == nullptr) return;
    engine::GameObject& effect = GetScene().Pool().Spawn(*clickEffectTemplate, &GetTransform());
    engine::Transform& t = effect.GetTransform();
    // First child: drawn beneath the hand.
    t.SetSiblingIndex(0);
    if (auto* rect = effect.GetComponent<engine::RectTransform>()) {
        rect->SetAnchors(engine::Vec2(0.0f), engine::Vec2(0.0f));
        rect->SetAnchoredPosition(at);
    }
    // A pooled effect may still have the full scale of its last use, so growth has to start from
    // an explicit zero.
    t.SetLocalScale(engine::Vec3(0.0f));
    // The callback holds a Ref, so an effect destroyed before its tween completes is skipped.
    engine::Ref<engine::GameObject> effectRef(&effect);
    engine::TweenSystem::Of(GetScene())
        .Scale(t, engine::Vec3(1.0f), clickEffectDuration)
        .SetEase(clickEffectEase)
        .OnComplete([effectRef] {
            if (effectRef) effectRef->GetScene().Pool().Despawn(*effectRef);
        });
}

}  // namespace game
