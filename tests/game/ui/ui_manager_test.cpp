/*
 * Checks how UIManager collects the game-state pages below it when the scene starts, and how it
 * swaps them when GameStateChanged is raised. Pages must be added before scene.Start(), which is
 * where they are found, initialized and hidden; mistakes in the set of pages show up there as log
 * messages. After that, Change() drives everything: the first switch is immediate and later ones
 * fade.
 */
#include "tests/game/ui/page_scene.h"

#include "engine/core/callback_list.h"
#include "engine/log/log.h"
#include "game/flow/game_manager.h"
#include "game/ui/ui_game_state_page.h"
#include "game/ui/ui_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace game {
namespace {

using engine::EventTestAccess;
using engine::log::Level;

// A UIManager on the root with game-state pages below it, switched by raising the state event.
class UIManagerTest : public testing::PageScene {
protected:
    // PageScene's constructor has already made the root, so the manager is in place before any
    // page is added.
    UIManagerTest() { manager = &root->AddComponent<UIManager>(); }

    UIGameStatePage& AddPage(GameState state, const char* name,
                             engine::GameObject* parent = nullptr) {
        UIGameStatePage& page = MakePage<UIGameStatePage>(name, kAll, parent, state);
        // Keyed by state, so a second page for the same state would replace the first here. The
        // test with duplicates therefore makes its second page with MakePage().
        pages[state] = &page;
        return page;
    }
    void AddAll() {
        AddPage(GameState::Home, "Home");
        AddPage(GameState::InGame, "InGame");
        AddPage(GameState::EndWin, "EndWin");
        AddPage(GameState::EndLose, "EndLose");
    }
    static void Change(GameState state) {
        // No GameManager exists in this scene; raising its event is enough to drive the manager.
        EventTestAccess::Raise(GameManager::GameStateChanged, state);
    }
    // Not the opposite of Hidden(): a page in the middle of a fade is neither, as its canvas is on
    // but it is not yet opaque or touchable.
    static bool Shown(const UIPage& page) {
        return page.GetCanvas()->Enabled() && page.GetCanvasGroup()->alpha == 1.0f &&
               page.GetCanvasGroup()->interactable;
    }
    static bool Hidden(const UIPage& page) {
        return !page.GetCanvas()->Enabled() && page.GetCanvasGroup()->alpha == 0.0f;
    }

