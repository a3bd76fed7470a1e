/*
 * Chooses which level to load, announces it through OnLoadLevelData and keeps the player's place
 * in the main list. Launch, the play button, the restart buttons and the continue button all end
 * in the two-argument LoadLevel. A win unlocks the next level and may advance the stored global
 * index, and results go to analytics when something listens. currentLevelData_ and the stored last
 * index belong together: PlayedIndex uses both to find the position being played.
 */
#include "game/flow/level_loader.h"

#include "engine/prefs/prefs.h"
#include "engine/services/analytics.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_data.h"
#include "game/flow/level_data_container.h"
#include "game/flow/random_manager.h"
#include "game/play/move_counter.h"
#include "game/ui/end_game_continue_button.h"
#include "game/ui/end_game_restart_button.h"
#include "game/ui/home_level_selector.h"
#include "game/ui/in_game_restart_button.h"
#include "game/ui/unlock_levels_button.h"

#include <fmt/format.h>

namespace game {

using engine::Callback;
namespace services = engine::services;

namespace {
// Progress through the list: a win at or above this index moves it up by one.
constexpr const char* kGlobalLevelIndexKey = "GlobalLevelIndex";
constexpr const char* kLastLoadedLevelIndexKey = "LastLoadedLevelIndex";
}  // namespace

int LevelLoader::GlobalLevelIndex() { return engine::Prefs::GetInt(kGlobalLevelIndexKey, 0); }
int LevelLoader::LastLoadedLevelIndex() { return engine::Prefs::GetInt(kLastLoadedLevelIndexKey, 0); }
void LevelLoader::SetGlobalLevelIndex(int value) { engine::Prefs::SetInt(kGlobalLevelIndexKey, value); }
void LevelLoader::SetLastLoadedLevelIndex(int value) {
    engine::Prefs::SetInt(kLastLoadedLevelIndexKey, value);
}

// Gives the first place of a level that is listed twice, and -1 without a list or for a level not
// in it.
int LevelLoader::GetIndex(const LevelData* levelData) const {
    return mainLevels != nullptr ? mainLevels->GetIndex(levelData) : -1;
}

void LevelLoader::OnCreate() {
    if (!RegisterInstance()) return;
    if (mainLevels == nullptr) return;
    // Repeated at each creation, so the first level is playable even with empty preferences.
    if (LevelData* first = mainLevels->GetLevelData(0)) first->SetUnlocked(true);
}

void LevelLoader::OnActivate() {
    GameManager::GameStateChanged.Subscribe(
        Callback<void(GameState)>::Bind<&LevelLoader::OnGameStateChanged>(this));
    HomeLevelSelector::ClickedPlayButton.Subscribe(
        Callback<void(LevelData*)>::Bind<&LevelLoader::OnClickedPlayButton>(this));
    InGameRestartButton::Clicked.Subscribe(
        Callback<void()>::Bind<&LevelLoader::OnClickedInGameRestartButton>(this));
    EndGameRestartButton::Clicked.Subscribe(
        Callback<void()>::Bind<&LevelLoader::OnClickedEndGameRestartButton>(this));
    EndGameContinueButton::Clicked.Subscribe(
        Callback<void()>::Bind<&LevelLoader::OnClickedEndGameContinueButton>(this));
    LevelController::LevelCleared.Subscribe(
        Callback<void(LevelData*, LevelController*)>::Bind<&LevelLoader::OnLevelCleared>(this));
    LevelController::LevelFailed.Subscribe(
        Callback<void(LevelData*, LevelController*)>::Bind<&LevelLoader::OnLevelFailed>(this));
    UnlockLevelsButton::Clicked.Subscribe(
        Callback<void(bool)>::Bind<&LevelLoader::OnClickedUnlockLevels>(this));
}

void LevelLoader::OnDeactivate() {
    // No Subscriptions object holds these connections, so each Subscribe in OnActivate needs its
    // matching line here.
    GameManager::GameStateChanged.Unsubscribe(
        Callback<void(GameState)>::Bind<&LevelLoader::OnGameStateChanged>(this));
    HomeLevelSelector::ClickedPlayButton.Unsubscribe(
        Callback<void(LevelData*)>::Bind<&LevelLoader::OnClickedPlayButton>(this));
    InGameRestartButton::Clicked.Unsubscribe(
        Callback<void()>::Bind<&LevelLoader::OnClickedInGameRestartButton>(this));
    EndGameRestartButton::Clicked.Unsubscribe(
        Callback<void()>::Bind<&LevelLoader::OnClickedEndGameRestartButton>(this));
    EndGameContinueButton::Clicked.Unsubscribe(
        Callback<void()>::Bind<&LevelLoader::OnClickedEndGameContinueButton>(this));
    LevelController::LevelCleared.Unsubscribe(
        Callback<void(LevelData*, LevelController*)>::Bind<&LevelLoader::OnLevelCleared>(this));
    LevelController::LevelFailed.Unsubscribe(
        Callback<void(LevelData*, LevelController*)>::Bind<&LevelLoader::OnLevelFailed>(this));
    UnlockLevelsButton::Clicked.Unsubscribe(
        Callback<void(bool)>::Bind<&LevelLoader::OnClickedUnlockLevels>(this));
}

int LevelLoader::PlayedIndex(const LevelData* levelData) const {
    if (levelData == nullptr || mainLevels == nullptr) return -1;
    // A level may be listed twice: the stored index says which of its places was played.
    const int last = LastLoadedLevelIndex();
    // In a list A, B, A with the last index at 2, the current level A yields 2, where GetIndex
    // would say 0. A level that is not the current one falls back to its first place.
    if (levelData == currentLevelData_ && mainLevels->GetLevelData(last) == levelData) return last;
    return GetIndex(levelData);
}

void LevelLoader::OnStart() {
    GameManager* manager = GameManager::Instance();
    // With another initial state, such as Home, nothing loads at launch and the play button starts
    // the first level.
    if (manager == nullptr || manager->InitialGameState() != GameState::InGame) return;
    if (mainLevels == nullptr) {
        engine::log::Error("Did not find an unlocked level in the level list.");
        return;
    }
    // Defaults to 0 when nothing is stored, so a first launch opens the first level.
    int index = LastLoadedLevelIndex();
    if (mainLevels->GetLevelData(index) == nullptr) {
        // The list shrank since (a level was refused) or the index came from elsewhere: resume
        // at the first unlocked level rather than at no level at all.
        index = -1;
        for (int i = 0; i < mainLevels->Count() && index < 0; ++i)
            if (mainLevels->GetLevelData(i)->Unlocked()) index = i;
        if (index < 0) {
            engine::log::Error("Did not find an unlocked level in the level list.");
            return;
        }
        engine::log::Warning("The level played last ({}) is not in the level list; loading level {}.",
                             LastLoadedLevelIndex(), index);
    }
    LoadLevel(mainLevels->GetLevelData(index), index);
}

// Stores the level's first place, or -1 when the main list lacks it; at the next launch that -1
// leads to the first unlocked level.
void LevelLoader::LoadLevel(LevelData* levelData) { LoadLevel(levelData, GetIndex(levelData)); }

void LevelLoader::LoadLevel(LevelData* levelData, int index) {
    if (levelData == nullptr) return;
    // A malformed layout throws here: nothing below runs and the previous level stays current.
    levelData->Initialize();
    // Comes before the event, so the random manager is initialized for this level before the
    // listeners build the board, items and recipes.
    if (RandomManager* random = RandomManager::Instance()) random->Initialize(*levelData);
    const int previousIndex = LastLoadedLevelIndex();
    // Written before the event so that listeners already read the new index; the old one is kept
    // for the rollback below.
    SetLastLoadedLevelIndex(index);
    try {
        if (!OnLoadLevelData.Empty()) OnLoadLevelData.Raise(levelData);
    } catch (...) {
        // A level that could not be started is not the level played last: the next launch
        // resumes the one before instead of failing on this one again.
        SetLastLoadedLevelIndex(previousIndex);
        // Only the index is rolled back here; the caller still receives the error.
        throw;
    }
    // Set last, so during the event, and after a failed load, it still names the earlier level.
    currentLevelData_ = levelData;
}

bool LevelLoader::TryLoadingLevel(const LevelDataContainer* container, int index) {
    LevelData* level = container != nullptr ? container->GetLevelData(index) : nullptr;
    if (level == nullptr) return false;
    // The stored index refers to the main list. For another container the level is looked up
    // there, since its position in that container would mean nothing at the next launch.
    LoadLevel(level, container == mainLevels ? index : GetIndex(level));
    return true;
}

LevelData* LevelLoader::GetFollowingLevelData(const LevelData* levelData) const {
    const int index = PlayedIndex(levelData);
    if (index < 0) return nullptr;
    // mainLevels cannot be null here, because PlayedIndex gives -1 without a list. After the last
    // level the lookup returns null.
    return mainLevels->GetLevelData(index + 1);
}

void LevelLoader::OnGameStateChanged(GameState state) {
    if (state != GameState::EndWin) return;
    const int index = PlayedIndex(currentLevelData_);
    if (index >= 0 && index + 1 <= mainLevels->GetLastIndex())
        mainLevels->GetLevelData(index + 1)->SetUnlocked(true);
    const int global = GlobalLevelIndex();
    // With a global index of 4, winning level 4 or level 7 makes it 5, while winning level 2 again
    // leaves it at 4. An index of -1 never advances it, as the stored value starts at 0.
    if (index >= global) SetGlobalLevelIndex(global + 1);
}

void LevelLoader::OnClickedPlayButton(LevelData* levelData) { LoadLevel(levelData); }

void LevelLoader::OnClickedInGameRestartButton() {
    // Passing PlayedIndex keeps the place of a level listed twice; the one-argument overload would
    // move the player back to its first place.
    if (currentLevelData_ != nullptr) LoadLevel(currentLevelData_, PlayedIndex(currentLevelData_));
}

void LevelLoader::OnClickedEndGameRestartButton() {
    if (currentLevelData_ != nullptr) LoadLevel(currentLevelData_, PlayedIndex(currentLevelData_));
}

void LevelLoader::OnClickedEndGameContinueButton() {
    if (currentLevelData_ == nullptr) {
        // Nothing has been loaded yet, so the stored progress picks the level. Past the end of the
        // list TryLoadingLevel returns false and nothing changes.
        TryLoadingLevel(mainLevels, GlobalLevelIndex());
    } else {
        TryLoadingLevel(mainLevels, PlayedIndex(currentLevelData_) + 1);
    }
}

namespace {
services::AnalyticsProperties BaseProperties(int index, const LevelData& levelData) {
    return {{"LEVEL_INDEX", index}, {"LEVEL_NAME", levelData.Name()}};
}
}  // namespace

void LevelLoader::OnLevelCleared(LevelData* levelData, LevelController*) {
    if (levelData == nullptr) return;
    // Done before the analytics check, so headless runs unlock levels too. OnGameStateChanged also
    // unlocks the next level on a win; the repeat writes the same value.
    if (LevelData* next = GetFollowingLevelData(levelData)) next->SetUnlocked(true);
    // Headless runs have no analytics: a level end then builds no report and allocates nothing.
    if (!services::Analytics::Listening()) return;
    const auto score = static_cast<float>(levelData->StarCount());
    const int index = PlayedIndex(levelData);
    // Index 3 and the name "Oak" give "3_Oak".
    const std::string levelName = fmt::format("{}_{}", index, levelData->Name());
    services::AnalyticsProperties properties = BaseProperties(index, *levelData);
    // Empty when nothing answers the query; the property is then still added, with an empty value.
    const std::optional<int> movesLeft = MoveCounter::GetMoves.Ask();
    properties.emplace_back("LEVEL_MOVES_LEFT", movesLeft ? services::AnalyticsValue(*movesLeft)
                                                          : services::AnalyticsValue());
    services::Analytics::LevelFinished(true, score, levelName, properties);
}

void LevelLoader::OnLevelFailed(LevelData* levelData, LevelController*) {
    if (levelData == nullptr || !services::Analytics::Listening()) return;
    const int index = PlayedIndex(levelData);
    const std::string levelName = fmt::format("{}_{}", index, levelData->Name());
    // A loss reports a score of 0 and only the base properties, without the moves left.
    services::Analytics::LevelFinished(false, 0.0f, levelName, BaseProperties(index, *levelData));
}

void LevelLoader::UnlockAllLevels(bool unlockLevel) {
    // With false this locks every listed level, the first included, which OnCreate unlocks again.
    // The event is raised even when there is no list.
    if (mainLevels != nullptr)
        for (LevelData* level : mainLevels->LevelDatas()) level->SetUnlocked(unlockLevel);
    if (!OnUnlockedAllLevels.Empty()) OnUnlockedAllLevels.Raise();
}

}  // namespace game
