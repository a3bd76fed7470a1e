/*
 * Follows the chain from spawning manager to level to item setting, giving null as soon as a link
 * is missing.
 */
#include "game/play/level_values.h"

#include "game/board/item_setting.h"
#include "game/board/spawning_manager.h"
#include "game/flow/level_data.h"

namespace game {

const LevelData* CurrentLevel() {
    const SpawningManager* spawning = SpawningManager::Instance();
    return spawning != nullptr ? spawning->levelData : nullptr;
}

const ItemSetting* CurrentItemSetting() {
    const LevelData* level = CurrentLevel();
    return level != nullptr ? level->GetItemSetting() : nullptr;
}

// Falls back on a default-constructed level, so callers always get a number.
int CurrentMinLink() {
    const LevelData* level = CurrentLevel();
    return level != nullptr ? level->MinLink() : LevelData{}.MinLink();
}

// The default also applies when a level is loaded but has no item setting.
int CurrentSuperLinkSize() {
    const ItemSetting* setting = CurrentItemSetting();
    return setting != nullptr ? setting->BonusCoinTriggerSize() : ItemSetting{}.BonusCoinTriggerSize();
}

}  // namespace game
