/*
 * Draws the random flag and name of a simulated player, splitting the name text into a list first
 * if that list is still empty.
 */
#include "game/leaderboard/leader_board_data.h"

#include "engine/random/random.h"

#include <stdexcept>

namespace Brindlewick::FakeLeaderboard::Src {

PlayerInfo LeaderBoardData::CreatePlayerInfo() {
    if (_usernames.empty()) InitializeUsernames();
    if (countries.empty())
        throw std::runtime_error("leaderboard data has no flags (countries) for its rows");
    PlayerInfo info;
    // The split leaves at least one entry even for empty text, so there is a name to pick.
    info.Username = _usernames[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(_usernames.size())))];
    info.Country = countries[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(countries.size())))];
    info.IsPlayer = false;
    return info;
}

void LeaderBoardData::InitializeUsernames() {
    _usernames.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = usernamesText.find('\n', start);
        if (end == std::string::npos) {
            // Text after the last line feed is a name too: "A\nB\n" gives A, B and an empty one.
            _usernames.push_back(usernamesText.substr(start));
            return;
        }
        _usernames.push_back(usernamesText.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace Brindlewick::FakeLeaderboard::Src
