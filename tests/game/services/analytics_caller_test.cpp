/*
 * Checks that AnalyticsCaller holds one subscription to the game state event while its object is
 * active, drops it when deactivated or destroyed, and reports nothing. The event outlives the
 * scene, so the test compares subscriber counts with the one taken before the scene was built.
 */
#include "game/services/analytics_caller.h"

#include "engine/core/scene.h"
#include "engine/services/analytics.h"
#include "game/flow/game_manager.h"
#include "game/flow/process_state.h"

#include <gtest/gtest.h>

#include <memory>

namespace game {
namespace {

TEST(AnalyticsCallerTest, ListensToTheGameStateOnlyWhileActiveAndSendsNothing) {
    auto analytics = std::make_shared<engine::services::MemoryAnalytics>();
    engine::services::Analytics::SetBackend(analytics);
    const std::size_t before = GameManager::GameStateChanged.Count();
    {
        // The inner scope destroys the scene before the last count is taken.
        engine::Scene scene;
        engine::GameObject& object = scene.CreateObject("AnalyticsCaller");
        object.AddComponent<AnalyticsCaller>();
        scene.CreateObject("GameManager").AddComponent<GameManager>(GameState::Home);
        scene.Start();
        // The manager subscribes nothing to its own event, so the one added is the caller's.
        EXPECT_EQ(GameManager::GameStateChanged.Count(), before + 1);
        EXPECT_EQ(GameManager::CurrentState(), GameState::Home);
        EXPECT_TRUE(analytics->reports.empty());

        object.SetActive(false);
        EXPECT_EQ(GameManager::GameStateChanged.Count(), before);
        object.SetActive(true);
        EXPECT_EQ(GameManager::GameStateChanged.Count(), before + 1) << "once, not twice";
    }
    EXPECT_EQ(GameManager::GameStateChanged.Count(), before) << "a torn-down scene leaves none";
    // The backend and the process state are shared, so both are put back for later tests.
    ProcessStateReset::ResetAll();
    engine::services::Analytics::SetBackend(nullptr);
}

}  // namespace
}  // namespace game
