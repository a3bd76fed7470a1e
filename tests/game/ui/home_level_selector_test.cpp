/*
 * Checks the home screen's level list: row order, locks and stars, selection by tap, the focus
 * chosen on coming Home, scrolling and refreshing, and what the play button does. The list runs
 * backwards, with level 0 in the last row, so much of the index arithmetic here turns a row into a
 * level by subtracting it from the highest index. Tests prepare unlocks, stars and the stored last
 * level before launching, then act through the scripted finger or raised events. Views exist just
 * for rows on screen and are recycled, so cells are looked up by level when needed.
 */
#include "home_screen_fixture.h"

#include "engine/core/callback_list.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/flow/level_loader.h"
#include "game/play/move_counter.h"
#include "game/play/ui_end_win_controller.h"
#include "game/play/ui_star.h"
#include "game/ui/go_home_button.h"
#include "game/ui/ui_game_state_page.h"
#include "game/ui/unlock_levels_button.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::EventTestAccess;
using engine::log::Level;

class LevelSelector : public testing::HomeScreenFixture {
protected:
    // Which of the cell's stars are filled, as "110" for two of three.
    static std::string Stars(const HomeCellView& cell) {
        std::string out;
        // A dash means that neither image is enabled, which is how a locked cell looks. The filled
        // image is tested first, so it wins if both are on.
        for (const auto& star : cell.starsView->starControllers)
            out += star->onImage->Enabled() ? '1' : (star->offImage->Enabled() ? '0' : '-');
        return out;
    }
    // Wins or loses the level being played, then taps the end page's go-home button.
    void FinishAndGoHome(bool won, int movesLeft = 3) {
        // The end of the level is raised as an event, but leaving the page takes a real tap, which
        // waits for the page to become touchable. A failed assert returns from this helper alone,
        // so the caller's checks still run.
        MoveCounter::SetMoves.Invoke(movesLeft);
        EventTestAccess::Raise(won ? LevelController::LevelCleared : LevelController::LevelFailed,
                               LevelLoader::Instance()->CurrentLevelData(), &game->Controller());
        ASSERT_TRUE(TapWhenReady(won ? game->EndWinHomeButton() : game->EndLoseHomeButton()));
        ASSERT_EQ(GameManager::CurrentState(), GameState::Home);
    }
};

TEST_F(LevelSelector, ListsTheLastLevelFirstWithLocksNumbersAndStoredStars) {
    // The argument is the total, counting the play levels already in the list, so the row count
    // below is 10 too.
    AddLevels(10);
    assets.MainLevels().GetLevelData(2)->SetUnlocked(true);
    assets.MainLevels().GetLevelData(2)->SetStarCount(2);
    Launch(GameState::Home);
    ASSERT_EQ(Selector().Rows().size(), 10u);
    for (int j = 0; j < 10; ++j) {
        // Row 0 holds level 9 and row 9 holds level 0. LevelIndex names the level, while DataIndex
        // is the place in the list.
        EXPECT_EQ(Selector().Rows()[j]->LevelIndex, 9 - j);
        EXPECT_EQ(Selector().Rows()[j]->DataIndex, j);
        EXPECT_EQ(List().CellSize(j), 300.0f);
    }
    EXPECT_TRUE(assets.MainLevels().GetLevelData(0)->Unlocked()) << "the first level is unlocked";

    // The focus shows the end of the list, where the first levels are.
    struct Case {
        int level;
        bool locked;
        // Left empty for a locked level, whose number label is hidden and whose text is not
        // compared.
        const char* number;
        const char* stars;
    };
    for (const Case& c :
         {Case{0, false, "0", "000"}, Case{1, true, "", "---"}, Case{2, false, "2", "110"}}) {
        // A level scrolled off screen has no view and gives null, so this is asserted before the
        // cell is used.
        HomeCellView* cell = CellOf(c.level);
        ASSERT_NE(cell, nullptr) << c.level;
        EXPECT_EQ(cell->lockImage->Enabled(), c.locked) << c.level;
        EXPECT_EQ(cell->selectButton->interactable, !c.locked) << c.level;
        EXPECT_EQ(cell->levelNumberText->Enabled(), !c.locked) << c.level;
        if (!c.locked) {
            EXPECT_EQ(cell->levelNumberText->text, c.number) << c.level;
        }
        EXPECT_EQ(Stars(*cell), c.stars) << c.level;
    }
}

