/*
 * Checks that one call sets a canvas group's opacity, interaction and raycast blocking together,
 * in both directions.
 */
#include "game/utilities/ui.h"

#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(UI, SetValueSwitchesTheWholeGroup) {
    engine::Scene scene;
    auto& group = scene.CreateObject("panel").AddComponent<engine::CanvasGroup>();
    group.alpha = 0.3f;
    UI::SetValue(group, false);
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_FALSE(group.interactable);
    EXPECT_FALSE(group.blocksRaycasts);
    // Moves alpha off its target again, so the 1.0 below must come from the call.
    group.alpha = 0.3f;
    UI::SetValue(group, true);
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_TRUE(group.interactable);
    EXPECT_TRUE(group.blocksRaycasts);
}

}  // namespace
}  // namespace game
