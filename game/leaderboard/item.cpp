/*
 * Fills one row's widgets from a PlayerInfo and a rank, and can recolour its flag or hide its
 * content. Each widget is looked up through its reference on use, and one that is missing is
 * skipped while the rest are still set.
 */
#include "game/leaderboard/item.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/leaderboard/counter.h"
#include "game/leaderboard/player_info.h"

namespace Brindlewick::FakeLeaderboard::Src::UI {

void Item::Initialize(const PlayerInfo& info, int rank) {
    SetPlayerInfo(info);
    SetRank(rank);
}

void Item::SetPlayerInfo(const PlayerInfo& info) {
    if (engine::Image* flag = icon.Get()) {
        flag->sprite = info.Country;
        // Back to full size on every fill, since the row may still have the half-size flag of an
        // earlier fill for the player.
        flag->GetTransform().SetLocalScale(engine::Vec3(1.0f));
    }
    if (engine::TextLabel* name = username.Get()) name->text = info.Username;
    if (!info.IsPlayer) return;
    if (engine::Image* background = GetComponent<engine::Image>()) background->color = playerColor;
    if (engine::Image* flag = icon.Get()) flag->GetTransform().SetLocalScale(engine::Vec3(0.5f));
    if (engine::TextLabel* name = username.Get()) name->color = engine::Rgba::White();
}

void Item::SetRank(int rank) {
    if (Counter* counter = placeCounter.Get()) counter->SetCountQuiet(rank);
}

void Item::SetIconColor(const engine::Rgba& color) {
    if (engine::Image* flag = icon.Get()) flag->color = color;
}

void Item::HideContent() {
    if (engine::GameObject* o = content.Get()) o->SetActive(false);
}

void Item::ShowContent() {
    if (engine::GameObject* o = content.Get()) o->SetActive(true);
}

}  // namespace Brindlewick::FakeLeaderboard::Src::UI
