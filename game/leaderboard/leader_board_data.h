#pragma once

#include "engine/math/math.h"
#include "engine/ui/sprite.h"
#include "game/leaderboard/player_info.h"

#include <string>
#include <vector>

namespace Brindlewick::FakeLeaderboard::Src {

// The leaderboard's configuration (docs/assets.md, leaderboard/). Every value comes from the
// asset; a default-made one holds nothing. The page sets the rank-count duration before each
// visit, and the pop-up reads it from here, so the page, the leaderboard and the pop-up share one.
class LeaderBoardData {
public:
    std::string playerName;
    // Names of the simulated players, one per line; split on first need.
    std::string usernamesText;
    std::vector<engine::Sprite> countries;
    std::string popupTitle;
    engine::Sprite rankUpSprite;
    engine::Rgba rankUpColor = engine::Rgba::Clear();
    engine::Sprite rankDownSprite;
    engine::Rgba rankDownColor = engine::Rgba::Clear();
    float rankCounterAnimationDuration = 0.0f;
    float popupAppearDuration = 0.0f;
    float popupDisappearDuration = 0.0f;
    // First rank in [min, max), one climb in [min, max); the lower bound when both are equal.
    int minInitialRankPosition = 0;
    int maxInitialRankPosition = 0;
    int minRankDecrement = 0;
    int maxRankDecrement = 0;

    const std::string& PlayerName() const { return playerName; }
    const std::string& PopupTitle() const { return popupTitle; }
    const engine::Sprite& RankUpSprite() const { return rankUpSprite; }
    const engine::Rgba& RankUpColor() const { return rankUpColor; }
    const engine::Sprite& RankDownSprite() const { return rankDownSprite; }
    const engine::Rgba& RankDownColor() const { return rankDownColor; }
    float RankCounterAnimationDuration() const { return rankCounterAnimationDuration; }
    void SetRankCounterAnimationDuration(float seconds) { rankCounterAnimationDuration = seconds; }
    float PopupShowAnimationDuration() const { return popupAppearDuration; }
    float PopupHideAnimationDuration() const { return popupDisappearDuration; }
    int MinInitialRank() const { return minInitialRankPosition; }
    int MaxInitialRank() const { return maxInitialRankPosition; }
    int MinRankStep() const { return minRankDecrement; }
    int MaxRankStep() const { return maxRankDecrement; }

    // A simulated player: a random name and a random flag. Needs at least one flag; throws
    // std::runtime_error without one (the loader refuses such an asset).
    PlayerInfo CreatePlayerInfo();
    // Splits usernamesText at every line feed, nothing else trimmed: an empty line is an empty
    // name.
    void InitializeUsernames();
    const std::vector<std::string>& Usernames() const { return _usernames; }

private:
    std::vector<std::string> _usernames;
};

}  // namespace Brindlewick::FakeLeaderboard::Src
