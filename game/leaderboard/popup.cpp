/*
 * Fills the board's rows around the player's new rank and animates the change. Show sets up the
 * rows, then chains two timed values: ResizePopup scales the body in, and its completion starts
 * the header count and ScrollRank, whose completion swaps the floating row for the real one. Both
 * run through TwAnimation with this component as owner, so they have to follow one another and
 * cannot overlap.
 */
#include "game/leaderboard/popup.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"
#include "game/leaderboard/counter.h"
#include "game/leaderboard/item.h"
#include "game/leaderboard/leader_board_data.h"
#include "game/leaderboard/leaderboard.h"
#include "game/leaderboard/tw_animation.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace Brindlewick::FakeLeaderboard::Src::UI {

namespace {
// A rank shown on a row; ranks near the ends of int must not wrap around.
int RowRank(int newRank, int playerRow, int row) {
    // Counts outward from the player's row, in 64 bits: new rank 10 on row 2 gives rows 0 to 3 the
    // ranks 8, 9, 10 and 11.
    const std::int64_t rank = std::int64_t{newRank} - playerRow + row;
    return static_cast<int>(std::clamp<std::int64_t>(rank, INT_MIN, INT_MAX));
}
}  // namespace

int Popup::PlayerRow(bool isUp, int newRank, int rows) {
    // Rank 1 sits on row 0, rank 2 on row 1 and later ranks on row 2, so the rows above do not
    // count below 1.
    if (isUp) return std::clamp(newRank - 1, 0, 2);
    // Third from the end, so row 7 of 10.
    return rows - 3;
}

void Popup::SetScrollEnabled(bool enabled) {
    if (engine::ScrollView* view = scrollView.Get()) view->SetEnabled(enabled);
}

void Popup::SetBodyScale(const engine::Vec3& scale) {
    if (engine::GameObject* body = popup.Get()) body->GetTransform().SetLocalScale(scale);
}

engine::Vec3 Popup::BodyScale() const {
    const engine::GameObject* body = popup.Get();
    return body != nullptr ? body->GetTransform().LocalScale() : engine::Vec3(0.0f);
}

void Popup::Reset() {
    Object().SetActive(true);
    SetBodyScale(engine::Vec3(0.0f));
    SetScrollEnabled(false);
    if (engine::RectTransform* content = contentRect.Get())
        content->SetAnchoredPosition({0.0f, 0.0f});
}

