#pragma once

#include "game/board/item_type.h"
#include "game/flow/asset.h"
#include "game/flow/block_setting.h"
#include "game/flow/level_grid.h"
#include "game/flow/map_setting.h"
#include "game/flow/recipe.h"

#include <string>
#include <vector>

namespace engine {
struct Template;
}

namespace game {

class ItemSetting;

// Base of every level: a seed and two pieces of progress kept in stored preferences under
// "ProgressionData_" + name + "_" + "_Unlocked" / "_StarCount".
class LevelDataBase : public Asset {
public:
    int Seed() const { return seed; }
    void SetSeed(int value) { seed = value; }

    // True only when the stored value is exactly 1.
    bool Unlocked() const;
    void SetUnlocked(bool value);
    int StarCount() const;
    void SetStarCount(int value);

    // Worked out again only when the name changed: progress is read and stored at every level
    // end.
    const std::string& UnlockedKey() const;
    const std::string& StarCountKey() const;

protected:
    int seed = 0;

private:
    void RefreshKeys() const;
    mutable std::string keysName_;
    mutable std::string unlockedKey_;
    mutable std::string starCountKey_;
    mutable bool keysMade_ = false;
};

class LevelData : public LevelDataBase {
public:
    int MaxEntityUp() const { return _maxEntityUp; }
    const ItemSetting* GetItemSetting() const { return _itemSetting; }
    float TankSpacing() const { return _tankSpacing; }
    // The shared belt settings; writable because their Acceleration is the belt throttle.
    BlockSetting* GetBlockSetting() const { return _blockSetting; }
    void SetBlockSetting(BlockSetting* setting) { _blockSetting = setting; }
    float BlockSpacing() const { return _blockSpacing; }
    const engine::Template* UIFtue() const { return _uiftue; }
    const MapSetting* Map() const { return _map; }
    const Recipe* LevelRecipe() const { return _levelRecipe; }
    const std::vector<ItemType>& UselessObj() const { return _uselessObj; }
    int GameMoves() const { return _gameMoves; }
    int MinLink() const { return _minLink; }
    float ConveyorSpeed() const { return _conveyorSpeed; }

    // Reads the map's layout text into LevelArray (every time the level is loaded); with no
    // layout text the grid is left as it was. Throws LayoutError for a malformed text.
    void Initialize();

    // Authoring: a new seed and new map, recipe, moves and useless kinds.
    void UpdateValues(const MapSetting* map, const Recipe* recipe, int nbMoves,
                      const std::vector<ItemType>& uselessItems);
    // Authoring: a seed drawn by the global generator in [-2147483648, 2147483647).
    void RandomizeSeed();

    // The size of the layout read by Initialize: the board's size.
    int Width() const { return LevelArray.Width(); }
    int Height() const { return LevelArray.Height(); }

    // Run-time layout, filled by Initialize.
    LevelGrid LevelArray;

    // Item Settings
    int _maxEntityUp = 100;
    const ItemSetting* _itemSetting = nullptr;
    std::string _itemSettingName;  // the item settings asset it names, resolved by the scene
    // Tank Setting
    float _tankSpacing = 0.0f;
    // Block Setting
    BlockSetting* _blockSetting = nullptr;
    float _blockSpacing = 0.0f;
    // Level Settings
    const engine::Template* _uiftue = nullptr;
    std::string _uiftueName;  // the tutorial overlay template it names, resolved by the scene
    const MapSetting* _map = nullptr;
    const Recipe* _levelRecipe = nullptr;
    std::vector<ItemType> _uselessObj;
    int _gameMoves = 30;
    int _minLink = 2;
    // Conveyor Settings
    float _conveyorSpeed = 1.4f;
};

// A level for the grid template: the template's size comes from these fields, not from the
// layout. They hide, never replace, the layout's size: through a LevelData the board and
// check-levels still see the layout's Width and Height.
class LevelDataGrid : public LevelData {
public:
    int Width() const { return width; }
    int Height() const { return height; }
    int width = 5;
    int height = 5;
};

}  // namespace game