    UIManager* manager = nullptr;
    std::map<GameState, UIGameStatePage*> pages;
};

TEST_F(UIManagerTest, WithAPagePerStateCreationLogsNothingAndHidesThemAll) {
    AddAll();
    engine::log::Capture log;
    scene.Start();
    EXPECT_EQ(log.CountLevel(Level::Warning) + log.CountLevel(Level::Error), 0);
    for (const auto& [state, page] : pages) {
        EXPECT_TRUE(page->IsInitialized());
        EXPECT_TRUE(Hidden(*page)) << page->Object().Name();
    }
    EXPECT_EQ(UIManager::Instance(), manager);
    EXPECT_EQ(UIManager::Width(), 1080.0f);
}

TEST_F(UIManagerTest, TheFirstSwitchIsImmediateEvenLateAndLaterOnesFade) {
    AddAll();
    scene.Start();
    // Waiting 5 s first shows that the immediate switch depends on being the first one, not on how
    // young the scene is.
    scene.Advance(5.0f);
    Change(GameState::InGame);
    EXPECT_TRUE(Shown(*pages[GameState::InGame])) << "shown at once, touchable";

    Change(GameState::EndWin);
    UIGameStatePage& win = *pages[GameState::EndWin];
    UIGameStatePage& play = *pages[GameState::InGame];
    EXPECT_FALSE(play.GetCanvasGroup()->interactable) << "the outgoing page stops taking touches";
    EXPECT_TRUE(win.GetCanvas()->Enabled());
    EXPECT_EQ(win.GetCanvasGroup()->alpha, 0.0f);
    // Both fades start together. At 0.27 s the old page's 0.25 s fade is over, at 0.52 s the new
    // page is opaque, and at 0.77 s it takes touches.
    scene.Advance(0.27f);
    EXPECT_TRUE(Hidden(play));
    scene.Advance(0.25f);
    EXPECT_EQ(win.GetCanvasGroup()->alpha, 1.0f);
    EXPECT_FALSE(win.GetCanvasGroup()->interactable);
    scene.Advance(0.25f);
    EXPECT_TRUE(Shown(win));

    engine::log::Capture log;
    Change(GameState::EndWin);
    EXPECT_TRUE(log.Has(Level::Warning, "Menu page with GameState 'EndWin' is already opened."));
    EXPECT_TRUE(Shown(win));
}

TEST_F(UIManagerTest, AStateWithoutAPageWarnsAtCreationAndLeavesTheShownPageWhenEntered) {
    AddPage(GameState::Home, "Home");
    AddPage(GameState::InGame, "InGame");
    AddPage(GameState::EndWin, "EndWin");
    engine::log::Capture log;
    scene.Start();
    EXPECT_TRUE(log.Has(Level::Warning,
                        "GameState EndLose does not have a corresponding GameStateMenuPage."));
    Change(GameState::InGame);
    Change(GameState::EndLose);
    EXPECT_TRUE(log.Has(Level::Error, "Did not find a page corresponding to GameState EndLose"));
    // Long enough for a fade-out to finish, so the page is still shown because none was started.
    scene.Advance(1.0f);
    EXPECT_TRUE(Shown(*pages[GameState::InGame]));
}

TEST_F(UIManagerTest, OnlyTheFirstMissingStateIsReported) {
    AddPage(GameState::Home, "Home");
    AddPage(GameState::InGame, "InGame");
    engine::log::Capture log;
    scene.Start();
    // EndWin and EndLose both lack a page, yet one warning is logged: the check stops at the first
    // gap, and EndWin comes before EndLose.
    EXPECT_EQ(log.CountLevel(Level::Warning), 1);
    EXPECT_TRUE(log.Has(Level::Warning,
                        "GameState EndWin does not have a corresponding GameStateMenuPage."));
}

TEST_F(UIManagerTest, APageOnAnInactiveObjectIsNeverFound) {
    AddAll();
    engine::GameObject& shelf = scene.CreateObject("Shelf", &root->GetTransform());
    shelf.AddComponent<engine::RectTransform>();
    UIGameStatePage& lost = *pages[GameState::EndLose];
    lost.GetTransform().SetParent(&shelf.GetTransform(), false);
    // Only the parent is switched off, and the page is inactive through it. This has to happen
    // before Start(), when the manager looks for pages.
    shelf.SetActive(false);
    engine::log::Capture log;
    scene.Start();
    EXPECT_TRUE(log.Has(Level::Warning,
                        "GameState EndLose does not have a corresponding GameStateMenuPage."));
    EXPECT_FALSE(lost.IsInitialized());
}

TEST_F(UIManagerTest, APageWithoutAStateStopsCreationThere) {
    AddPage(GameState::Home, "Home");
    // Made directly so that the pages map holds real states only. Its place between the other two
    // matters: Home has been handled before the stop, InGame has not.
    MakePage<UIGameStatePage>("Stateless", kAll, nullptr, GameState::None);
    UIGameStatePage& after = AddPage(GameState::InGame, "InGame");
    engine::log::Capture log;
    scene.Start();
    EXPECT_TRUE(
        log.Has(Level::Error, "Error in Stateless, cannot assign 'None' to Game State value."));
    EXPECT_TRUE(log.Has(Level::Error,
                        "UI page 'Stateless has 'None' as its game state. GameState pages must "
                        "have a corresponding GameState value set. Cancelling initialization."));
    EXPECT_FALSE(after.IsInitialized()) << "pages after it are left alone";
    EXPECT_EQ(log.CountLevel(Level::Warning), 0) << "the state check is skipped";
    EXPECT_TRUE(Hidden(*pages[GameState::Home]));
}

TEST_F(UIManagerTest, TwoPagesForOneStateStopCreationAtTheSecond) {
    AddPage(GameState::Home, "Home");
    UIGameStatePage& first = AddPage(GameState::InGame, "InGame");
    UIGameStatePage& second =
        MakePage<UIGameStatePage>("InGameAgain", kAll, nullptr, GameState::InGame);
    UIGameStatePage& after = AddPage(GameState::EndWin, "EndWin");
    engine::log::Capture log;
    scene.Start();
    EXPECT_TRUE(log.Has(Level::Error,
                        "UI already contains a page with a InGame game state. Cancelling "
                        "initialization"));
    // The second page is already hidden when the duplicate is reported, so it cannot cover the
    // first.
    EXPECT_TRUE(Hidden(second));
    EXPECT_FALSE(after.IsInitialized());
    // Stopping early does not disable the manager: pages registered before the stop can still be
    // switched to.
    Change(GameState::InGame);
    EXPECT_TRUE(Shown(first)) << "the first page of the state is the one shown";
    EXPECT_TRUE(Hidden(second));
}

}  // namespace
}  // namespace game
