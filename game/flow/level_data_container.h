#pragma once

#include "game/flow/asset.h"
#include "game/flow/level_data.h"

#include <span>
#include <vector>

namespace game {

// An ordered list of levels; a level's position is its index.
class LevelDataContainer : public Asset {
public:
    int Count() const { return static_cast<int>(levels.size()); }
    std::span<LevelData* const> LevelDatas() const { return levels; }
    // Null when the index is below 0 or not below Count.
    LevelData* GetLevelData(int index) const {
        return (index >= 0 && index < Count()) ? levels[static_cast<std::size_t>(index)] : nullptr;
    }
    // First position of the level, -1 when it is not in the list.
    int GetIndex(const LevelData* levelData) const {
        if (levelData == nullptr) return -1;
        for (int i = 0; i < Count(); ++i)
            if (levels[static_cast<std::size_t>(i)] == levelData) return i;
        return -1;
    }
    int GetLastIndex() const { return Count() - 1; }
    int GetLastUnlockedIndex() const {
        for (int i = Count() - 1; i >= 0; --i)
            if (levels[static_cast<std::size_t>(i)]->Unlocked()) return i;
        return -1;
    }

    std::vector<LevelData*> levels;
};

}  // namespace game
