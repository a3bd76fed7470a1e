/*
 * Plays levels of the real game scene with a simulated finger and checks what a link does to the
 * belt throttle, the move count, the tank and the level's outcome. A test launches a level,
 * advances scene time to a chosen point of the start burst or past it, and then works the finger
 * step by step or lets the Link helper do a whole link. After a finger step it runs at least one
 * frame before reading the result from the managers. Two parameterised fixtures repeat a scenario,
 * one over press times within the burst and one over both outcomes of a level.
 */
#include "support/game_scene_fixture.h"

#include "engine/render/particle_effect.h"
#include "game/board/level_manager.h"
#include "game/play/move_counter.h"
#include "game/play/recipe_manager.h"
#include "game/play/tank.h"
#include "game/ui/end_game_restart_button.h"

namespace game {
namespace {

using testing::GameSceneFixture;
using LinkRoadTest = GameSceneFixture;

// If the query yields no value, -99 stands in for it. No test expects that number, so the failure
// shows up as a plain mismatch.
int MovesLeft() { return MoveCounter::GetMoves.Ask().value_or(-99); }

// Needs a loaded level with at least one tank, because front() on an empty list is undefined.
Tank& FirstTank() { return *RecipeManager::Instance()->tanks.front(); }

TEST_F(LinkRoadTest, TheBeltsStartWithABurstAndSettleAtTheLevelsSpeed) {
    Launch();
    Frames(1);  // the burst's first step runs in the first frame's tween stage
    EXPECT_FLOAT_EQ(Throttle(), 45.0f);
    // This traces the burst: full speed up to about 0.65 s, slowing down at about 0.95 s, and the
    // level's own 1.4 by about 1.25 s. Tests that want steady belts wait 1.5 s for this reason.
    Scene().Advance(0.65f);
    EXPECT_FLOAT_EQ(Throttle(), 45.0f);
    Scene().Advance(0.3f);
    EXPECT_GT(Throttle(), 1.4f);
    EXPECT_LT(Throttle(), 45.0f);
    Scene().Advance(0.3f);
    EXPECT_FLOAT_EQ(Throttle(), 1.4f);
}

TEST_F(LinkRoadTest, OneLinkFromFingerDownToTheTank) {
    Launch();
    Scene().Advance(1.5f);  // past the start burst, whose tween drives the belts meanwhile
    const auto chain = WaitForChain(2);
    ASSERT_EQ(chain.size(), 2u);
    engine::Ref<Item> a(chain[0]), b(chain[1]);

    Finger().Press(0, ScreenOf(*a));
    Frames(1);
    EXPECT_EQ(Throttle(), 0.0f) << "the belts stand still while a link is drawn";
    EXPECT_EQ(game->Player().linkedItems.size(), 1u);
    EXPECT_FALSE(a->linkCollider->Enabled()) << "a selected ingredient is out of the ray's way";
    Finger().Move(0, ScreenOf(*b));
    Frames(1);
    EXPECT_EQ(game->Player().linkedItems.size(), 2u);
    Finger().Release(0);
    Frames(1);
    EXPECT_FLOAT_EQ(Throttle(), 1.4f) << "the belts restart at finger-up";
    // The level starts with three moves. A link costs one move, however many ingredients it holds.
    EXPECT_EQ(MovesLeft(), 2);
    // The tank counts at finger-up, while the ingredients are still on their way. That they are
    // inside it is checked only after the two seconds below.
    EXPECT_EQ(FirstTank().quantityGathered, 2);
    EXPECT_TRUE(game->Player().linkedItems.empty());
    EXPECT_NE(a->Object().Layer(), engine::layers::Item) << "a leaving ingredient cannot be linked";

    Scene().Advance(2.0f);
    EXPECT_TRUE(a->inTank);
    EXPECT_TRUE(b->inTank);
    EXPECT_EQ(FirstTank().listItemGathered.size(), 2u);
}

TEST_F(LinkRoadTest, AFingerDownBetweenIngredientsLinksNothingAndHaltsNoBelt) {
    Launch();
    Scene().Advance(3.0f);
    const engine::Vec3 offBoard = game->GameCamera().WorldToScreenPoint(engine::Vec3(0.0f, 0.0f, 3.0f));
    // This point on the table has no ingredient under it. A link has to begin with the finger
    // going down on an ingredient, so sliding onto one later must neither start a link nor stop
    // the belts.
    Finger().Press(0, {offBoard.x, offBoard.y});
    Frames(1);
    // Taken after the press because the belts keep running, so that the finger is sent to where an
    // ingredient is now.
    const auto items = Touchable();
    ASSERT_FALSE(items.empty());
    Finger().Move(0, ScreenOf(*items.front()));
    Frames(2);
    EXPECT_TRUE(game->Player().linkedItems.empty());
    EXPECT_FLOAT_EQ(Throttle(), 1.4f);
    Finger().Release(0);
    Frames(1);
    EXPECT_EQ(MovesLeft(), 3);
}

TEST_F(LinkRoadTest, MovingBackOntoThePreviousIngredientShortensTheLink) {
    Launch();
    // Past the start burst, so that the belts stand still under the finger while it waits.
    Scene().Advance(1.5f);
    const auto chain = WaitForChain(3);
    ASSERT_EQ(chain.size(), 3u);
    Finger().Press(0, ScreenOf(*chain[0]));
    Frames(1);
    Finger().Move(0, ScreenOf(*chain[1]));
    Frames(1);
    Finger().Move(0, ScreenOf(*chain[2]));
    Frames(1);
    ASSERT_EQ(game->Player().linkedItems.size(), 3u);
    // Selected ingredients ignore rays for a moment after they join: wait that out.
    Scene().Advance(0.35f);
    // The finger jumps straight from the third ingredient to the first without crossing the
    // second. Only the one just before the last counts as a step back, so the link keeps its
    // three.
    Finger().Move(0, ScreenOf(*chain[0]));
    Frames(1);
    EXPECT_EQ(game->Player().linkedItems.size(), 3u) << "an older ingredient is not a step back";
    Finger().Move(0, ScreenOf(*chain[1]));
    Frames(1);
    EXPECT_EQ(game->Player().linkedItems.size(), 2u) << "back onto the previous one drops the last";
    Finger().Release(0);
    Frames(1);
}

TEST_F(LinkRoadTest, AShortLinkCostsNothing) {
    Launch();
    const auto chain = WaitForChain(1);
    // A link of one is below the level's minimum. It must leave everything as it was: no move
    // spent, the belts running again, and the ingredient still on the layer where it can be
    // touched.
    Link(chain);
    EXPECT_EQ(MovesLeft(), 3);
    EXPECT_FLOAT_EQ(Throttle(), 1.4f);
    EXPECT_EQ(chain.front()->Object().Layer(), engine::layers::Item);
}

TEST_F(LinkRoadTest, AFullRecipeWinsThreeSecondsAfterTheLastLinkWithConfettiAtPointEight) {
    Launch();
    // Stays negative unless the event fires, so the check further down tells a missing event from
    // a late one.
    double clearedAt = -1.0;
    auto onCleared = [&](LevelData*, LevelController*) { clearedAt = Scene().Time().time; };
    LevelController::LevelCleared.Subscribe(engine::Callback<void(LevelData*, LevelController*)>::Of(&onCleared));
    Link(WaitForChain(2));
    Scene().Advance(0.5f);
    Link(WaitForChain(2));
    // The second link fills the recipe, and the three seconds run from this moment. The level
    // already counts as not running, although the win is announced only at their end.
    const double endAt = Scene().Time().time;
    ASSERT_TRUE(RecipeManager::Instance()->CheckEndObjective());
    EXPECT_FALSE(LevelController::IsLevelRunning.Ask().value());
    // 0.85 s is just past the confetti at 0.8 s, and another 2.2 s makes 3.05 s, just past the
    // announcement at 3.0 s. The tolerance of 2/60 s allows for two frames.
    Scene().Advance(0.85f);
    EXPECT_TRUE(game->Controller().confetti->IsPlaying());
    Scene().Advance(2.2f);
    LevelController::LevelCleared.Unsubscribe(engine::Callback<void(LevelData*, LevelController*)>::Of(&onCleared));
    ASSERT_GT(clearedAt, 0.0);
    EXPECT_NEAR(clearedAt - endAt, 3.0, 2.0 / 60.0);
    EXPECT_EQ(GameManager::CurrentState(), GameState::EndWin);
    EXPECT_TRUE(SpawningManager::Instance()->GetItemList().empty()) << "the board was cleared";
    // Winning unlocks the next level as part of the same ending.
    EXPECT_TRUE(assets.FindLevel("PlayLong")->Unlocked());
    ASSERT_EQ(analytics->reports.size(), 1u);
    EXPECT_TRUE(analytics->reports[0].completed);
}

TEST_F(LinkRoadTest, TheLastMoveCompletingTheRecipeEndsTheLevelOnceAndWins) {
    // With two moves and two links of two, the last move both fills the recipe and uses up the
    // moves. The full recipe must decide, and only one of the two reasons may end the level. The
    // value is set before Launch so that the level starts with it.
    assets.FindLevel("PlayShort")->_gameMoves = 2;
    Launch();
    Link(WaitForChain(2));
    Scene().Advance(0.5f);
    Link(WaitForChain(2));
    EXPECT_EQ(MovesLeft(), 0);
    Scene().Advance(3.5f);
    EXPECT_EQ(GameManager::CurrentState(), GameState::EndWin);
    EXPECT_EQ(analytics->reports.size(), 1u) << "one result per level";
}

TEST_F(LinkRoadTest, RunningOutOfMovesLosesAndContinueOrRestartLoadTheRightLevel) {
    // Chooses the level that Launch loads. It has two moves, and two links of two do not fill its
    // recipe.
    engine::Prefs::SetInt("LastLoadedLevelIndex", 1);
    Launch();
    Link(WaitForChain(2));
    Scene().Advance(0.5f);
    Link(WaitForChain(2));
    Scene().Advance(3.5f);
    EXPECT_EQ(GameManager::CurrentState(), GameState::EndLose);
    ASSERT_EQ(analytics->reports.size(), 1u);
    EXPECT_FALSE(analytics->reports[0].completed);
    // The end page fades in and takes touches from 0.75 s on; its restart reloads the lost level.
    EXPECT_FALSE(game->EndRestartButton().IsInteractable());
    // Of the 3.5 s above, three pass before the level ends, so the page has been up for about 0.5
    // s and still refuses touches. With 0.3 s more it is at about 0.8 s, past the 0.75 s limit.
    Scene().Advance(0.3f);
    EXPECT_TRUE(game->EndRestartButton().Click());
    EXPECT_EQ(GameManager::CurrentState(), GameState::InGame);
    EXPECT_EQ(MovesLeft(), 2);
    EXPECT_FALSE(game->EndRestartButton().IsInteractable()) << "hidden again during play";
}

TEST_F(LinkRoadTest, RestartingDuringTheBurstStartsANewBurst) {
    Launch();
    Scene().Advance(0.9f);
    ASSERT_LT(Throttle(), 45.0f);
    EXPECT_TRUE(game->InGameRestartButton().Click());
    // Read right after the click, with no frame between. Killing the old burst leaves the level's
    // own speed in place, and the new burst takes its first step in the next frame.
    EXPECT_FLOAT_EQ(Throttle(), 1.4f) << "the old burst was killed";
    Frames(1);
    EXPECT_FLOAT_EQ(Throttle(), 45.0f);
    Scene().Advance(1.3f);
    EXPECT_FLOAT_EQ(Throttle(), 1.4f);
}

// A link drawn while the belts still rush from the level's start: the rush ends at once, the
// belts stand still for as long as the finger is held, and finger-up gives the level's speed.
class LinkDuringTheBurst : public GameSceneFixture, public ::testing::WithParamInterface<float> {};

TEST_P(LinkDuringTheBurst, HaltsTheBeltsUntilFingerUpAndTheBurstNeverResumes) {
    Launch();
    Scene().Advance(GetParam());
    ASSERT_GT(Throttle(), 1.4f) << "still in the burst";
    // One ingredient that no other one crowds, so that the finger lands on it alone.
    const std::vector<Item*> touchable = Touchable();
    Item* lonely = nullptr;
    for (Item* candidate : touchable) {
        const auto crowds = [&](Item* other) {
            return other != candidate && glm::distance(other->GetTransform().Position(),
                                                       candidate->GetTransform().Position()) < 0.5f;
        };
        // The candidate itself is among the ingredients searched, so crowds leaves it out;
        // otherwise it would lie at distance zero from itself and nothing could qualify. When
        // several qualify, the last one is kept.
        if (std::none_of(touchable.begin(), touchable.end(), crowds)) lonely = candidate;
    }
    ASSERT_NE(lonely, nullptr) << "no ingredient to touch at " << GetParam() << " s";
    // Held as a Ref and not as a bare pointer, so that the loop below can ask whether the
    // ingredient still exists.
    engine::Ref<Item> item(lonely);
    Finger().Press(0, ScreenOf(*item));
    Frames(1);
    ASSERT_EQ(game->Player().linkedItems.size(), 1u);
    ASSERT_EQ(game->Player().linkedItems.front(), item.Get());
    // Carriers keep the velocity the belts gave them at the last physics step for one more step.
    Frames(2);
    const engine::Vec3 heldAt = item->GetTransform().Position();
    // Held through what would have been the rest of the burst and its slow-down.
    for (int frame = 0; frame < 90; ++frame) {
        // At 60 frames a second the hold lasts 1.5 s, longer than the whole burst, so a burst that
        // resumed at any point would show up as a throttle other than zero.
        Frames(1);
        ASSERT_EQ(Throttle(), 0.0f) << "frame " << frame << " of the hold";
        ASSERT_TRUE(item) << "the linked ingredient left the board";
        const engine::Vec3 now = item->GetTransform().Position();
        // Only x and z are compared, which leaves the ingredient free to move up or down while it
        // is selected.
        ASSERT_LT(glm::distance(engine::Vec2(now.x, now.z), engine::Vec2(heldAt.x, heldAt.z)),
                  0.05f)
            << "the linked ingredient slid away under the finger, frame " << frame;
    }
    EXPECT_EQ(game->Player().linkedItems.front(), item.Get());
    Finger().Release(0);
    Frames(1);
    EXPECT_FLOAT_EQ(Throttle(), 1.4f);
    Scene().Advance(1.0f);
    EXPECT_FLOAT_EQ(Throttle(), 1.4f) << "the burst does not come back after the link";
}

// The press times cover both parts of the burst: 0.3 s falls in the full-speed part, 0.95 s and
// 1.15 s in the slow-down.
INSTANTIATE_TEST_SUITE_P(PressTimes, LinkDuringTheBurst,
                         ::testing::Values(0.3f, 0.75f, 0.95f, 1.15f), [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // time is written in hundredths of a second: 0.95 becomes At95cs. The
                             // cast cuts off decimals, and adding 0.5 first turns that into
                             // rounding.
                             return "At" +
                                    std::to_string(static_cast<int>(info.param * 100.0f + 0.5f)) +
                                    "cs";
                         });

TEST_F(LinkRoadTest, ATouchOnTheTableDuringTheBurstLeavesTheBurstRunning) {
    Launch();
    Scene().Advance(0.2f);
    const engine::Vec3 offBoard =
        game->GameCamera().WorldToScreenPoint(engine::Vec3(0.0f, 0.0f, 3.0f));
    Finger().Tap(0, {offBoard.x, offBoard.y});
    Frames(3);
    EXPECT_TRUE(game->Player().linkedItems.empty());
    // A tap that links nothing must not touch the belts. At 0.2 s plus a few frames the burst is
    // still in its full-speed part, so an ended burst would read 1.4 here.
    EXPECT_FLOAT_EQ(Throttle(), 45.0f);
    Scene().Advance(1.2f);
    EXPECT_FLOAT_EQ(Throttle(), 1.4f);
}

// A listener of the level's result that loads a level at once (a restart wired to the result)
// gets a board that stays: the end routine's clear must not wipe the new level.
class LoadFromTheResult : public GameSceneFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(LoadFromTheResult, TheNewLevelSurvivesTheEndRoutine) {
    const bool won = GetParam();
    Launch();
    int loadsFromTheListener = 0;
    auto restart = [&](LevelData*, LevelController*) {
        // The count proves that the listener ran, and ran once. Without it the test could pass
        // with no level loaded from the result at all.
        ++loadsFromTheListener;
        engine::EventTestAccess::Raise(EndGameRestartButton::Clicked);
    };
    using Listener = engine::Callback<void(LevelData*, LevelController*)>;
    auto& result = won ? LevelController::LevelCleared : LevelController::LevelFailed;
    result.Subscribe(Listener::Of(&restart));
    if (won) {
        Link(WaitForChain(2));
        Scene().Advance(0.5f);
        Link(WaitForChain(2));
        ASSERT_TRUE(RecipeManager::Instance()->CheckEndObjective());
    } else {
        Scene().Advance(1.5f);
        // Ends the level directly without using up moves. The recipe is still empty, so the result
        // is a loss.
        LevelController::EndLevel.Invoke();
    }
    // Just past the three seconds after which the result is announced, so that whatever the end
    // routine does after calling its listeners has had time to harm the new board.
    Scene().Advance(3.1f);
    result.Unsubscribe(Listener::Of(&restart));
    ASSERT_EQ(loadsFromTheListener, 1);
    EXPECT_EQ(GameManager::CurrentState(), GameState::InGame);
    EXPECT_TRUE(LevelController::IsLevelRunning.Ask().value());
    EXPECT_FALSE(LevelManager::Instance()->blocks.empty()) << "the new board was cleared";
    EXPECT_FALSE(RecipeManager::Instance()->tanks.empty());
    EXPECT_EQ(FirstTank().quantityGathered, 0);
    EXPECT_FALSE(SpawningManager::Instance()->spawnedAttach.empty());
    EXPECT_EQ(MovesLeft(), 3);
    // The new level plays on: its ingredients can be linked into its tank.
    Link(WaitForChain(2));
    EXPECT_EQ(FirstTank().quantityGathered, 2);
}

INSTANTIATE_TEST_SUITE_P(Results, LoadFromTheResult, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Cleared" : "Failed"; });

TEST_F(LinkRoadTest, NoLinkStartsOutsideThePlayState) {
    Launch(GameState::Home);
    // In the home state no board is built, so there is nothing a finger could link.
    Scene().Advance(1.0f);
    EXPECT_TRUE(SpawningManager::Instance()->GetItemList().empty()) << "no level was loaded";
}

}  // namespace
}  // namespace game
