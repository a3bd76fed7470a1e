/*
 * Writes level names and numbers into text labels and lays out a strip of level numbers.
 * DebugLevelName and LevelNumberUI look up a label at creation and hold a subscription to level
 * loading while active, though LevelNumberUI's handler is empty. InGameProgressionUI collects its
 * elements once at creation; UpdateView then drives them through SetNumberText and SetSelected and
 * moves the arrow. Its own state handler does nothing, so the strip changes only when UpdateView
 * is called.
 */
#include "game/ui/level_labels.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_data.h"
#include "game/flow/level_loader.h"

#include <string>

namespace game {

using engine::Callback;

void DebugLevelName::OnCreate() { _text = Object().GetComponent<engine::TextLabel>(); }
void DebugLevelName::OnActivate() {
    subscriptions_ += LevelLoader::OnLoadLevelData.Connect(
        Callback<void(LevelData*)>::Bind<&DebugLevelName::OnLoadLevelData>(this));
}
void DebugLevelName::OnDeactivate() {
    subscriptions_.Reset();
}
void DebugLevelName::OnLoadLevelData(LevelData* level) {
    // A null level leaves the previous name on the label.
    if (level == nullptr) return;
    if (engine::TextLabel* label = _text.Get()) label->text = level->Name();
}

void LevelNumberUI::OnCreate() { _text = Object().GetComponent<engine::TextLabel>(); }
void LevelNumberUI::OnActivate() {
    subscriptions_ += LevelLoader::OnLoadLevelData.Connect(
        Callback<void(LevelData*)>::Bind<&LevelNumberUI::OnLoadLevelData>(this));
}
void LevelNumberUI::OnDeactivate() {
    subscriptions_.Reset();
}

void ProgressionUIElement::OnCreate() {
    if (!rect) rect = Object().GetComponent<engine::RectTransform>();
    // The size at creation is the baseline for both states. Reading it later could catch an
    // element mid-tween or enlarged, and the growth would then compound.
    if (engine::RectTransform* r = rect.Get()) _defaultSize = r->SizeDelta();
}

void ProgressionUIElement::SetSelected(bool v) {
    engine::RectTransform* r = rect.Get();
    if (r == nullptr) return;
    // Stops the previous resize first, so that two tweens never write the same size.
    sizeTween.Kill();
    // The tween's functions hold a Ref instead of the raw pointer, so a rect destroyed mid-tween
    // reads as zero and is not written.
    engine::Ref<engine::RectTransform> ref(r);
    // At the default scale of 1.2, a 100 by 50 element grows to 120 by 60.
    const engine::Vec2 target = v ? _defaultSize * selectedScale : _defaultSize;
    sizeTween = engine::TweenSystem::Of(GetScene())
                    .To([ref] { return ref ? ref->SizeDelta() : engine::Vec2(0.0f); },
                        [ref](engine::Vec2 s) {
                            if (ref) ref->SetSizeDelta(s);
                        },
                        target, scaleDuration)
                    .SetTarget(engine::Ref<engine::Tracked>(r));
}

void ProgressionUIElement::SetNumberText(int n) {
    if (engine::TextLabel* label = text.Get()) label->text = std::to_string(n);
}

void InGameProgressionUI::OnCreate() {
    canvasGroup = Object().GetComponent<engine::CanvasGroup>();
    _elements.clear();
    std::vector<ProgressionUIElement*> found;
    Object().GetComponentsInChildren(found, false);
    for (ProgressionUIElement* e : found) _elements.emplace_back(e);
}

void InGameProgressionUI::OnActivate() {
    subscriptions_ += GameManager::GameStateChanged.Connect(
        Callback<void(GameState)>::Bind<&InGameProgressionUI::OnGameStateChanged>(this));
}
void InGameProgressionUI::OnDeactivate() {
    subscriptions_.Reset();
}

void InGameProgressionUI::UpdateView(int index) {
    const int n = static_cast<int>(_elements.size());
    // An empty strip would make the modulo below divide by zero, and a negative index would give a
    // negative slot.
    if (n == 0 || index < 0) {
        engine::log::Warning("InGameProgressionUI cannot show level index {} with {} elements", index, n);
        return;
    }
    // The strip shows the block of n levels that holds this index. With 5 elements, index 7 gives
    // k = 2: the numbers run from 6 to 10 and the third element, reading 8, is selected.
    const int k = index % n;
    for (int i = 0; i < n; ++i) {
        ProgressionUIElement* e = _elements[static_cast<std::size_t>(i)].Get();
        if (e == nullptr) continue;
        e->SetNumberText(index - k + 1 + i);
        e->SetSelected(i == k);
    }
    engine::RectTransform* arrow = arrowParent.Get();
    ProgressionUIElement* selected = _elements[static_cast<std::size_t>(k)].Get();
    if (arrow != nullptr && selected != nullptr) {
        // The zero position is relative to the parent, so the arrow has to be reparented before it
        // is set.
        arrow->GetTransform().SetParent(&selected->GetTransform(), true);
        arrow->GetTransform().SetLocalPosition(engine::Vec3(0.0f));
    }
}

}  // namespace game