TEST_F(LevelSelector, ATappedUnlockedCellIsSelectedAndALockedOneRefusesTheTap) {
    AddLevels(6);
    assets.MainLevels().GetLevelData(1)->SetUnlocked(true);
    Launch(GameState::Home);
    Scene().Advance(0.1f);
    ASSERT_EQ(SelectedLevel(), 0) << "coming Home focuses the level played last";
    EXPECT_EQ(PlayText(), "Play level 0");

    // Level 1 is on screen together with level 0 here, so both highlights can be compared after
    // the tap.
    ASSERT_TRUE(TapOn(*CellOf(1)->selectButton));
    EXPECT_EQ(SelectedLevel(), 1);
    EXPECT_EQ(PlayText(), "Play level 1");
    EXPECT_TRUE(CellOf(1)->selectedImage->Enabled());
    EXPECT_EQ(CellOf(1)->selfImage->sprite, CellOf(1)->selectedSprite);
    EXPECT_FALSE(CellOf(0)->selectedImage->Enabled()) << "one row is selected at a time";
    EXPECT_EQ(CellOf(0)->selfImage->sprite, CellOf(0)->unselectedSprite);
    // Counting over the row data also catches a selected row that is off screen, which the cell
    // checks above cannot see.
    int selected = 0;
    for (const auto& row : Selector().Rows()) selected += row->Selected() ? 1 : 0;
    EXPECT_EQ(selected, 1);

    ASSERT_NE(CellOf(2), nullptr);
    // The finger does touch the cell, but the button raises no click, so the selection stays on
    // level 1.
    EXPECT_FALSE(TapOn(*CellOf(2)->selectButton)) << "a locked cell takes no tap";
    EXPECT_EQ(SelectedLevel(), 1);
    EXPECT_FALSE(CellOf(2)->selectedImage->Enabled());

    LevelData* played = nullptr;
    auto onPlay = [&played](LevelData* level) { played = level; };
    // The subscription is declared after the lambda and the variable it writes to, so it goes out
    // of scope before them.
    engine::Subscription watch = HomeLevelSelector::ClickedPlayButton.Connect(
        engine::Callback<void(LevelData*)>::Of(&onPlay));
    ASSERT_TRUE(TapOn(Home().PlayButton()));
    EXPECT_EQ(played, assets.MainLevels().GetLevelData(1));
    EXPECT_EQ(GameManager::CurrentState(), GameState::InGame);
    // The event, the level list and the loader must agree on the same object, not merely on an
    // equal copy.
    EXPECT_EQ(LevelLoader::Instance()->CurrentLevelData(), assets.MainLevels().GetLevelData(1));
}

TEST_F(LevelSelector, WithoutASelectionThePlayButtonAsksForOneAndRaisesNothing) {
    Launch();  // InGame: the list has not been shown yet
    EXPECT_EQ(Selector().Selection(), nullptr);
    EXPECT_EQ(PlayText(), "Select a level");
    EXPECT_FALSE(Home().PlayButton().interactable);
    int raised = 0;
    auto onPlay = [&raised](LevelData*) { ++raised; };
    engine::Subscription watch = HomeLevelSelector::ClickedPlayButton.Connect(
        engine::Callback<void(LevelData*)>::Of(&onPlay));
    // The click is called directly, because a finger would not get through to a button that is not
    // interactable. Even so, no play event may follow.
    Home().PlayButton().Click();
    EXPECT_EQ(raised, 0);
}

// Where the list goes when the game comes Home, by how the level played last ended.
struct FocusCase {
    // Becomes part of the generated test's name, so it may hold just letters and digits.
    const char* name;
    // Index of the level stored as last loaded, which the launch then starts.
    int played;
    enum { Won, Lost, Left } end;
    // Index of the level expected to be selected at Home: one further after a win, the same one
    // after a loss or after leaving.
    int focused;
};

class FocusAfterPlay : public LevelSelector, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusAfterPlay, SelectsTheLevelToPlayNext) {
    const FocusCase c = GetParam();
    AddLevels(8);
    // The level after the one played stays locked. With 4 played, levels 0 to 4 are open, and
    // level 5 can be focused unlocked just because the win opened it.
    for (int i = 0; i <= c.played; ++i) assets.MainLevels().GetLevelData(i)->SetUnlocked(true);
    engine::Prefs::SetInt("LastLoadedLevelIndex", c.played);
    Launch();
    Frames(2);
    // Leaving midway uses the in-game page's home button and raises no result, so neither a win
    // nor a loss is recorded.
    if (c.end == FocusCase::Left) {
        ASSERT_TRUE(TapWhenReady(game->InGameHomeButton()));
        ASSERT_EQ(GameManager::CurrentState(), GameState::Home);
    } else {
        FinishAndGoHome(c.end == FocusCase::Won);
    }
    EXPECT_EQ(SelectedLevel(), c.focused);
    EXPECT_EQ(PlayText(), "Play level " + std::to_string(c.focused));
    HomeCellView* cell = CellOf(c.focused);
    ASSERT_NE(cell, nullptr) << "the focused row is on screen";
    EXPECT_FALSE(cell->lockImage->Enabled()) << "refreshed: the level won unlocked it";
    EXPECT_TRUE(cell->selectedImage->Enabled());
    // The row's leading edge sits at the top of the list unless the list ends first.
    const float expected = std::min(List().CellPosition(7 - c.focused), List().ScrollSize());
    EXPECT_FLOAT_EQ(List().ScrollPosition(), expected);
}

