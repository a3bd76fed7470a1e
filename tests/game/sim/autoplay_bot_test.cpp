#include "game/scene/autoplay_bot.h"

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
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

}  // namespace
}  // namespace game::testing
