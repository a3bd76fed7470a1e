/*
 * Turns page and level events into calls on the Leaderboard. OnActivate subscribes to them; a
 * cleared level sets _canProgress, and the next page show spends it on a climb or, when it is
 * unset, shows the board at the present rank. That flag is held in memory only, while the
 * onboarding mark is kept in the preferences.
 */
#include "game/leaderboard/leaderboard_page_manager.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/flow/level_controller.h"
#include "game/leaderboard/leader_board_data.h"
#include "game/leaderboard/leaderboard.h"
#include "game/ui/ui_page_popup.h"
#include "game/ui/ui_page_slide.h"

namespace game {

using Brindlewick::FakeLeaderboard::Src::Leaderboard;

bool LeaderboardPageManager::DidShowLeaderboardOnboarding() {
    return engine::Prefs::GetInt(kOnboardingKey, 0) == 1;
}

void LeaderboardPageManager::SetDidShowLeaderboardOnboarding(bool shown) {
    engine::Prefs::SetInt(kOnboardingKey, shown ? 1 : 0);
}

void LeaderboardPageManager::OnActivate() {
    if (UIPageSlide* slide = page.Get()) {
        subscriptions_ += slide->ShowPage.Connect(
            engine::Callback<void()>::Bind<&LeaderboardPageManager::OnShowPage>(this));
        subscriptions_ += slide->HidePage.Connect(
            engine::Callback<void()>::Bind<&LeaderboardPageManager::OnHidePage>(this));
    } else {
        engine::log::Error("LeaderboardPageManager {} has no page to follow", Object().Name());
    }
    // Connected even without a page, so wins still light the bubble.
    subscriptions_ += LevelController::LevelCleared.Connect(
        engine::Callback<void(
            LevelData*, LevelController*)>::Bind<&LeaderboardPageManager::OnLevelCleared>(this));
}

void LeaderboardPageManager::SetBubble(bool on) {
    if (engine::GameObject* bubble = leaderboardButtonNotificationBubble.Get())
        bubble->SetActive(on);
}

void LeaderboardPageManager::OnLevelCleared(LevelData*, LevelController*) {
    _canProgress = true;
    SetBubble(true);
}

void LeaderboardPageManager::OnShowPage() {
    if (!DidShowLeaderboardOnboarding()) {
        // Marked before the pop-up is looked up, so the first visit counts whether or not there is
        // one.
        SetDidShowLeaderboardOnboarding(true);
        if (UIPagePopup* onboarding = onboardingPopup.Get()) onboarding->Show(false);
    }
    Leaderboard* leaderboard = Leaderboard::Instance();
    // _canProgress is untouched on this path, so a waiting climb is kept for a later visit.
    if (leaderboard == nullptr) {
        engine::log::Error("LeaderboardPageManager {} found no Leaderboard; the rank is not shown",
                           Object().Name());
    } else if (_canProgress) {
        _canProgress = false;
        // The pop-up reads this when it is shown a frame later: a climb counts and scrolls for one
        // second, while the 0 below puts the list in place without a run.
        if (leaderBoardData != nullptr) leaderBoardData->SetRankCounterAnimationDuration(1.0f);
        leaderboard->Show();
    } else {
        if (leaderBoardData != nullptr) leaderBoardData->SetRankCounterAnimationDuration(0.0f);
        leaderboard->ShowNoProgress();
    }
    SetBubble(false);
}

void LeaderboardPageManager::OnHidePage() {
    if (Leaderboard* leaderboard = Leaderboard::Instance()) leaderboard->Hide();
}

}  // namespace game
