/*
 * Plays the game scene through wins and losses and checks when the end pages show, take touches,
 * count up the score and pop in their stars. GamePages holds the shared steps: one helper raises
 * the win event, others step frames against the scene's own clock, and another taps through the
 * scripted finger. Most tests note the game time at which the end state began and check the pages
 * at offsets from it, so the order of the checks follows the page's timeline. The derived fixtures
 * reuse these steps for a table of star counts and for the autoplay bot.
 */
#include "support/game_scene_fixture.h"

#include "engine/core/callback_list.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "game/flow/level_loader.h"
#include "game/play/end_game_score_controller.h"
#include "game/play/move_counter.h"
#include "game/play/ui_end_win_controller.h"
#include "game/play/ui_star.h"
#include "game/scene/autoplay_bot.h"
#include "game/ui/end_game_continue_button.h"
#include "game/ui/end_game_restart_button.h"
#include "game/ui/ui_game_state_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

using engine::Callback;
using engine::EventTestAccess;
using engine::log::Level;

// The real game scene's pages, reached as a player reaches them: by playing, and by tapping the
// end pages' buttons with the scripted finger.
class GamePages : public testing::GameSceneFixture {
protected:
    UIGameStatePage& PageOf(GameState state) { return *game->Page(state); }
    static float Alpha(UIGameStatePage& page) { return page.GetCanvasGroup()->alpha; }
    static bool Drawn(UIGameStatePage& page) { return page.GetCanvas()->Enabled(); }
    // Taps the middle of the button and lets the tap land; answers whether the button took it.
    bool Tap(engine::Button& button) {
        // The callback is built from the address of a local lambda that writes to a local counter,
        // so it has to be removed before the function returns. Comparing with exactly 1 makes a
        // double click fail as well as a missed one.
        int clicks = 0;
        auto count = [&clicks] { ++clicks; };
        auto callback = Callback<void()>::Of(&count);
        button.OnClick.Add(callback);
        Finger().Tap(0, button.GetComponent<engine::RectTransform>()->ScreenRect().Center());
        Frames(3);
        button.OnClick.Remove(callback);
        return clicks == 1;
    }
    // Plays frames until the state is `state`; answers the game time it began.
    double RunUntil(GameState state, double seconds = 10.0) {
        // The limit is in game time, so a state that does not come ends the loop and fails the
        // check below instead of hanging. The returned time is exact to one frame.
        const double limit = Scene().Time().time + seconds;
        while (GameManager::CurrentState() != state && Scene().Time().time < limit) Frames(1);
        EXPECT_EQ(GameManager::CurrentState(), state);
        return Scene().Time().time;
    }
    // The second argument is an offset from the first, not a clock time. A moment already past
    // runs no frames, and the small tolerance keeps rounding in the summed frame times from
    // costing an extra frame.
    void AdvanceTo(double from, double until) {
        while (Scene().Time().time - from < until - 1e-6) Frames(1);
    }
    // Wins the level that is being played, with `movesLeft` moves left at the end.
    void Win(int movesLeft) {
        // The moves are set before the event, because the event enters the end state at once and
        // the stars follow from this count. A failed assert here leaves this helper but not the
        // test that called it.
        MoveCounter::SetMoves.Invoke(movesLeft);
        EventTestAccess::Raise(LevelController::LevelCleared,
                               LevelLoader::Instance()->CurrentLevelData(), &game->Controller());
        ASSERT_EQ(GameManager::CurrentState(), GameState::EndWin);
    }
    UIEndWinController& EndWin() {
        return *PageOf(GameState::EndWin).Object().GetComponent<UIEndWinController>();
    }
    // Which stars are filled, as "110" for two of three.
    std::string Stars() {
        std::string out;
        for (const auto& star : EndWin().stars) {
            EXPECT_TRUE(star->offImage->Enabled()) << "every star shows its empty star";
            // A filled star must also have grown to nearly full size, so one that is still popping
            // in reads as 0.
            out += star->onImage->Enabled() && star->onImage->GetTransform().LocalScale().x > 0.99f
                       ? '1'
                       : '0';
        }
        return out;
    }
    std::string ScoreText() { return EndWin().endGameScoreController->scoreText->text; }
    float ScoreBar() { return EndWin().endGameScoreController->scoreSlider->Value(); }
};

