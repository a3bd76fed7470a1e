#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

#include <vector>

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace game {

// The level's move budget on screen: set per level, spent one per link, warning colours at 6
// and 3 moves left, and the end of the level at 0.
class MoveCounter : public engine::Component {
public:
    static inline engine::Hook<int> SetMoves;
    // Moves left; unset when no counter is active.
    static inline engine::QueryHook<int> GetMoves;
    static inline engine::Hook<> Move;

    engine::Ref<engine::TextLabel> moveText;
    // 0 normal, 1 warning (6 or fewer moves left), 2 danger (3 or fewer).
    std::vector<engine::Rgba> colors{engine::Rgba::White(), engine::Rgba(1.0f, 0.75f, 0.2f),
                                     engine::Rgba(0.9f, 0.2f, 0.2f)};
    // Optional: without it no colour changes.
    engine::Ref<engine::Image> imgBackCount;
    int movesCount = 0;
    engine::Tween bounce;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnSetMoves(int moves);
    int OnGetMoves() { return movesCount; }
    void OnMove();
    void ShowCount();
    void SetBackColor(std::size_t index);

    engine::Subscriptions subscriptions_;
};

}  // namespace game
