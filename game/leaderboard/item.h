#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace engine {
class GameObject;
class Image;
class TextLabel;
}  // namespace engine

namespace Brindlewick::FakeLeaderboard::Src {
struct PlayerInfo;
}

namespace Brindlewick::FakeLeaderboard::Src::UI {

class Counter;

// One row of the leaderboard pop-up: a flag, a name and a rank number. The player's row takes
// `playerColor` on its own background image, a smaller flag and a white name.
class Item : public engine::Component {
public:
    // Holds the row's visible content (flag, name, rank).
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::TextLabel> username;
    engine::Ref<Counter> placeCounter;
    engine::Rgba playerColor = engine::Rgba::White();

    void Initialize(const PlayerInfo& info, int rank);
    // A row that is not the player's keeps the player's colours if it had them.
    void SetPlayerInfo(const PlayerInfo& info);
    void SetRank(int rank);
    void SetIconColor(const engine::Rgba& color);
    void HideContent();
    void ShowContent();
};

}  // namespace Brindlewick::FakeLeaderboard::Src::UI
