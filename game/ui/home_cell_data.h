#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/ref.h"

#include <string>

namespace game {

class LevelData;

// One row of the level list: a level, its place in the level list and its place in the list as
// shown (the last level first). The cell view showing the row listens to SelectedChanged.
class HomeCellData : public engine::Tracked {
public:
    HomeCellData(LevelData* levelData, int levelIndex, int dataIndex);

    LevelData* const levelData;
    const int LevelIndex;
    const int DataIndex;
    engine::Event<HomeCellData, bool> SelectedChanged;

    bool Selected() const { return _selected; }
    // Writing the value it has does nothing; a new value is stored, then announced.
    void SetSelected(bool selected);

    // The stored progress of the level (unlocked only when exactly 1; stars 0 when none). The
    // keys are made once, so that scrolling the list reads them without allocating.
    bool Unlocked() const;
    int StarCount() const;

private:
    bool _selected = false;
    std::string unlockedKey_;
    std::string starCountKey_;
};

}  // namespace game
