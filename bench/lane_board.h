#pragma once

// Generated lane boards: every row is a lane of its own, a spawner on the left, belts to the
// right and a bin at the end. Nobody plays: the spawners keep the lanes full of carriers and
// ingredients, so what a frame costs is the board's alone.

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween_system.h"
#include "game/board/level_manager.h"
#include "game/board/spawning_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_data.h"
#include "game/flow/process_state.h"
#include "game/flow/random_manager.h"
#include "game/scene/belt_scroll.h"
#include "game/scene/game_content.h"

#include <memory>
#include <string>

namespace bench {

struct Size {
    int width;
    int height;
};
inline constexpr Size kSizes[] = {{6, 8}, {12, 20}, {24, 40}, {36, 60}};

inline std::string LaneLayout(int width, int height) {
    std::string text;
    for (int row = 0; row < height; ++row) {
        for (int c = 0; c < width; ++c) {
            text += c == 0 ? "SR" : c + 1 == width ? "TR" : "CR";
            text += c + 1 < width ? "," : "\n";
        }
    }
    return text;
}

struct LaneBoard {
    game::BlockSetting belts;
    std::unique_ptr<game::scene::GameContent> content;
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
    engine::PhysicsWorld* world = nullptr;
    game::LevelManager* board = nullptr;
    game::SpawningManager* spawning = nullptr;
    game::ZoomSetting zoom;
    game::MapSetting map;
    game::Recipe recipe;
    game::LevelData level;

    LaneBoard(int width, int height) {
        engine::Prefs::OpenInMemory();
        belts._force = 0.4f;
        belts._acceleration = 1.4f;
        content = std::make_unique<game::scene::GameContent>(&belts);
        scene->AddSystem<engine::TweenSystem>(*scene);
        world = &scene->AddSystem<engine::PhysicsWorld>();
        game::scene::GameContent::ConfigurePhysics(*world);
        board = &scene->CreateObject("LevelManager").AddComponent<game::LevelManager>();
        board->charToLevelBlock = content->BlockTemplates();
        spawning = &scene->CreateObject("SpawningManager").AddComponent<game::SpawningManager>();
        spawning->attachTemplate = &content->carrierTemplate;
        auto& random = scene->CreateObject("RandomManager").AddComponent<game::RandomManager>();
        auto& scroll = scene->CreateObject("BeltScroll").AddComponent<game::scene::BeltScroll>();
        scroll.belts = &belts;
        scroll.offset = content->BeltOffset();
        scene->Start();

        map._levelZoom = &zoom;
        map._levelLD = game::TextAsset{"lanes", "lanes.txt", LaneLayout(width, height)};
        recipe._composition = {{game::ItemType::Carrot, 10}, {game::ItemType::Tomato, 10}};
        level.SetName("Lanes");
        level._map = &map;
        level._levelRecipe = &recipe;
        level._blockSetting = &belts;
        level._itemSetting = &content->Ingredients();
        // Room for an ingredient on every carrier (about 1.3 per cell): the pools are warmed to
        // this cap at load, so it is kept near what the lanes hold.
        level._maxEntityUp = 2 * width * height;
        level.Initialize();
        random.Initialize(level);
        spawning->Initialize(level);
        board->Initialize(level);
        // Nothing drives a level here: release the first carriers as a level start does.
        engine::EventTestAccess::Raise(game::LevelController::LevelSpawned, &level, nullptr);

        // Fill the lanes quickly, then run at the shipped belt speed until the pools are warm.
        belts._acceleration = 8.0f;
        scene->Advance(1.6f * static_cast<float>(width) / (belts._force * belts._acceleration));
        belts._acceleration = 1.4f;
        scene->Advance(3.0f);
    }
    ~LaneBoard() {
        scene.reset();
        game::ProcessStateReset::ResetAll();
    }

    double Carriers() const {
        return static_cast<double>(game::SpawningManager::Instance()->spawnedAttach.size());
    }
};

}  // namespace bench
