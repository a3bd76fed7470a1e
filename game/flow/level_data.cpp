/*
 * Keeps a level's progress in stored preferences under keys made from its name, and fills its grid
 * from the map's layout text. The keys are cached and made again on the first use after a rename.
 */
#include "game/flow/level_data.h"

#include "engine/prefs/prefs.h"
#include "engine/random/random.h"

#include <limits>

namespace game {

void LevelDataBase::RefreshKeys() const {
    // The flag is needed beside the name: an unnamed level would match the empty keysName_ and get
    // empty keys.
    if (keysMade_ && keysName_ == name) return;
    keysMade_ = true;
    keysName_ = name;
    // A level named "Oak" gets "ProgressionData_Oak__Unlocked", with two underscores. Changing the
    // format would orphan progress already stored.
    unlockedKey_ = "ProgressionData_" + name + "_" + "_Unlocked";
    starCountKey_ = "ProgressionData_" + name + "_" + "_StarCount";
}
const std::string& LevelDataBase::UnlockedKey() const {
    RefreshKeys();
    return unlockedKey_;
}
const std::string& LevelDataBase::StarCountKey() const {
    RefreshKeys();
    return starCountKey_;
}

bool LevelDataBase::Unlocked() const { return engine::Prefs::GetInt(UnlockedKey(), 0) == 1; }
void LevelDataBase::SetUnlocked(bool value) { engine::Prefs::SetInt(UnlockedKey(), value ? 1 : 0); }
int LevelDataBase::StarCount() const { return engine::Prefs::GetInt(StarCountKey(), 0); }
void LevelDataBase::SetStarCount(int value) { engine::Prefs::SetInt(StarCountKey(), value); }

void LevelData::Initialize() {
    if (_map == nullptr) return;
    const TextAsset* text = _map->LevelLD();
    if (text == nullptr) return;
    // If ReadLayout throws, the assignment does not happen and the former grid stays.
    LevelArray = ReadLayout(text->text, text->path.empty() ? text->name : text->path);
}

void LevelData::UpdateValues(const MapSetting* map, const Recipe* recipe, int nbMoves,
                             const std::vector<ItemType>& uselessItems) {
    RandomizeSeed();
    // LevelArray keeps the former map's layout until Initialize runs.
    _map = map;
    _levelRecipe = recipe;
    _gameMoves = nbMoves;
    _uselessObj = std::vector<ItemType>(uselessItems.begin(), uselessItems.end());
}

void LevelData::RandomizeSeed() {
    seed = engine::Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

}  // namespace game
