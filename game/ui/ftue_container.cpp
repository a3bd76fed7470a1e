#include "game/ui/ftue_container.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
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
    // A level loaded during the wait of the one before must not get the earlier overlay.
    if (pending_) StopRoutine(pending_);
    pending_ = {};
    if (ftue == nullptr) return;
    pending_ = StartRoutine(ShowAfterDelay(ftue));
}

engine::Routine FtueContainer::ShowAfterDelay(const engine::Template* ftue) {
    co_await engine::WaitSeconds{delayFtue};
    pending_ = {};
    currentFtue = &GetScene().Instantiate(*ftue, &GetTransform());
}

FtueBase* FtueContainer::CurrentOverlay() const {
    engine::GameObject* shown = currentFtue.Get();
    return shown != nullptr ? shown->GetComponent<FtueBase>() : nullptr;
}

}  // namespace game
