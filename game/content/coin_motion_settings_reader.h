#pragma once

#include "game/content/table_reader.h"
#include "game/play/flying_obj_spawn_tween_settings.h"

#include <memory>

namespace game::content {

// Reads settings/coin_motion_settings.toml (docs/assets.md, "Coin motion settings"): a table
// [regularMatch] and a table [endWinMatch]. Records every problem in `reader`; null when there
// was any, and then the scene keeps the built-in defaults.
std::unique_ptr<CoinMotionSettings> ReadCoinMotionSettings(TableReader& reader);

}  // namespace game::content
