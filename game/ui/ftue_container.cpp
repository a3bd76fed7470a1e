#include "game/ui/ftue_container.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ftue_base.h"

namespace game {

void FtueContainer::OnActivate() {
    drawFtue_ = DrawFtue.Connect(
        engine::Callback<void(const engine::Template*)>::Bind<&FtueContainer::OnDrawFtue>(this));
}

void FtueContainer::OnDeactivate() {
    drawFtue_.Reset();
}

void FtueContainer::OnDrawFtue(const engine::Template* ftue) {
    if (engine::GameObject* shown = currentFtue.Get()) GetScene().Destroy(*shown);
    currentFtue = nullptr;
    if (engine::GameObject* waiting = staged_.Get()) GetScene().Destroy(*waiting);
    staged_ = nullptr;
    // A level loaded during the wait of the one before must not get the earlier overlay.
    if (pending_) StopRoutine(pending_);
    pending_ = {};
    if (ftue == nullptr) return;
    // Built now, with the level, and only put up after the wait: building it then would take
    // memory in the middle of play. Below an inactive holder its components wake only when it
    // is put up.
    staged_ = &GetScene().Instantiate(*ftue, &Holder().GetTransform());
    pending_ = StartRoutine(ShowAfterDelay());
}

engine::GameObject& FtueContainer::Holder() {
    if (engine::GameObject* holder = holder_.Get()) return *holder;
    engine::GameObject& holder = GetScene().CreateObject("FtueWaiting", &GetTransform());
    holder.SetActive(false);
    // The container's own rectangle, so that the overlay is laid out as it will be shown.
    auto& rect = holder.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    holder_ = &holder;
    GetTransform().ReserveChildren(GetTransform().Children().size() + 1);  // for the one shown
    return holder;
}

engine::Routine FtueContainer::ShowAfterDelay() {
    co_await engine::WaitSeconds{delayFtue};
    pending_ = {};
    engine::GameObject* overlay = staged_.Get();
    staged_ = nullptr;
    if (overlay == nullptr) co_return;
    overlay->GetTransform().SetParent(&GetTransform(), false);
    currentFtue = overlay;
}

FtueBase* FtueContainer::CurrentOverlay() const {
    engine::GameObject* shown = currentFtue.Get();
    return shown != nullptr ? shown->GetComponent<FtueBase>() : nullptr;
}

}  // namespace game