TEST_F(GamePages, AWonLevelShowsItsPageAndContinueTappedOnceTouchableLoadsTheNextLevel) {
    Launch();
    EXPECT_TRUE(Drawn(PageOf(GameState::InGame)));
    EXPECT_EQ(Alpha(PageOf(GameState::InGame)), 1.0f) << "the first page shows at once";
    EXPECT_FALSE(Drawn(PageOf(GameState::EndWin)));
    // The two links win this level with one move to spare, which the star check further down
    // relies on.
    Link(WaitForChain(2));
    Scene().Advance(0.5f);
    Link(WaitForChain(2));
    const double t0 = RunUntil(GameState::EndWin);

    UIGameStatePage& win = PageOf(GameState::EndWin);
    UIGameStatePage& play = PageOf(GameState::InGame);
    // The pages fade one after the other: at 0.2 seconds the old page is still drawn while the new
    // one has not begun to appear.
    AdvanceTo(t0, 0.2);
    EXPECT_EQ(Alpha(win), 0.0f);
    EXPECT_TRUE(Drawn(play)) << "the in-game page is still fading out";
    AdvanceTo(t0, 0.52);
    EXPECT_FALSE(Drawn(play));
    EXPECT_FLOAT_EQ(Alpha(win), 1.0f);
    // Full opacity and taking touches are separate moments. The tap itself runs three frames, so
    // it has to start early enough to end before the page becomes touchable.
    EXPECT_FALSE(Tap(game->EndContinueButton())) << "opaque, not touchable yet";
    EXPECT_EQ(GameManager::CurrentState(), GameState::EndWin);
    // StarsForMoves expects the last star by 2.45 + 1.5 + 0.05 = 4.0 seconds, so the score and
    // stars have settled here.
    AdvanceTo(t0, 4.0);
    EXPECT_EQ(Stars(), "100") << "one move was left";
    EXPECT_EQ(ScoreText(), "100");
    EXPECT_FLOAT_EQ(ScoreBar(), 1.0f);

    ASSERT_TRUE(Tap(game->EndContinueButton()));
    EXPECT_EQ(GameManager::CurrentState(), GameState::InGame);
    EXPECT_EQ(LevelLoader::Instance()->CurrentLevelData()->Name(), "PlayLong");
    // Just the three frames of the tap have passed since the state changed, too few for the page
    // to take touches.
    EXPECT_FALSE(game->InGameRestartButton().IsInteractable()) << "the in-game page fades in";
    Scene().Advance(0.8f);
    EXPECT_FALSE(Drawn(win));
    EXPECT_TRUE(game->InGameRestartButton().IsInteractable());
}

TEST_F(GamePages, ALostLevelShowsItsPageAndRestartTappedOnceTouchableReplaysIt) {
    // The stored index has to be in place before the launch. Index 1 is the level named PlayLong,
    // which starts with 2 moves, so the two links below use them up: 2 - 1 - 1 = 0.
    engine::Prefs::SetInt("LastLoadedLevelIndex", 1);
    Launch();
    Link(WaitForChain(2));
    Scene().Advance(0.5f);
    Link(WaitForChain(2));
    const double t0 = RunUntil(GameState::EndLose);
    EXPECT_FALSE(Drawn(PageOf(GameState::EndWin)));
    AdvanceTo(t0, 0.4);
    EXPECT_FALSE(Tap(game->EndRestartButton()));
    AdvanceTo(t0, 0.8);
    ASSERT_TRUE(Tap(game->EndRestartButton()));
    EXPECT_EQ(GameManager::CurrentState(), GameState::InGame);
    EXPECT_EQ(LevelLoader::Instance()->CurrentLevelData()->Name(), "PlayLong");
    // A full move count shows that the level was loaded afresh, not just that the page changed.
    EXPECT_EQ(MoveCounter::GetMoves.Ask(), 2);
    Scene().Advance(0.8f);
    EXPECT_FALSE(Drawn(PageOf(GameState::EndLose)));
    EXPECT_TRUE(Drawn(PageOf(GameState::InGame)));
}

