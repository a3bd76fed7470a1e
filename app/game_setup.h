#pragma once

#include "game/content/asset_database.h"

#include <optional>
#include <string>

namespace game {
class BlockSetting;
}

namespace app {

// The assets a playing command (autoplay, play, screenshot) plays: loaded from `dir` (the default folder when empty), with
// their errors on stderr. Answers the belt settings of the first level, or null after printing
// why the folder cannot be played.
game::BlockSetting* LoadPlayableAssets(const std::optional<std::string>& dir,
                                       game::content::AssetDatabase& assets);

}  // namespace app
