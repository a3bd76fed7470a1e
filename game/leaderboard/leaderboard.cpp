/*
 * Stores the player's rank in the preferences and drives the pop-up that shows it moving. The two
 * Show overloads that take no ranks work out an old and a new one and hand them to the third,
 * which saves the new rank and starts ShowRoutine. That routine finds or makes the pop-up, resets
 * it, and shows it a frame later. Hide reaches the pop-up that PrepareComponents left in _popup,
 * so it has nothing to act on before a first Show.
 */
#include "game/leaderboard/leaderboard.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/random/random.h"
#include "engine/ui/ui_system.h"
#include "game/leaderboard/leader_board_data.h"
#include "game/leaderboard/popup.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Brindlewick::FakeLeaderboard::Src {

int Leaderboard::ClampRank(long long rank) {
    return static_cast<int>(std::clamp<long long>(rank, 1, kMaxRank));
}

void Leaderboard::OnCreate() {
    // While a first Leaderboard lives, a second destroys its own object and leaves _instance
    // alone.
    if (_instance) {
        GetScene().Destroy(Object());
        return;
    }
    _instance = engine::Ref<Leaderboard>(this);
}

int Leaderboard::FreshRank() const {
    if (data == nullptr) throw std::runtime_error("the Leaderboard has no leaderboard data");
    // Clamped because the configured range may reach outside the legal ranks: the default 0 and 0
    // draw 0, which becomes 1.
    return ClampRank(engine::Random::Range(data->MinInitialRank(), data->MaxInitialRank()));
}

int Leaderboard::GetRank() const {
    // Nothing is stored here, so until Reset or Show saves a rank each call may draw a different
    // one.
    if (!engine::Prefs::HasKey(PlayerRankKey)) return FreshRank();
    const int stored = engine::Prefs::GetInt(PlayerRankKey);
    const int rank = ClampRank(stored);
    if (rank != stored) {
        engine::log::Warning("stored leaderboard rank {} under \"{}\" is out of range; using {}",
                             stored, PlayerRankKey, rank);
    }
    return rank;
}

void Leaderboard::Reset() {
    engine::Prefs::SetInt(PlayerRankKey, FreshRank());
    engine::Prefs::Flush();
}

void Leaderboard::Show(Completion onComplete) {
    if (data == nullptr) throw std::runtime_error("the Leaderboard has no leaderboard data");
    const int oldRank = GetRank();
    const int step = engine::Random::Range(data->MinRankStep(), data->MaxRankStep());
    // Widened first, so that a large negative step cannot overflow int. From rank 5 a step of 8
    // gives -3, which ends as 1.
    const long long lowered = static_cast<long long>(oldRank) - step;
    const int newRank = lowered > 1 ? ClampRank(lowered) : 1;
    Show(oldRank, newRank, std::move(onComplete));
}

void Leaderboard::ShowNoProgress(Completion onComplete) {
    const int rank = GetRank();
    Show(rank, rank, std::move(onComplete));
}

void Leaderboard::Show(int oldRankPosition, int newRankPosition, Completion onComplete) {
    const int oldRank = ClampRank(oldRankPosition);
    const int newRank = ClampRank(newRankPosition);
    // Saved before anything is drawn, so the new rank holds even if the pop-up cannot be made or
    // its animation is cut short.
    engine::Prefs::SetInt(PlayerRankKey, newRank);
    engine::Prefs::Flush();
    StartRoutine(ShowRoutine(oldRank, newRank, std::move(onComplete)));
}

engine::Routine Leaderboard::ShowRoutine(int oldRank, int newRank, Completion onComplete) {
    PrepareComponents();
    if (UI::Popup* popup = _popup.Get()) popup->Reset();
    co_await engine::NextFrame{};
    // Looked up again, as the pop-up may have gone during the frame; without one onComplete is
    // dropped.
    if (UI::Popup* popup = _popup.Get()) popup->Show(oldRank, newRank, std::move(onComplete));
}

// The scene's input dispatcher is its UiSystem, which a scene of widgets is built with; there is
// no object to create it from mid-frame, so a missing one is only reported.
void Leaderboard::PrepareComponents() {
    engine::Scene& scene = GetScene();
    const bool hasDispatcher = scene.GetSystem<engine::UiSystem>() != nullptr;
    _popup = scene.FindComponent<UI::Popup>(true);
    if (!_popup) {
        engine::GameObject* parent = popupCanvasParent.Get();
        if (parent == nullptr || !leaderBoardPopup.build) {
            engine::log::Error(
                "Leaderboard {} has no pop-up and no pop-up template with a parent "
                "to make one under",
                Object().Name());
        } else {
            engine::GameObject& made = scene.Instantiate(leaderBoardPopup, &parent->GetTransform());
            // Drawn beneath the parent's other widgets.
            made.GetTransform().SetSiblingIndex(0);
            _popup = made.GetComponent<UI::Popup>();
            if (!_popup)
                engine::log::Error("the leaderboard pop-up template {} makes no Popup",
                                   leaderBoardPopup.name);
        }
    }
    if (!hasDispatcher)
        engine::log::Warning(
            "the scene has no widget input dispatcher; the leaderboard pop-up "
            "cannot be touched");
}

void Leaderboard::Hide(Completion onComplete) {
    if (UI::Popup* popup = _popup.Get()) popup->Hide(std::move(onComplete));
}

PlayerInfo Leaderboard::CreatePlayerInfo() {
    if (data == nullptr) throw std::runtime_error("the Leaderboard has no leaderboard data");
    return data->CreatePlayerInfo();
}

}  // namespace Brindlewick::FakeLeaderboard::Src
