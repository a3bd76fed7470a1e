#include "game/ui/home_cell_data.h"

#include "engine/prefs/prefs.h"
#include "game/flow/level_data.h"

namespace game {

namespace {
void Ignore(bool) {}
}  // namespace

HomeCellData::HomeCellData(LevelData* levelData, int levelIndex, int dataIndex)
    : levelData(levelData),
      LevelIndex(levelIndex),
      DataIndex(dataIndex),
      unlockedKey_(levelData != nullptr ? levelData->UnlockedKey() : std::string()),
      starCountKey_(levelData != nullptr ? levelData->StarCountKey() : std::string()) {
    // Room for the one view that shows the row, made now: scrolling a row into view for the
    // first time then allocates nothing.
    const auto placeholder = engine::Callback<void(bool)>::Free<&Ignore>();
    SelectedChanged.Add(placeholder);
    SelectedChanged.Remove(placeholder);
}

void HomeCellData::SetSelected(bool selected) {
    if (selected == _selected) return;
    _selected = selected;
    if (!SelectedChanged.Empty()) SelectedChanged.Raise(selected);
}

bool HomeCellData::Unlocked() const {
    return levelData != nullptr && engine::Prefs::GetInt(unlockedKey_, 0) == 1;
}

int HomeCellData::StarCount() const {
    return levelData != nullptr ? engine::Prefs::GetInt(starCountKey_, 0) : 0;
}

}  // namespace game
