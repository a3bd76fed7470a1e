#include "display/display_fixture.h"

#include "engine/input/input_system.h"
#include "engine/prefs/prefs.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/board/item_setting.h"
#include "game/board/spawning_manager.h"
#include "game/ui/ftue_base.h"
#include "game/ui/ftue_container.h"
#include "game/play/player_controller.h"

#include <algorithm>

namespace display {
namespace {

// The shipped levels, drawn as a player sees them.
class PickingTest : public DisplayFixture, public ::testing::WithParamInterface<int> {
protected:
    void LaunchShipped(int level) {
        const auto errors = shipped.LoadAll(BELT_TEST_ASSETS_DIR);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        shippedContent = std::make_unique<game::scene::GameContent>(
            shipped.MainLevels().GetLevelData(0)->GetBlockSetting());
        engine::Prefs::SetInt("LastLoadedLevelIndex", level);
        game = std::make_unique<game::scene::GameScene>(shipped, *shippedContent);
        game->Start();
        view = std::make_unique<app::GameView>(*game, shippedContent->Ingredients());
        target = std::make_unique<engine::OffscreenTarget>(kWidth, kHeight);
    }
    // The ingredient kind whose colour is nearest to `c`.
    game::ItemType NearestKind(const engine::Rgba& c) const {
        game::ItemType best = game::ItemType::None;
        float bestDistance = 1e9f;
        for (int t = 1; t < game::kItemTypeCount; ++t) {
            const auto kind = static_cast<game::ItemType>(t);
            const float d = ColorDistance(c, shippedContent->Ingredients().ColorOf(kind));
            if (d < bestDistance) {
                bestDistance = d;
                best = kind;
            }
        }
        return bestDistance < 0.02f ? best : game::ItemType::None;
    }
    // Touchable, not under a widget, and not crowded by another ingredient (where carriers bunch
    // up at a bin neither the eye nor a finger can tell them apart).
    std::vector<game::Item*> Pickable() {
        std::vector<game::Item*> out;
        const auto all = Touchable();
        // Crowding counts every ingredient a ray can meet, also one still riding up from its
        // spawner, which Touchable() leaves out.
        std::vector<game::Item*> reachable;
        for (const auto& ref : game::SpawningManager::Instance()->GetItemList()) {
            game::Item* other = ref.Get();
            if (other != nullptr && other->Object().ActiveInHierarchy() &&
                other->Object().Layer() == engine::layers::Item)
                reachable.push_back(other);
        }
        const auto* ui = Scene().GetSystem<engine::UiSystem>();
        for (game::Item* item : all) {
            bool crowded = false;
            for (game::Item* other : reachable)
                if (other != item && glm::distance(other->GetTransform().Position(),
                                                   item->GetTransform().Position()) < 0.6f)
                    crowded = true;
            const engine::Vec2 p = ScreenOf(*item);
            const bool onScreen = p.x > 0 && p.y > 0 && p.x < Interface().x && p.y < Interface().y;
            if (!crowded && onScreen && !ui->IsOverWidget(p)) out.push_back(item);
        }
        return out;
    }

    game::content::AssetDatabase shipped;
    std::unique_ptr<game::scene::GameContent> shippedContent;
};

TEST_P(PickingTest, TheIngredientDrawnUnderAPointIsTheOneAFingerThereLinks) {
    LaunchShipped(GetParam());
    Scene().Advance(3.0f);
    // The first level's tutorial overlay covers the board until a tap closes it.
    if (game::FtueBase* overlay = game->Tutorials().CurrentOverlay();
        overlay != nullptr && overlay->IsOpen()) {
        Finger().Tap(0, overlay->tapArea->GetComponent<engine::RectTransform>()->ScreenRect().Center());
        Scene().Advance(1.0f);
    }
    std::size_t checked = 0;
    // Ingredients move between frames: every one is drawn, read and touched in the same frame.
    for (int round = 0; round < 3 && checked < 12; ++round) {
        const auto items = Pickable();
        for (game::Item* item : items) {
            if (!item->Object().ActiveInHierarchy()) continue;
            // Frames have passed since the list was made: the belts may have brought another
            // ingredient next to this one.
            const auto now = Pickable();
            if (std::find(now.begin(), now.end(), item) == now.end()) continue;
            const engine::Vec2 p = ScreenOf(*item);
            const Picture picture = Draw(/*flat=*/true);
            EXPECT_EQ(NearestKind(picture.AtInterface(p, Interface())), item->itemType)
                << game::ItemTypeName(item->itemType) << " at " << engine::ToString(p);
            Finger().Press(0, p);
            Frames(1);
            const auto& linked = game->Player().linkedItems;
            EXPECT_TRUE(std::find(linked.begin(), linked.end(), item) != linked.end())
                << "a finger at the drawn " << game::ItemTypeName(item->itemType)
                << " does not link it";
            Finger().Release(0);
            Frames(2);
            ++checked;
        }
        Scene().Advance(1.0f);
    }
    EXPECT_GE(checked, 4u) << "too few ingredients were on the board to check";
}

// The first level, and the largest shipped one.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, PickingTest, ::testing::Values(0, 8));

}  // namespace
}  // namespace display
