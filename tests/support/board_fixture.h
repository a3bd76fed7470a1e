#pragma once

#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween_system.h"
#include "game/board/attachment.h"
#include "game/board/item.h"
#include "game/board/level_manager.h"
#include "game/board/spawning_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_data.h"
#include "game/flow/process_state.h"
#include "game/flow/random_manager.h"
#include "game/play/move_counter.h"
#include "game/scene/game_content.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace game::testing {

// Counts the carriers thrown away while it lives.
class ThrowCount {
public:
    ThrowCount() { Attachment::Throwed.Add(Listener()); }
    ~ThrowCount() { Attachment::Throwed.Remove(Listener()); }
    ThrowCount(const ThrowCount&) = delete;
    ThrowCount& operator=(const ThrowCount&) = delete;
    int thrown = 0;

private:
    void OnThrowed(Attachment*) { ++thrown; }
    engine::Callback<void(Attachment*)> Listener() {
        return engine::Callback<void(Attachment*)>::Bind<&ThrowCount::OnThrowed>(this);
    }
};

// A scene with the board managers over the real block, carrier and ingredient templates, and one
// level whose layout each test chooses.
class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        belts._force = 0.4f;
        belts._acceleration = 1.4f;
        content = std::make_unique<scene::GameContent>(&belts);
        scene.AddSystem<engine::TweenSystem>(scene);
        scene::GameContent::ConfigurePhysics(scene.AddSystem<engine::PhysicsWorld>());
        board = &scene.CreateObject("LevelManager").AddComponent<LevelManager>();
        board->charToLevelBlock = content->BlockTemplates();
        spawning = &scene.CreateObject("SpawningManager").AddComponent<SpawningManager>();
        spawning->attachTemplate = &content->carrierTemplate;
        random = &scene.CreateObject("RandomManager").AddComponent<RandomManager>();
        scene.Start();

        zoom._recipeManagerPosition = engine::Vec3(0.0f, 0.0f, 6.0f);
        map._levelZoom = &zoom;
        map._levelLD = TextAsset{"layout", "layouts/board_test.txt", ""};
        recipe._composition = {{ItemType::Carrot, 10}};
        level.SetName("BoardTest");
        level.SetSeed(7);
        level._map = &map;
        level._levelRecipe = &recipe;
        level._blockSetting = &belts;
        level._itemSetting = &content->Ingredients();
    }
    void TearDown() override {
        if (movesAnswered) MoveCounter::GetMoves.Remove(MovesCallback());
        ProcessStateReset::ResetAll();
    }

    // Stands in for the move counter: from now on the moves left are `moves`.
    void SetMovesLeft(int moves) {
        movesLeft = moves;
        if (!movesAnswered) MoveCounter::GetMoves.Add(MovesCallback());
        movesAnswered = true;
    }

    // Builds the board of `layout` as a level load does, and announces it (spawners start).
    void Load(const std::string& layout, bool announce = true) {
        map._levelLD->text = layout;
        level.Initialize();
        random->Initialize(level);
        spawning->Initialize(level);
        board->Initialize(level);
        if (announce) engine::EventTestAccess::Raise(LevelController::LevelSpawned, &level, nullptr);
    }
    Attachment* FirstCarrier() const {
        return spawning->spawnedAttach.empty() ? nullptr : spawning->spawnedAttach.front().Get();
    }
    // A carrier standing at `at` (off the belts it stays there) with an ingredient of `kind`
    // settled on it, as a spawner's release leaves it.
    Item* PlaceOnCarrier(const engine::Vec3& at, ItemType kind) {
        Attachment* carrier = spawning->SpawnAttachment(at, nullptr);
        Item* item = spawning->SpawnItem(at, engine::QuatIdentity(), kind, nullptr, false);
        if (item == nullptr) return nullptr;
        item->SetAttach(carrier);
        scene.Advance(0.35f);
        return item;
    }

    BlockSetting belts;
    std::unique_ptr<scene::GameContent> content;
    engine::Scene scene;
    LevelManager* board = nullptr;
    SpawningManager* spawning = nullptr;
    RandomManager* random = nullptr;
    ZoomSetting zoom;
    MapSetting map;
    Recipe recipe;
    LevelData level;

private:
    int AnswerMoves() { return movesLeft; }
    engine::Callback<int()> MovesCallback() {
        return engine::Callback<int()>::Bind<&BoardFixture::AnswerMoves>(this);
    }
    int movesLeft = 0;
    bool movesAnswered = false;
};

}  // namespace game::testing
