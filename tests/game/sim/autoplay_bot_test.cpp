#include "game/scene/autoplay_bot.h"

#include "engine/core/subscription.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/play/recipe_manager.h"
#include "support/game_scene_fixture.h"

namespace game::testing {
namespace {

using AutoplayBotTest = GameSceneFixture;

// The bot reaches the end screen's buttons the way a player does, with its finger, so whatever
// lies over them stops it as it would stop a player.
TEST_F(AutoplayBotTest, LeavesTheEndScreenOnlyThroughItsFinger) {
    for (const bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "a sheet over the end screen" : "nothing over the end screen");
        Launch();
        scene::AutoplayBot bot(*game);
        ASSERT_EQ(bot.Play(1, nullptr), scene::AutoplayBot::Outcome::Played);
        // A sheet over the whole screen, above every other widget.
        const engine::Template sheet{"Sheet", [](engine::GameObject& root) {
                                         root.AddComponent<engine::RectTransform>();
                                         root.AddComponent<engine::Canvas>().sortOrder = 100;
                                         root.AddComponent<engine::Image>();
                                     }};
        if (covered) Scene().Instantiate(sheet, nullptr);
        int loads = 0;
        for (int frame = 0; frame < 90; ++frame) {
            const GameState state = GameManager::CurrentState();
            bot.Think();
            Frames(1);
            if (state != GameState::InGame && GameManager::CurrentState() == GameState::InGame)
                ++loads;
        }
        if (covered) {
            EXPECT_EQ(loads, 0) << "the bot pressed a button it could not touch";
            EXPECT_NE(GameManager::CurrentState(), GameState::InGame);
        } else {
            EXPECT_EQ(loads, 1);
            EXPECT_EQ(GameManager::CurrentState(), GameState::InGame);
        }
        game.reset();
        ProcessStateReset::ResetAll();
        engine::Prefs::OpenInMemory();
    }
}

// Between lifting its finger and its next look at the board the bot waits its skill's pause:
// a slower bot sees a fuller board, so the pause decides how well it plays.
TEST_F(AutoplayBotTest, WaitsItsSkillsPauseBetweenLinks) {
    for (const double pause : {0.6, 2.0}) {
        SCOPED_TRACE(pause);
        Launch();
        scene::BotSkill skill;
        skill.pause = pause;
        scene::AutoplayBot bot(*game, skill);
        std::vector<double> links;
        auto record = [&links, this](std::vector<Item*>&) { links.push_back(Scene().Time().time); };
        engine::Subscription watch = RecipeManager::LinkedRecipe.Connect(
            engine::Callback<void(std::vector<Item*>&)>::Of(&record));
        for (int frame = 0; frame < 60 * 20 && GameManager::CurrentState() == GameState::InGame;
             ++frame) {
            bot.Think();
            Frames(1);
        }
        ASSERT_GE(links.size(), 2u);
        for (std::size_t i = 1; i < links.size(); ++i)
            EXPECT_GE(links[i] - links[i - 1], pause) << "link " << i;
        watch.Reset();
        game.reset();
        ProcessStateReset::ResetAll();
        engine::Prefs::OpenInMemory();
    }
}

}  // namespace
}  // namespace game::testing
