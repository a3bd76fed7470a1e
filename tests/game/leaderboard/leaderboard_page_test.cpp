/*
 * Runs the leaderboard page inside the full game scene, from a won level to the rank on the board.
 * A test sets the stored rank and the onboarding flag first, launches the game, and then wins,
 * taps and opens the page through the fixture's helpers. The outcome is read in two places that
 * must agree: the rank in Prefs and the number in the pop-up's header. The preferences have to be
 * set before the page opens, because opening it is what makes the rank climb and get stored.
 */
#include "engine/core/callback_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "game/content/temp_assets.h"
#include "game/flow/level_loader.h"
#include "game/leaderboard/counter.h"
#include "game/leaderboard/item.h"
#include "game/leaderboard/leader_board_data.h"
#include "game/leaderboard/leaderboard.h"
#include "game/leaderboard/leaderboard_page_manager.h"
#include "game/leaderboard/popup.h"
#include "game/ui/ui_page_popup.h"
#include "game/ui/ui_page_slide.h"
#include "support/game_scene_fixture.h"

#include <climits>
#include <string>

namespace game {
namespace {

namespace lb = Brindlewick::FakeLeaderboard::Src;
using engine::Prefs;

// The leaderboard page of the real game scene. The home screen's page switch is stood in for by
// sliding the page in and out as it does; everything else is tapped by the scripted finger.
class LeaderboardPage : public testing::GameSceneFixture {
protected:
    LeaderboardPageManager& Manager() {
        LeaderboardPageManager* manager = Scene().FindComponent<LeaderboardPageManager>(true);
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
    UIPageSlide& Page() { return *Manager().page; }
    UIPagePopup& Onboarding() { return *Manager().onboardingPopup; }
    engine::GameObject& Bubble() { return *Manager().leaderboardButtonNotificationBubble; }
    lb::UI::Popup* Board() { return lb::Leaderboard::Instance()->CurrentPopup(); }
    int Header() { return Board()->playerRankCounter->AnimatedValue(); }
    int StoredRank() { return Prefs::GetInt(lb::Leaderboard::PlayerRankKey, -1); }
    lb::LeaderBoardData& Data() { return *assets.FindLeaderBoardData(); }

    // As the home screen switches to the page: it slides in from the right and takes touches
    // half a second later; then the board has grown and counted.
    void OpenPage() {
        // The page is initialised on the first opening only, so a test can open and close it
        // repeatedly.
        if (!Page().IsInitialized()) {
            ASSERT_TRUE(Page().Initialize());
        }
        Page().SlideDirection = Direction::Left;
        Page().Show(false);
        // The wait has to outlast the slide, the growth of the board and its one-second count; a
        // shorter one would read the header in mid-count.
        Scene().Advance(1.6f);
    }
    void ClosePage() {
        Page().SlideDirection = Direction::Left;
        Page().Hide(false);
        Scene().Advance(0.4f);
    }
    // Checks that the button is the topmost one at its own centre before tapping there. A widget
    // lying over it then fails here, by name, and not later as a state that didn't change. A
    // failed ASSERT leaves this helper only; the calling test carries on.
    void TapButton(engine::Button& button) {
        ASSERT_TRUE(button.IsInteractable()) << button.Object().Name();
        const engine::Vec2 at = button.GetComponent<engine::RectTransform>()->ScreenRect().Center();
        ASSERT_EQ(Scene().GetSystem<engine::UiSystem>()->ButtonAt(at), &button)
            << "nothing covers it";
        Finger().Tap(0, at);
        Frames(3);
    }
    // Plays the short level to its win and taps Home on the end page.
    void WinAndGoHome() {
        // The level takes two links of two blocks each. The longer wait after the second lets the
        // game reach EndWin, and the one after that lets the end page's button become tappable,
        // which TapButton insists on.
        Link(WaitForChain(2));
        Scene().Advance(0.5f);
        Link(WaitForChain(2));
        Scene().Advance(3.1f);
        ASSERT_EQ(GameManager::CurrentState(), GameState::EndWin);
        Scene().Advance(0.8f);
        TapButton(game->EndWinHomeButton());
        ASSERT_EQ(GameManager::CurrentState(), GameState::Home);
    }
    // The widget a finger would touch at the middle of the board's list.
    engine::GameObject* WidgetOnTheList() {
        // Asks the UI system what lies on top at that point, so it shows whether the board is
        // really reachable and not just active.
        const engine::Vec2 at =
            Board()->scrollView->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        return Scene().GetSystem<engine::UiSystem>()->WidgetAt(at);
    }
};

TEST_F(LeaderboardPage, AWonLevelMakesTheNextVisitClimbAndStoreTheRank) {
    Prefs::SetInt(lb::Leaderboard::PlayerRankKey, 500);
    // With the onboarding marked as seen, it doesn't pop up over the board and take the place of
    // the list in the widget check below.
    LeaderboardPageManager::SetDidShowLeaderboardOnboarding(true);
    Launch();
    EXPECT_FALSE(Bubble().ActiveSelf());
    WinAndGoHome();
    EXPECT_TRUE(Bubble().ActiveSelf()) << "a climb is waiting";
    EXPECT_TRUE(Bubble().ActiveInHierarchy()) << "shown on the home screen";

    OpenPage();
    const int climbed = StoredRank();
    // A climb takes 10 to 29 ranks, so from 500 the new rank lies between 500 - 29 = 471 and 500 -
    // 10 = 490.
    EXPECT_GE(climbed, 471);
    EXPECT_LE(climbed, 490);
    ASSERT_NE(Board(), nullptr);
    EXPECT_EQ(Header(), climbed);
    // The floating row carries the old rank, while the header counts to the new one.
    EXPECT_EQ(Board()->playerItem->placeCounter->GetCount(), 500) << "the old row floated";
    // The visit leaves its count duration on the shared data: one second after a climb here, and
    // zero after the later visit without a win, whose header doesn't need to run.
    EXPECT_FLOAT_EQ(Data().RankCounterAnimationDuration(), 1.0f);
    EXPECT_FALSE(Bubble().ActiveSelf());
    EXPECT_TRUE(WidgetOnTheList()->GetTransform().IsChildOf(Board()->GetTransform()))
        << "the board is on screen, on top of the home page";

    ClosePage();
    EXPECT_FALSE(Board()->Object().ActiveSelf()) << "sliding out hides the board";
    OpenPage();
    EXPECT_EQ(StoredRank(), climbed) << "no climb without a win";
    EXPECT_EQ(Header(), climbed);
    EXPECT_FLOAT_EQ(Data().RankCounterAnimationDuration(), 0.0f);
}

TEST_F(LeaderboardPage, SeveralWinsBeforeAVisitGiveOneClimb) {
    // Equal bounds fix the step at 10, so the number of climbs can be read from the rank: one
    // gives 490, three would give 470.
    Data().minRankDecrement = 10;
    Data().maxRankDecrement = 10;
    Prefs::SetInt(lb::Leaderboard::PlayerRankKey, 500);
    LeaderboardPageManager::SetDidShowLeaderboardOnboarding(true);
    Launch();
    Frames(2);
    LevelData* played = LevelLoader::Instance()->CurrentLevelData();
    // Raises the event directly three times for the same level, which stands for three wins
    // without playing them or going to the page in between.
    for (int i = 0; i < 3; ++i)
        engine::EventTestAccess::Raise(LevelController::LevelCleared, played, &game->Controller());
    Scene().Advance(0.8f);
    TapButton(game->EndWinHomeButton());
    OpenPage();
    EXPECT_EQ(StoredRank(), 490);
    EXPECT_EQ(Header(), 490);
}

TEST_F(LeaderboardPage, TheOnboardingPopsUpOnTheFirstVisitOnlyAlsoAfterARestart) {
    Launch(GameState::Home);
    EXPECT_FALSE(LeaderboardPageManager::DidShowLeaderboardOnboarding());
    OpenPage();
    EXPECT_TRUE(LeaderboardPageManager::DidShowLeaderboardOnboarding());
    EXPECT_TRUE(Onboarding().IsVisible);
    // The first visit, without a win, stores the first rank and shows it.
    const int first = StoredRank();
    EXPECT_GE(first, 1000);
    EXPECT_LT(first, 2000);
    EXPECT_EQ(Header(), first);

    TapButton(*Onboarding().closeButton);
    Scene().Advance(0.3f);
    EXPECT_FALSE(Onboarding().IsVisible);
    EXPECT_FALSE(Onboarding().GetCanvas()->Enabled());
    EXPECT_TRUE(WidgetOnTheList()->GetTransform().IsChildOf(Board()->GetTransform()))
        << "the board takes the finger once the onboarding is gone";

    ClosePage();
    OpenPage();
    EXPECT_FALSE(Onboarding().IsVisible);
    EXPECT_FALSE(Onboarding().GetCanvas()->Enabled());

    // A restart within one process: the old game is destroyed, the process-wide state is reset,
    // and a new game is launched. The preferences have to survive this, since the checks below
    // expect the same rank and no second onboarding.
    game.reset();
    ProcessStateReset::ResetAll();
    Launch(GameState::Home);
    OpenPage();
    EXPECT_FALSE(Onboarding().IsVisible);
    EXPECT_EQ(StoredRank(), first);
    EXPECT_EQ(Header(), first) << "the counter of a new game counts up to the stored rank";
}

class StoredRankInTheScene : public LeaderboardPage, public ::testing::WithParamInterface<int> {};

TEST_P(StoredRankInTheScene, OutOfRangeIsClampedAndThePageWorks) {
    Prefs::SetInt(lb::Leaderboard::PlayerRankKey, GetParam());
    LeaderboardPageManager::SetDidShowLeaderboardOnboarding(true);
    Launch(GameState::Home);
    // Captures from after the launch, so the single warning counted below comes from opening the
    // page.
    engine::log::Capture log;
    OpenPage();
    // Values below 1 become 1 and the huge one becomes kMaxRank. The clamped rank is also written
    // back, so Prefs holds a valid rank after the visit.
    const int expected = GetParam() < 1 ? 1 : lb::Leaderboard::kMaxRank;
    EXPECT_EQ(StoredRank(), expected);
    EXPECT_EQ(Header(), expected);
    EXPECT_EQ(log.CountLevel(engine::log::Level::Error), 0);
    EXPECT_EQ(log.CountContaining(engine::log::Level::Warning, "is out of range"), 1);
}

// GoogleTest allows only letters, digits and underscores in these names, so -3 can't be used as it
// is.
INSTANTIATE_TEST_SUITE_P(Ranks, StoredRankInTheScene, ::testing::Values(-3, 0, INT_MAX),
                         [](const auto& info) {
                             return info.param < 0    ? std::string("Negative")
                                    : info.param == 0 ? std::string("Zero")
                                                      : std::string("Huge");
                         });

TEST_F(LeaderboardPage, WithoutLeaderboardDataTheHomeScreenGoesOnWithoutIt) {
    ::test::TempAssets copy(std::filesystem::path(BELT_TEST_DATA_DIR) / "play");
    copy.Remove("leaderboard/leaderboard_data.toml");
    // An empty result means that loading reports no problem although the leaderboard file is gone:
    // the board is optional content.
    ASSERT_TRUE(assets.LoadAll(copy.Dir()).empty());
    // The assets were just loaded anew, so the block setting is looked up again and the content
    // rebuilt from it before the launch.
    belts = assets.FindBlockSetting("Belts");
    content = std::make_unique<scene::GameContent>(belts);
    engine::log::Capture log;
    Launch(GameState::Home);
    EXPECT_EQ(log.CountContaining(engine::log::Level::Warning, "no leaderboard"), 1);
    EXPECT_EQ(Scene().FindComponent<LeaderboardPageManager>(true), nullptr);
    Scene().Advance(1.0f);
    EXPECT_EQ(GameManager::CurrentState(), GameState::Home);
}

}  // namespace
}  // namespace game