// The stars earned by the moves left when the level is won.
class StarsForMoves : public GamePages,
                      public ::testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(StarsForMoves, PopInOneAfterAnotherAfterTheScore) {
    const auto [moves, stars] = GetParam();
    Launch();
    Frames(2);
    // The win switches the state without running a frame, so the time read just before it is the
    // time the page was entered.
    const double t0 = Scene().Time().time;
    Win(moves);
    EXPECT_EQ(ScoreText(), "0");
    AdvanceTo(t0, 0.25 + 1.0);
    const int halfWay = std::stoi(ScoreText());
    // An even count would read 50 here. Half the time squared gives 0.5 * 0.5 * 100 = 25, and the
    // tolerance leaves room for frame steps and whole numbers.
    EXPECT_NEAR(halfWay, 25, 3) << "the count-up eases in";
    EXPECT_NEAR(ScoreBar(), halfWay / 100.0f, 0.001f);
    AdvanceTo(t0, 2.3);
    EXPECT_EQ(ScoreText(), "100");
    EXPECT_EQ(Stars(), "000") << "no star before the score is done";
    AdvanceTo(t0, 2.45 + 0.5);
    // The other stars are still to come at this moment, so the comparison covers the first
    // character alone.
    EXPECT_EQ(Stars()[0], stars[0]) << "the first star has popped in";
    AdvanceTo(t0, 2.45 + 1.5 + 0.05);
    EXPECT_EQ(Stars(), stars);
}

// The row is capped at three stars, so 3 and 5 moves give the same result, and a win with no moves
// left still earns one.
INSTANTIATE_TEST_SUITE_P(Moves, StarsForMoves,
                         ::testing::Values(std::pair{5, "111"}, std::pair{3, "111"},
                                           std::pair{2, "110"}, std::pair{1, "100"},
                                           std::pair{0, "100"}));

TEST_F(GamePages, EnteringEndWinAgainStartsTheScoreAndStarsAfresh) {
    Launch();
    Frames(2);
    Win(5);
    Scene().Advance(4.0f);
    ASSERT_EQ(Stars(), "111");
    ASSERT_TRUE(Tap(game->EndContinueButton()));
    Scene().Advance(1.0f);
    Win(2);
    // No frame has run since the win, so the old 111 and score of 100 must be cleared on entering
    // the state, not by the first step of the new animation.
    EXPECT_EQ(ScoreText(), "0");
    EXPECT_EQ(ScoreBar(), 0.0f);
    EXPECT_EQ(Stars(), "000");
    Scene().Advance(4.0f);
    EXPECT_EQ(Stars(), "110");

    // Won again before the last animation ended: only the new one plays on.
    EventTestAccess::Raise(EndGameRestartButton::Clicked);
    ASSERT_EQ(GameManager::CurrentState(), GameState::InGame);
    Win(5);
    // At 1.5 seconds the count-up is midway, so the restart cuts a running animation.
    Scene().Advance(1.5f);
    EventTestAccess::Raise(EndGameRestartButton::Clicked);
    Win(1);
    // This stops short of the 0.25 second delay before counting, so any other text than 0 would
    // come from the earlier win. Likewise 111 below would be its stars.
    Scene().Advance(0.2f);
    EXPECT_EQ(ScoreText(), "0") << "the cut count-up still runs";
    Scene().Advance(4.0f);
    EXPECT_EQ(Stars(), "100");
    EXPECT_EQ(ScoreText(), "100");
}

