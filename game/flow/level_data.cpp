#include "game/flow/level_data.h"

#include "engine/prefs/prefs.h"
#include "engine/random/random.h"

#include <limits>

namespace game {

std::string LevelDataBase::UnlockedKey() const {
    return "ProgressionData_" + name + "_" + "_Unlocked";
}
std::string LevelDataBase::StarCountKey() const {
    return "ProgressionData_" + name + "_" + "_StarCount";
}

bool LevelDataBase::Unlocked() const { return engine::Prefs::GetInt(UnlockedKey(), 0) == 1; }
void LevelDataBase::SetUnlocked(bool value) { engine::Prefs::SetInt(UnlockedKey(), value ? 1 : 0); }
int LevelDataBase::StarCount() const { return engine::Prefs::GetInt(StarCountKey(), 0); }
void LevelDataBase::SetStarCount(int value) { engine::Prefs::SetInt(StarCountKey(), value); }

void LevelData::Initialize() {
    if (_map == nullptr) return;
    const TextAsset* text = _map->LevelLD();
    if (text == nullptr) return;
    LevelArray = ReadLayout(text->text, text->path.empty() ? text->name : text->path);
}

void LevelData::UpdateValues(const MapSetting* map, const Recipe* recipe, int nbMoves,
                             const std::vector<ItemType>& uselessItems) {
    RandomizeSeed();
    _map = map;
    _levelRecipe = recipe;
    _gameMoves = nbMoves;
    _uselessObj = std::vector<ItemType>(uselessItems.begin(), uselessItems.end());
}

void LevelData::RandomizeSeed() {
    // Draw in 64 bits: the half-open range spans the whole of int except its top value.
    const auto lo = static_cast<std::int64_t>(std::numeric_limits<int>::min());
    const auto span = static_cast<std::uint64_t>(std::numeric_limits<int>::max()) -
                      static_cast<std::uint64_t>(lo);  // 2^32 - 1 values
    const std::uint64_t draw =
        ((static_cast<std::uint64_t>(engine::Random::Generator().NextUInt32()) << 32) |
         engine::Random::Generator().NextUInt32()) % span;
    seed = static_cast<int>(lo + static_cast<std::int64_t>(draw));
}

}  // namespace game
