#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"

#include <string_view>

namespace engine {
class GameObject;
}
namespace Brindlewick::FakeLeaderboard::Src {
class LeaderBoardData;
}

namespace game {

class LevelController;
class LevelData;
class UIPagePopup;
class UIPageSlide;

// The leaderboard page of the home screen. A won level makes a climb wait (and lights the bubble
// on the page's selector); the next time the page slides in, the rank climbs once, however many
// levels were won meanwhile. The first visit ever also pops up the onboarding. Sliding out hides
// the board.
class LeaderboardPageManager : public engine::Component {
public:
    static constexpr std::string_view kOnboardingKey = "DidShowLeaderboardOnboarding";

    engine::Ref<UIPageSlide> page;
    engine::Ref<UIPagePopup> onboardingPopup;
    engine::Ref<engine::GameObject> leaderboardButtonNotificationBubble;
    Brindlewick::FakeLeaderboard::Src::LeaderBoardData* leaderBoardData = nullptr;

    // Stored: true once the onboarding was shown.
    static bool DidShowLeaderboardOnboarding();
    static void SetDidShowLeaderboardOnboarding(bool shown);

    // A level was won since the last visit.
    bool CanProgress() const { return _canProgress; }

protected:
    void OnActivate() override;
    void OnDeactivate() override { subscriptions_.Reset(); }

private:
    void OnLevelCleared(LevelData* level, LevelController* controller);
    void OnShowPage();
    void OnHidePage();
    void SetBubble(bool on);

    bool _canProgress = false;
    engine::Subscriptions subscriptions_;
};

}  // namespace game
