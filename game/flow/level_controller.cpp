/*
 * Carries a level through loading, play and end. LevelLoader's event sets up moves, items, board,
 * recipes and tutorial, then announces the level and starts the belt burst. EndLevel starts a
 * routine that waits, asks the recipe manager for the result, raises LevelCleared or LevelFailed
 * and clears the scene. The start tween, the end routine's handle and the load counter carry over
 * between these steps, so a new load must first stop what the previous level left running.
 */
#include "game/flow/level_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/render/particle_effect.h"
#include "engine/tween/tween_system.h"
#include "game/board/level_manager.h"
#include "game/board/spawning_manager.h"
#include "game/flow/level_data.h"
#include "game/flow/level_loader.h"
#include "game/play/move_counter.h"
#include "game/play/recipe_manager.h"
#include "game/ui/ftue_container.h"
#include "game/ui/go_home_button.h"

namespace game {

using engine::Callback;

void LevelController::OnActivate() {
    subscriptions_ += LevelLoader::OnLoadLevelData.Connect(
        Callback<void(LevelData*)>::Bind<&LevelController::OnLoadLevelData>(this));
    subscriptions_ +=
        GoHomeButton::Clicked.Connect(Callback<void()>::Bind<&LevelController::ClearLevel>(this));
    subscriptions_ += EndLevel.Connect(Callback<void()>::Bind<&LevelController::OnEndLevel>(this));
    subscriptions_ +=
        IsLevelRunning.Connect(Callback<bool()>::Bind<&LevelController::OnIsLevelRunning>(this));
    subscriptions_ +=
        EndStartBurst.Connect(Callback<void()>::Bind<&LevelController::OnEndStartBurst>(this));
}

void LevelController::OnDeactivate() {
    subscriptions_.Reset();
}

void LevelController::OnLoadLevelData(LevelData* levelData) {
    if (levelData == nullptr) return;
    // A new level is never cleared or judged by the end routine of the one before.
    StopRoutine(endRoutine_);
    endRoutine_ = {};
    ++loads_;
    _levelData = levelData;
    if (!MoveCounter::SetMoves.Empty()) MoveCounter::SetMoves.Invoke(levelData->GameMoves());
    if (SpawningManager* spawning = SpawningManager::Instance()) spawning->Initialize(*levelData);
    if (LevelManager* board = LevelManager::Instance()) board->Initialize(*levelData);
    if (RecipeManager* recipes = RecipeManager::Instance()) recipes->Initialize(*levelData);
    if (!FtueContainer::DrawFtue.Empty()) FtueContainer::DrawFtue.Invoke(levelData->UIFtue());
    if (!SetUpSceneZoom.Empty()) SetUpSceneZoom.Invoke(levelData);
    engine::log::Info("Loading level {}", levelData->Name());
    // Raised after the managers are initialized, so listeners find the level already set up.
    if (!LevelSpawned.Empty()) LevelSpawned.Raise(levelData, this);
    SpeedUpStart();
}

void LevelController::SpeedUpStart() {
    // The old burst's OnKill writes its own level's speed into belt settings that levels may
    // share, so it has to go before the new burst starts.
    startSpeedTween.Kill();
    LevelData* level = _levelData;
    BlockSetting* belts = level != nullptr ? level->GetBlockSetting() : nullptr;
    if (belts != nullptr) {
        const MapSetting* map = level->Map();
        // A level without a map takes the burst values of a default-constructed MapSetting.
        const float startSpeed = map != nullptr ? map->StartAcceleration() : MapSetting{}.StartAcceleration();
        const float hold = map != nullptr ? map->StartAccelerationTime() : MapSetting{}.StartAccelerationTime();
        const float speed = level->ConveyorSpeed();
        engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
        startSpeedTween = tweens.Sequence();
        // With a start speed of 4, a hold of 1 and a level speed of 1.4, the belts run at 4 for
        // one second, then move to 1.4 over half a second. A kill at any point of this jumps
        // straight to 1.4. The callbacks capture the settings pointer and the speed, not the
        // level, so the settings must outlive the tween.
        startSpeedTween.AppendCallback([belts, startSpeed] { belts->SetAcceleration(startSpeed); })
            .AppendInterval(hold)
            .Append(tweens.To([belts] { return belts->Acceleration(); },
                              [belts](float v) { belts->SetAcceleration(v); }, speed, 0.5f))
            .OnKill([belts, speed] { belts->SetAcceleration(speed); });
        startSpeedTween.SetTarget(engine::Ref<engine::Tracked>(&Object()));
    }
    // Set even when there are no belt settings: such a level runs without a burst.
    levelRunning = true;
}

void LevelController::OnEndLevel() {
    // One result per level: a second request while the end routine runs is ignored; the running
    // routine still decides by the tanks at its end, so a last link that fills them wins.
    if (GetScene().Routines().IsRunning(endRoutine_)) return;
    endRoutine_ = StartRoutine(EndRoutine());
}

engine::Routine LevelController::EndRoutine() {
    levelRunning = false;
    co_await engine::WaitSeconds{0.8f};
    RecipeManager* recipes = RecipeManager::Instance();
    // Decides only whether to celebrate; the result is asked for again after the second wait, 3
    // seconds after the start.
    if (recipes != nullptr && recipes->CheckEndObjective())
        if (engine::ParticleEffect* effect = confetti.Get()) effect->Play();
    co_await engine::WaitSeconds{2.2f};
    // Fetched again because the manager may have gone during the wait, and the old pointer would
    // then dangle. Without a manager the level counts as lost.
    recipes = RecipeManager::Instance();
    const bool won = recipes != nullptr && recipes->CheckEndObjective();
    LevelData* level = _levelData;
    // Cleared before the result is raised: a listener that loads a level stops the routine behind
    // this handle, which would otherwise be this very one.
    endRoutine_ = {};
    const unsigned loadsBefore = loads_;
    if (won) {
        if (!LevelCleared.Empty()) LevelCleared.Raise(level, this);
    } else {
        if (!LevelFailed.Empty()) LevelFailed.Raise(level, this);
    }
    // A listener that loaded a level (a restart wired to the result) keeps its new board.
    if (loads_ != loadsBefore) co_return;
    ClearLevel();
}

// Also runs directly on the home button. _levelData is kept, so CurrentLevel still returns the
// level that was cleared.
void LevelController::ClearLevel() {
    levelRunning = false;
    if (SpawningManager* spawning = SpawningManager::Instance()) {
        spawning->ClearItems();
        spawning->ClearAttach();
    }
    if (LevelManager* board = LevelManager::Instance()) board->DespawnCells();
    if (RecipeManager* recipes = RecipeManager::Instance()) recipes->DespawnTanks();
}

}  // namespace game
