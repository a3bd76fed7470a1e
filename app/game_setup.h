#pragma once

#include "game/content/asset_database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace game {
class BlockSetting;
}

namespace app {

// The assets a playing command (autoplay, play, screenshot) plays: loaded from `dir` (the
// default folder when none is given), with their errors on stderr. Answers the belt settings of the
// first level, or null after printing why the folder cannot be played.
game::BlockSetting* LoadPlayableAssets(const std::optional<std::string>& dir,
                                       game::content::AssetDatabase& assets);

// The process-wide services a playing run uses: the preferences file, the analytics file and
// the desktop reminders, and the seed of the global generator. Handed back however the run ends
// (an exception included), with the preferences flushed, so that no sink points into a
// finished run. The caller sets the log sink; it is cleared here too.
class PlayerServices {
public:
    PlayerServices(const std::optional<std::string>& prefs,
                   const std::optional<std::string>& analytics,
                   const std::optional<std::uint64_t>& seed);
    ~PlayerServices();
    PlayerServices(const PlayerServices&) = delete;
    PlayerServices& operator=(const PlayerServices&) = delete;
};

}  // namespace app
