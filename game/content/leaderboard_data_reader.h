#pragma once

#include "game/content/table_reader.h"
#include "game/leaderboard/leader_board_data.h"

#include <memory>

namespace game::content {

// The leaderboard's configuration (leaderboard/*.toml, docs/assets.md). Every field is required.
// Null when the file has any problem; the problems are left in `reader`.
std::unique_ptr<Brindlewick::FakeLeaderboard::Src::LeaderBoardData> ReadLeaderBoardData(
    TableReader& reader);

}  // namespace game::content