void Popup::Show(int oldRankPosition, int newRankPosition, Completion onComplete) {
    const int rows = static_cast<int>(allLeaders.size());
    // PlayerRow's results are valid indices only from kMinRows rows up. This return and the next
    // do not run onComplete.
    if (data == nullptr || rows < kMinRows) {
        engine::log::Error("Leaderboard pop-up {} needs its data and at least {} rows (it has {})",
                           Object().Name(), kMinRows, rows);
        return;
    }
    Leaderboard* leaderboard = Leaderboard::Instance();
    if (leaderboard == nullptr) {
        engine::log::Error("Leaderboard pop-up {} has no Leaderboard to fill its rows",
                           Object().Name());
        return;
    }
    const int oldRank = oldRankPosition;
    const int newRank = newRankPosition;
    // An unchanged rank counts as up, so a plain visit takes the rank-up sprite and colour.
    const bool isUp = newRank <= oldRank;
    const bool worse = oldRank < newRank;
    const engine::Sprite& icon = worse ? data->RankDownSprite() : data->RankUpSprite();
    const engine::Rgba& color = worse ? data->RankDownColor() : data->RankUpColor();
    if (engine::TextLabel* label = title.Get()) label->text = data->PopupTitle();

    PlayerInfo player;
    player.Country = icon;
    player.Username = data->PlayerName();
    player.IsPlayer = true;

    const int k = PlayerRow(isUp, newRank, rows);
    // Row k gets a simulated player like the others and is overwritten below.
    for (int j = 0; j < rows; ++j) {
        Item* row = allLeaders[static_cast<std::size_t>(j)].Get();
        if (row == nullptr) continue;
        row->SetPlayerInfo(leaderboard->CreatePlayerInfo());
        row->SetRank(RowRank(newRank, k, j));
    }
    // A Ref rather than a pointer, since finish uses it after the animations, when the row may be
    // gone.
    engine::Ref<Item> target = allLeaders[static_cast<std::size_t>(k)];

    if (engine::GameObject* container = playerItemContainer.Get()) container->SetActive(true);
    if (Item* floating = playerItem.Get()) {
        floating->Initialize(player, oldRank);
        floating->SetIconColor(color);
    }
    if (Item* row = target.Get()) {
        row->Initialize(player, newRank);
        row->SetIconColor(color);
        // Hidden so that the player is not on the board twice while the floating row shows; finish
        // brings it back.
        row->HideContent();
    }
    if (Counter* counter = playerRankCounter.Get())
        counter->SetDuration(data->RankCounterAnimationDuration());

    Completion finish = [this, target, onComplete = std::move(onComplete)] {
        if (engine::GameObject* container = playerItemContainer.Get()) container->SetActive(false);
        if (Item* row = target.Get()) row->ShowContent();
        if (onComplete) onComplete();
    };
    if (data->PopupShowAnimationDuration() <= 0.0f) {
        SetBodyScale(engine::Vec3(1.0f));
        if (Counter* counter = playerRankCounter.Get()) counter->SetCount(newRank);
        SetScrollEnabled(true);
        ScrollRank(isUp, std::move(finish));
        return;
    }
    SetBodyScale(engine::Vec3(0.0f));
    SetScrollEnabled(false);
    // The lambda is mutable so that finish can be moved on into ScrollRank. That starts a new
    // animation from this one's completion, and TwAnimation's token keeps the old one from
    // dropping the new entry.
    ResizePopup(BodyScale(), engine::Vec3(1.0f), data->PopupShowAnimationDuration(),
                [this, isUp, newRank, finish = std::move(finish)]() mutable {
                    SetScrollEnabled(true);
                    if (Counter* counter = playerRankCounter.Get()) counter->SetCount(newRank);
                    ScrollRank(isUp, std::move(finish));
                });
}

// The end value goes with PlayerRow: 1 when the player is in the first three rows, 0 when third
// from the end. A duration of 0 waits a frame and then jumps to it.
void Popup::ScrollRank(bool isUp, Completion onComplete) {
    Tween::TwAnimation::Value(
        *this, 0.5f, isUp ? 1.0f : 0.0f,
        [this](float v) {
            if (engine::ScrollView* view = scrollView.Get()) view->SetVerticalNormalizedPosition(v);
        },
        data != nullptr ? data->RankCounterAnimationDuration() : 0.0f, 0.0f, std::move(onComplete));
}

void Popup::ResizePopup(engine::Vec3 start, engine::Vec3 end, float duration,
                        Completion onComplete) {
    Tween::TwAnimation::Value(
        *this, 0.0f, 1.0f,
        [this, start, end](float v) {
            // From scale 0.4 to 0, a v of 0.5 gives 0.2.
            SetBodyScale(start + (end - start) * std::clamp(v, 0.0f, 1.0f));
        },
        duration, 0.0f, std::move(onComplete));
}

void Popup::Hide(Completion onComplete) {
    if (!Object().ActiveSelf()) return;
    const float duration = data != nullptr ? data->PopupHideAnimationDuration() : 0.0f;
    if (duration > 0.0f) {
        // Starts at the present scale, so hiding during the appear animation shrinks from where it
        // had got to.
        ResizePopup(BodyScale(), engine::Vec3(0.0f), duration,
                    [this, onComplete = std::move(onComplete)] {
                        Object().SetActive(false);
                        if (onComplete) onComplete();
                    });
        return;
    }
    Object().SetActive(false);
    if (onComplete) onComplete();
}

}  // namespace Brindlewick::FakeLeaderboard::Src::UI