// The two wins cover a step in the middle of the list and the step from the very first level. The
// loss and the early exit share level 4, so the ending alone makes the difference.
INSTANTIATE_TEST_SUITE_P(Ends, FocusAfterPlay,
                         ::testing::Values(FocusCase{"WonFour", 4, FocusCase::Won, 5},
                                           FocusCase{"LostFour", 4, FocusCase::Lost, 4},
                                           FocusCase{"LeftFourMidway", 4, FocusCase::Left, 4},
                                           FocusCase{"WonFirst", 0, FocusCase::Won, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSelector, WinningTheLastLevelKeepsTheSelectionAndSaysSo) {
    AddLevels(4);
    // All four levels are open, so level 3 can be played and there is no level 4 for a win to move
    // on to.
    for (int i = 0; i < 4; ++i) assets.MainLevels().GetLevelData(i)->SetUnlocked(true);
    engine::Prefs::SetInt("LastLoadedLevelIndex", 3);
    Launch();
    Frames(2);
    // Going Home first selects level 3. Without this visit the list would have no selection to
    // keep after the win.
    ASSERT_TRUE(TapWhenReady(game->InGameHomeButton()));
    ASSERT_EQ(SelectedLevel(), 3);
    ASSERT_TRUE(TapWhenReady(Home().PlayButton(), 1.5));
    ASSERT_EQ(GameManager::CurrentState(), GameState::InGame);
    // The capture starts right before the win, so the error found must come from the win or the
    // return Home.
    engine::log::Capture log;
    FinishAndGoHome(true);
    EXPECT_TRUE(log.Has(Level::Error, "Couldn't find a HomeCellData to focus on."));
    EXPECT_EQ(SelectedLevel(), 3);
    EXPECT_EQ(PlayText(), "Play level 3");
}

// A refresh that comes while the player is scrolling leaves the list where it is, with a view
// for every row on screen, each showing its own row.
TEST_F(LevelSelector, ARefreshWhileScrolledKeepsThePositionAndEveryRowItsView) {
    AddLevels(30);
    Launch(GameState::Home);
    Scene().Advance(0.5f);
    const float end = List().ScrollSize();
    ASSERT_FLOAT_EQ(List().ScrollPosition(), end) << "the first level is at the end";
    // A negative drag lowers the scroll position, moving from level 0 at the end towards the
    // higher levels.
    DragList(-900.0f);
    DragList(-900.0f);
    const float scrolled = List().ScrollPosition();
    ASSERT_LT(scrolled, end - 1000.0f) << "the finger scrolled towards the last levels";
    // The position must lie clear of both ends, or a refresh that jumped to an end could go
    // unnoticed.
    ASSERT_GT(scrolled, 0.0f);
    Frames(5);  // still gliding

    const int first = List().FirstVisibleIndex();
    // With 30 levels, row 10 would hold level 29 - 10 = 19. The lock is changed in the data alone,
    // so the cell can show it just by being refreshed.
    assets.MainLevels().GetLevelData(29 - first)->SetUnlocked(true);
    // Read again here because the list kept gliding during the five frames above.
    const float before = List().ScrollPosition();
    List().RefreshActiveCellViews();
    EXPECT_FLOAT_EQ(List().ScrollPosition(), before);
    HomeCellView* cell = CellOf(29 - first);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->lockImage->Enabled()) << "the refresh read the progress again";
    EXPECT_EQ(cell->levelNumberText->text, std::to_string(29 - first));

    Scene().Advance(2.0f);
    const float settled = List().ScrollPosition();
    EXPECT_GE(settled, 0.0f);
    EXPECT_LE(settled, List().ScrollSize());
    // Both ends count, so first row 12 and last row 17 would make 6 rows.
    const int shown = List().LastVisibleIndex() - List().FirstVisibleIndex() + 1;
    EXPECT_EQ(static_cast<int>(List().ActiveCellViews().size()), shown);
    for (const auto& ref : List().ActiveCellViews()) {
        auto* view = dynamic_cast<HomeCellView*>(ref.Get());
        ASSERT_NE(view, nullptr);
        // The first index is the row whose data the view shows, the second the row the list gave
        // it. They differ if a recycled view kept its old content.
        EXPECT_EQ(view->Data()->DataIndex, view->DataIndex());
    }
    // Far fewer views than the 30 rows may ever be created, which holds just if the scrolling
    // above reused them. One spare is allowed.
    EXPECT_LE(List().CreatedCellViewCount(), shown + 1);
}

TEST_F(LevelSelector, UnlockingEveryLevelRefreshesTheRowsAndFocusesAgain) {
    AddLevels(12);
    Launch(GameState::Home);
    Scene().Advance(0.5f);
    DragList(-700.0f);
    Scene().Advance(2.0f);
    // The list must have left the end, otherwise the return to it below would prove nothing.
    ASSERT_LT(List().ScrollPosition(), List().ScrollSize() - 1.0f);
    // With 12 levels, row r holds level 11 - r.
    const int onScreen = 11 - List().FirstVisibleIndex();
    ASSERT_TRUE(CellOf(onScreen)->lockImage->Enabled());

    // No frame runs after the event, so the unlocking, the refresh and the new focus must all be
    // done before it returns.
    EventTestAccess::Raise(UnlockLevelsButton::Clicked, true);
    EXPECT_FLOAT_EQ(List().ScrollPosition(), List().ScrollSize()) << "focused on level 0 again";
    EXPECT_EQ(SelectedLevel(), 0);
    for (const auto& ref : List().ActiveCellViews())
        EXPECT_FALSE(static_cast<HomeCellView*>(ref.Get())->lockImage->Enabled());
}

// The road a new player takes, every step by the scripted finger.
TEST_F(LevelSelector, FromAFreshStartAPlayerWinsContinuesGoesHomeAndPlaysAnotherLevel) {
    Launch();
    Link(WaitForChain(2));
    Scene().Advance(0.5f);
    Link(WaitForChain(2));
    // Ten seconds of game time bound the wait, and the assert after the loop reports a win that
    // did not come.
    const double limit = Scene().Time().time + 10.0;
    while (GameManager::CurrentState() != GameState::EndWin && Scene().Time().time < limit)
        Frames(1);
    ASSERT_EQ(GameManager::CurrentState(), GameState::EndWin);
    // Long enough for the score to finish and the stars to pop in.
    Scene().Advance(4.0f);
    auto& endWin = *game->Page(GameState::EndWin)->Object().GetComponent<UIEndWinController>();
    EXPECT_TRUE(endWin.stars[0]->onImage->Enabled()) << "the end page shows its stars";

    ASSERT_TRUE(TapWhenReady(game->EndContinueButton()));
    ASSERT_EQ(LevelLoader::Instance()->CurrentLevelData()->Name(), "PlayLong");
    ASSERT_TRUE(TapWhenReady(game->InGameHomeButton()));
    ASSERT_EQ(GameManager::CurrentState(), GameState::Home);
    EXPECT_EQ(SelectedLevel(), 1) << "the level left midway";

    ASSERT_TRUE(TapWhenReady(*CellOf(0)->selectButton));
    EXPECT_EQ(PlayText(), "Play level 0");
    ASSERT_TRUE(TapWhenReady(Home().PlayButton()));
    EXPECT_EQ(GameManager::CurrentState(), GameState::InGame);
    EXPECT_EQ(LevelLoader::Instance()->CurrentLevelData()->Name(), "PlayShort");
    // If nothing answers, moves becomes 0 and the check below compares with -1, so a missing
    // counter cannot pass unnoticed.
    const int moves = MoveCounter::GetMoves.Ask().value_or(0);
    Link(WaitForChain(2));
    EXPECT_EQ(MoveCounter::GetMoves.Ask(), moves - 1) << "the level picked from the list plays";
}

TEST_F(LevelSelector, AViewFromATemplateWithoutHomeCellViewIsRefusedWithAnError) {
    // The template has to be swapped after the scene is built and before Start, which is when the
    // list asks for its first views.
    game = std::make_unique<scene::GameScene>(assets, *content);
    const engine::Template plain{"PlainRow", [](engine::GameObject& root) {
                                     root.AddComponent<engine::RectTransform>();
                                     root.AddComponent<engine::ScrollListCellView>();
                                 }};
    Selector().homeCellViewTemplate = &plain;
    engine::log::Capture log;
    game->Start();
    // More than one row may ask for a view and log the error, so the exact number is left open.
    EXPECT_GT(log.CountContaining(Level::Error, "cell view is missing"), 0);
    EXPECT_TRUE(List().ActiveCellViews().empty());
    Scene().Advance(0.5f);
    EXPECT_EQ(GameManager::CurrentState(), GameState::InGame) << "the game goes on";
}

}  // namespace
}  // namespace game
