/*
 * Runs the game manager and level loader in a bare scene over levels built in code, and keeps a
 * list of the state changes and level loads they raise. SetUp prepares only preferences and
 * analytics, so a test calls Launch before it touches the scene or the component pointers. A
 * second Launch acts as a restart: the scene and process-wide state are rebuilt, while the levels,
 * the preferences and the analytics backend are left alone.
 */
#pragma once

#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/services/analytics.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_data.h"
#include "game/flow/level_data_container.h"
#include "game/flow/level_loader.h"
#include "game/flow/process_state.h"
#include "game/flow/random_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game::testing {

// A small in-memory set of levels: Level_01, Level_02, Level_03, each with a 2 × 2 layout.
struct LevelSet {
    explicit LevelSet(int count = 3) {
        for (int i = 0; i < count; ++i) {
            auto map = std::make_unique<MapSetting>();
            map->SetName("Map_0" + std::to_string(i + 1));
            map->_levelLD = TextAsset{"layout", "layouts/map_0" + std::to_string(i + 1) + ".txt",
                                      "a,b\nc,d\n"};
            auto level = std::make_unique<LevelData>();
            level->SetName("Level_0" + std::to_string(i + 1));
            level->SetSeed(1000 + i);
            // The level and the container hold plain pointers; the vectors below own the objects.
            // Moving a unique_ptr into a vector leaves its object where it is, so these pointers
            // stay valid as the vectors grow.
            level->_map = map.get();
            container.levels.push_back(level.get());
            maps.push_back(std::move(map));
            levels.push_back(std::move(level));
        }
    }
    // Zero-based and unchecked: index 0 is Level_01, and i must be below the count given to the
    // constructor.
    LevelData& operator[](int i) { return *levels[static_cast<std::size_t>(i)]; }
    std::vector<std::unique_ptr<MapSetting>> maps;
    std::vector<std::unique_ptr<LevelData>> levels;
    LevelDataContainer container;
};

// Records what the game announced.
class FlowRecorder : public engine::Component {
public:
    std::vector<GameState> states;
    std::vector<LevelData*> loads;

protected:
    void OnActivate() override {
        GameManager::GameStateChanged.Subscribe(
            engine::Callback<void(GameState)>::Bind<&FlowRecorder::OnState>(this));
        LevelLoader::OnLoadLevelData.Subscribe(
            engine::Callback<void(LevelData*)>::Bind<&FlowRecorder::OnLoad>(this));
    }
    void OnDeactivate() override {
        // Names the same method and object as the subscription, which is what identifies the entry
        // to remove. Both events are static, so a leftover entry would outlive this component.
        GameManager::GameStateChanged.Unsubscribe(
            engine::Callback<void(GameState)>::Bind<&FlowRecorder::OnState>(this));
        LevelLoader::OnLoadLevelData.Unsubscribe(
            engine::Callback<void(LevelData*)>::Bind<&FlowRecorder::OnLoad>(this));
    }

private:
    void OnState(GameState s) { states.push_back(s); }
    void OnLoad(LevelData* l) { loads.push_back(l); }
};

// A scene with the flow managers over a LevelSet; preferences in memory, analytics recorded.
class FlowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        analytics = std::make_shared<engine::services::MemoryAnalytics>();
        engine::services::Analytics::SetBackend(analytics);
    }
    void TearDown() override {
        // The scene goes first, so its components shut down while the process state and the
        // analytics backend they may use are still in place.
        scene.reset();
        ProcessStateReset::ResetAll();
        engine::services::Analytics::SetBackend(nullptr);
        engine::Prefs::OpenInMemory();
    }

    // Builds (or rebuilds, as a new launch) the scene and runs its start-up.
    void Launch(GameState initial = GameState::InGame) {
        // The old scene must be gone before the reset; otherwise its components would shut down
        // against state already cleared for the new one.
        scene.reset();
        ProcessStateReset::ResetAll();
        scene = std::make_unique<engine::Scene>();
        recorder = &scene->CreateObject("Recorder").AddComponent<FlowRecorder>();
        gameManager = &scene->CreateObject("GameManager").AddComponent<GameManager>(initial);
        loader = &scene->CreateObject("LevelLoader").AddComponent<LevelLoader>(&levels.container);
        scene->CreateObject("RandomManager").AddComponent<RandomManager>();
        scene->Start();
    }

    // Declared before the scene so that it outlives it: the loader keeps working from a pointer to
    // this container.
    LevelSet levels;
    std::shared_ptr<engine::services::MemoryAnalytics> analytics;
    std::unique_ptr<engine::Scene> scene;
    // These point into the current scene: null until Launch, and replaced by each further Launch,
    // so a copy taken earlier must not be used afterwards.
    FlowRecorder* recorder = nullptr;
    GameManager* gameManager = nullptr;
    LevelLoader* loader = nullptr;
};

}  // namespace game::testing