// An end page missing its canvas group is refused, and the rest of the game carries on.
TEST_F(GamePages, APageMissingAComponentIsRefusedAndTheGameGoesOn) {
    // The scene is built by hand instead of through Launch, because the page has to be replaced
    // before Start.
    game = std::make_unique<scene::GameScene>(assets, *content);
    engine::GameObject& root = game->InterfaceRoot();
    game->Scene().DestroyImmediate(game->Page(GameState::EndLose)->Object());
    engine::GameObject& broken = game->Scene().CreateObject("EndLosePage", &root.GetTransform());
    auto& rect = broken.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    broken.AddComponent<engine::Canvas>();
    auto& page = broken.AddComponent<UIGameStatePage>(GameState::EndLose);
    // The capture must exist before Start, since the missing component is reported while the pages
    // are set up.
    engine::log::Capture log;
    game->Start();
    EXPECT_TRUE(log.Has(Level::Error, "Missing CanvasGroup component on UI page EndLosePage"));
    EXPECT_FALSE(page.IsInitialized());

    Frames(2);
    EventTestAccess::Raise(LevelController::LevelFailed,
                           LevelLoader::Instance()->CurrentLevelData(), &game->Controller());
    EXPECT_EQ(GameManager::CurrentState(), GameState::EndLose);
    EXPECT_TRUE(log.Has(Level::Error, "Cannot open MenuPage EndLosePage, it is not initialized."));
    Scene().Advance(1.0f);
    // The replacement page has no restart button to tap, so the event is raised directly.
    EventTestAccess::Raise(EndGameRestartButton::Clicked);
    ASSERT_EQ(GameManager::CurrentState(), GameState::InGame);
    Scene().Advance(0.8f);
    EXPECT_TRUE(game->InGameRestartButton().IsInteractable());
    Link(WaitForChain(2));
    EXPECT_EQ(MoveCounter::GetMoves.Ask(), 2) << "play goes on";
}

// The bot taps the end pages' buttons with its finger, and only once they take touches.
class BotOnEndPages : public GamePages {
public:
    // The handlers are public because a test body is a derived class, and C++ does not let it form
    // a pointer such as &BotOnEndPages::OnState to a protected member.
    void OnState(GameState state) {
        if (state == GameState::EndWin || state == GameState::EndLose)
            endedAt = Scene().Time().time;
    }
    void OnContinue() { taps.push_back("continue@" + Since()); }
    void OnRestart() { taps.push_back("restart@" + Since()); }

protected:
    // The verdict is taken when the click event arrives: 0.5 seconds after the level ended is
    // early, 0.8 is touchable.
    std::string Since() { return Scene().Time().time - endedAt >= 0.75 ? "touchable" : "early"; }

    double endedAt = 0.0;
    std::vector<std::string> taps;
};

TEST_F(BotOnEndPages, TapsContinueAfterAWinAndRestartAfterALossOnceThePageTakesTouches) {
    Launch();
    // The callbacks are kept in variables because the same ones are needed to unsubscribe. The
    // events are static and outlive this fixture, which the callbacks point to.
    auto onState = Callback<void(GameState)>::Bind<&BotOnEndPages::OnState>(this);
    auto onContinue = Callback<void()>::Bind<&BotOnEndPages::OnContinue>(this);
    auto onRestart = Callback<void()>::Bind<&BotOnEndPages::OnRestart>(this);
    GameManager::GameStateChanged.Subscribe(onState);
    EndGameContinueButton::Clicked.Subscribe(onContinue);
    EndGameRestartButton::Clicked.Subscribe(onRestart);
    std::vector<bool> won;
    {
        scene::AutoplayBot bot(*game);
        bot.Play(3, [&won](const scene::LevelResult& r) { won.push_back(r.won); });
        // Let the last end page's tap land too.
        for (int i = 0; i < 120 && taps.size() < won.size(); ++i) {
            // The wait is bounded at 120 frames, so a tap that does not come shows up as a size
            // mismatch below.
            bot.Think();
            Frames(1);
        }
    }
    GameManager::GameStateChanged.Unsubscribe(onState);
    EndGameContinueButton::Clicked.Unsubscribe(onContinue);
    EndGameRestartButton::Clicked.Unsubscribe(onRestart);
    // Both sizes are asserted because the loop uses one index for both lists.
    ASSERT_EQ(won.size(), 3u);
    ASSERT_EQ(taps.size(), 3u);
    for (std::size_t i = 0; i < won.size(); ++i)
        EXPECT_EQ(taps[i], won[i] ? "continue@touchable" : "restart@touchable") << i;
}

}  // namespace
}  // namespace game
