#include "home_screen_fixture.h"

#include "game/scene/autoplay_bot.h"
#include "game/ui/ui_home_screen_manager.h"
#include "game/ui/ui_page_selector.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace game {
namespace {

// The bot's browse mode, from the states a game can be in when it begins.
class Browse : public testing::HomeScreenFixture,
               public ::testing::WithParamInterface<GameState> {};

TEST_P(Browse, VisitsTheListPlaysALevelFromItAndReadsTheInformationByTouch) {
    AddLevels(12);
    Launch(GetParam());
    scene::AutoplayBot bot(*game);
    const scene::AutoplayBot::BrowseReport report = bot.Browse();
    ASSERT_TRUE(report.Completed()) << report.failure;
    EXPECT_EQ(report.selectedLevel, 0) << "the only unlocked level";
    EXPECT_EQ(report.played.index, 0);
    EXPECT_EQ(report.focusedAfterPlay, report.played.won ? 1 : 0);
    // The leaderboard's first visit shows its onboarding, which the bot closes as a player would.
    EXPECT_EQ(report.pagesVisited, (std::vector<std::string>{"LeaderboardPage", "OptionsPage"}));
    EXPECT_TRUE(report.sawLeaderboard);
    EXPECT_EQ(report.informationPagesSeen, 3);
    EXPECT_EQ(report.steps.back(), "back at the level list");
    EXPECT_EQ(GameManager::CurrentState(), GameState::Home);
    EXPECT_EQ(Home().Manager().CurrentPage(), &Home().LevelsPage());
    EXPECT_TRUE(TakesTouches(Home().LevelsPage()));
}

INSTANTIATE_TEST_SUITE_P(From, Browse, ::testing::Values(GameState::Home, GameState::InGame),
                         [](const auto& info) { return std::string(GameStateName(info.param)); });

// A leaderboard page, where the home screen has one, is opened by its tab like the others.
TEST_F(Browse, OpensALeaderboardPageByItsTabWhenTheHomeScreenHasOne) {
    game = std::make_unique<scene::GameScene>(assets, *content,
                                              scene::GameSceneOptions{GameState::Home});
    game->Start();
    // The scene's own leaderboard page, from the test assets' leaderboard data, second of three.
    ASSERT_EQ(game->Home().Manager().Pages().size(), 3u);
    ASSERT_EQ(game->Home().Manager().Pages()[1]->Object().Name(), "LeaderboardPage");
    scene::AutoplayBot bot(*game);
    const auto report = bot.Browse();
    ASSERT_TRUE(report.Completed()) << report.failure;
    EXPECT_EQ(report.pagesVisited, (std::vector<std::string>{"LeaderboardPage", "OptionsPage"}));
    EXPECT_TRUE(report.sawLeaderboard);
}

// A tab whose page never takes touches is reported, not waited for for ever.
TEST_F(Browse, SaysWhichPageNeverTookTouches) {
    game = std::make_unique<scene::GameScene>(assets, *content,
                                              scene::GameSceneOptions{GameState::Home});
    game->Home().AddPage("StuckPage", "Stuck", 1).clickableAfter = 1000.0f;
    game->Start();
    scene::AutoplayBot bot(*game);
    const auto report = bot.Browse();
    EXPECT_EQ(report.failure, "the page StuckPage never took touches");
    EXPECT_FALSE(report.Completed());
}

}  // namespace
}  // namespace game
