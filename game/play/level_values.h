#pragma once

namespace game {

class ItemSetting;
class LevelData;

// The current level's values as the play components read them: through the spawning manager's
// level, with the asset defaults when no level is loaded.
const LevelData* CurrentLevel();
const ItemSetting* CurrentItemSetting();
int CurrentMinLink();
int CurrentSuperLinkSize();

}  // namespace game
