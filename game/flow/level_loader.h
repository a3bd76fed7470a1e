#pragma once

#include "engine/core/callback_list.h"
#include "game/flow/game_state.h"
#include "game/flow/singleton_component.h"

namespace game {

class LevelData;
class LevelDataContainer;
class LevelController;

// Decides which level is played and announces it; keeps the player's progression.
class LevelLoader : public SingletonComponent<LevelLoader> {
public:
    explicit LevelLoader(LevelDataContainer* mainLevels = nullptr) : mainLevels(mainLevels) {}

    // The main list of levels, in play order.
    LevelDataContainer* mainLevels;

    LevelData* CurrentLevelData() const { return currentLevelData_; }
    // The player's progress counter ("GlobalLevelIndex", missing key 0). Never cached.
    static int GlobalLevelIndex();
    // Index in the main list of the level loaded last ("LastLoadedLevelIndex"). Never cached.
    static int LastLoadedLevelIndex();

    // A level is being loaded; everything that builds and starts it happens inside this raise.
    static inline engine::Event<LevelLoader, LevelData*> OnLoadLevelData;
    static inline engine::Event<LevelLoader> OnUnlockedAllLevels;

    // The level's index in the main list (its first place), -1 when absent.
    int GetIndex(const LevelData* levelData) const;
    // The place in the main list at which the level is played: for the current level the stored
    // "LastLoadedLevelIndex" when it names this level (a level may be listed twice), otherwise
    // GetIndex.
    int PlayedIndex(const LevelData* levelData) const;
    void UnlockAllLevels(bool unlockLevel);

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnStart() override;

private:
    static void SetGlobalLevelIndex(int value);
    static void SetLastLoadedLevelIndex(int value);

    void LoadLevel(LevelData* levelData);
    // `index`: the place in the main list being played (stored as "LastLoadedLevelIndex").
    void LoadLevel(LevelData* levelData, int index);
    bool TryLoadingLevel(const LevelDataContainer* container, int index);
    LevelData* GetFollowingLevelData(const LevelData* levelData) const;

    void OnGameStateChanged(GameState state);
    void OnClickedPlayButton(LevelData* levelData);
    void OnClickedInGameRestartButton();
    void OnClickedEndGameRestartButton();
    void OnClickedEndGameContinueButton();
    void OnLevelCleared(LevelData* levelData, LevelController* levelController);
    void OnLevelFailed(LevelData* levelData, LevelController* levelController);
    void OnClickedUnlockLevels(bool unlockLevel) { UnlockAllLevels(unlockLevel); }

    LevelData* currentLevelData_ = nullptr;
};

}  // namespace game
