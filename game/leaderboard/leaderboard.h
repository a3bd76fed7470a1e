#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "game/leaderboard/player_info.h"

#include <functional>
#include <string_view>

namespace engine {
class GameObject;
}

namespace Brindlewick::FakeLeaderboard::Src {

class LeaderBoardData;
namespace UI {
class Popup;
}

// The simulated leaderboard, once per scene. The player's rank is one stored number: drawn from
// the configured first-rank range on first need, then lowered by a random step on each climb,
// never past 1. The board around it is drawn by the pop-up, made from its template under
// `popupCanvasParent` the first time no pop-up exists.
//
// A stored rank outside 1..kMaxRank (a damaged or hand-edited preferences file) reads as the
// nearest rank in that range, with a warning.
class Leaderboard : public engine::Component {
public:
    using Completion = std::function<void()>;

    static constexpr std::string_view PlayerRankKey = "brindlewick.player.rank";
    // Seven digits: the rank fits its labels and counts exactly in single precision.
    static constexpr int kMaxRank = 9'999'999;

    engine::Ref<engine::GameObject> popupCanvasParent;
    LeaderBoardData* data = nullptr;
    engine::Template leaderBoardPopup;

    static Leaderboard* Instance() { return _instance.Get(); }

    int GetRank() const;
    // Stores a fresh first rank.
    void Reset();
    // A climb by a random step.
    void Show(Completion onComplete = {});
    // The board at the present rank; on the first visit this stores the first rank.
    void ShowNoProgress(Completion onComplete = {});
    // Stores the new rank and shows the pop-up moving from the old one to it, a frame later.
    void Show(int oldRankPosition, int newRankPosition, Completion onComplete = {});
    void Hide(Completion onComplete = {});
    PlayerInfo CreatePlayerInfo();

    UI::Popup* CurrentPopup() const { return _popup.Get(); }

    static int ClampRank(long long rank);

protected:
    void OnCreate() override;

private:
    int FreshRank() const;
    void PrepareComponents();
    engine::Routine ShowRoutine(int oldRank, int newRank, Completion onComplete);

    static inline engine::Ref<Leaderboard> _instance;
    engine::Ref<UI::Popup> _popup;
};

}  // namespace Brindlewick::FakeLeaderboard::Src
