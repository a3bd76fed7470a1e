#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

#include <functional>
#include <vector>

namespace engine {
class GameObject;
class RectTransform;
class ScrollView;
class TextLabel;
}  // namespace engine

namespace Brindlewick::FakeLeaderboard::Src {
class LeaderBoardData;
}

namespace Brindlewick::FakeLeaderboard::Src::UI {

class Counter;
class Item;

// The leaderboard pop-up: the board around the player's rank and the animation of a rank change.
// It scales in, the player's old row floats over the list while the list scrolls and the header
// counts to the new rank, and the player's row then settles into its new place. Driven only by
// Leaderboard (Reset, Show, Hide). Appear, scroll and hide are animations of the pop-up itself,
// so each one stops the one before.
class Popup : public engine::Component {
public:
    using Completion = std::function<void()>;

    // Needs at least three rows in `allLeaders`.
    static constexpr int kMinRows = 3;

    Src::LeaderBoardData* data = nullptr;
    engine::Ref<engine::TextLabel> title;
    engine::Ref<Counter> playerRankCounter;
    // The floating row: the player at the old rank while the list moves.
    engine::Ref<Item> playerItem;
    // Active only during the animation.
    engine::Ref<engine::GameObject> playerItemContainer;
    // The board's rows, from the top of the list down.
    std::vector<engine::Ref<Item>> allLeaders;
    // The body, whose scale is animated.
    engine::Ref<engine::GameObject> popup;
    engine::Ref<engine::ScrollView> scrollView;
    engine::Ref<engine::RectTransform> contentRect;

    // Active, the body at scale 0, the list still and at its start.
    void Reset();
    void Show(int oldRankPosition, int newRankPosition, Completion onComplete = {});
    // Does nothing (and does not complete) while the pop-up's object is inactive.
    void Hide(Completion onComplete = {});

    // The row of the list that shows the player for a move to `newRank` (isUp: not worse),
    // among `rows` rows.
    static int PlayerRow(bool isUp, int newRank, int rows);

private:
    void ScrollRank(bool isUp, Completion onComplete);
    void ResizePopup(engine::Vec3 start, engine::Vec3 end, float duration, Completion onComplete);
    void SetScrollEnabled(bool enabled);
    void SetBodyScale(const engine::Vec3& scale);
    engine::Vec3 BodyScale() const;
};

}  // namespace Brindlewick::FakeLeaderboard::Src::UI
