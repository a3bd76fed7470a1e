/*
 * Checks AdsHandController against a scripted pointer. SetUp builds an overlay with a hand under
 * it and fills the controller's references before scene.Start(). The tests then press, move or
 * release and run a frame before reading the hand's position and scale, or the press effects that
 * Effects() finds among the overlay's children.
 */
#include "game/ui/ads_hand_controller.h"

#include "engine/core/object_pool.h"
#include "engine/core/template.h"
#include "tests/game/ui/page_scene.h"

namespace game {
namespace {

class AdsHand : public testing::PageScene {
protected:
    void SetUp() override {
        engine::GameObject& overlay = scene.CreateObject("HandOverlay", &root->GetTransform());
        overlay.AddComponent<engine::RectTransform>();
        engine::GameObject& handObject = scene.CreateObject("Hand", &overlay.GetTransform());
        handRect = &handObject.AddComponent<engine::RectTransform>();
        // A scale of 2 differs from both 1 and the held scale of 0.75, so a hand put back to its
        // recorded scale can be told from one reset to 1.
        handObject.GetTransform().SetLocalScale(engine::Vec3(2.0f));
        // Effects() picks out the instances by this name, so the two strings must stay equal.
        effect.name = "PressEffect";
        effect.build = [](engine::GameObject& o) {
            o.AddComponent<engine::RectTransform>().SetSizeDelta({80.0f, 80.0f});
        };
        controller = &overlay.AddComponent<AdsHandController>();
        controller->hand = handRect;
        controller->clickEffectTemplate = &effect;
        overlay_ = &overlay;
        scene.Start();
        Frames(1);
    }
    // The press effects under the overlay that are out of the pool now.
    std::vector<engine::GameObject*> Effects() const {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* child : overlay_->GetTransform().Children())
            if (child->Owner().Name() == "PressEffect" && child->Owner().ActiveSelf())
                out.push_back(&child->Owner());
        return out;
    }

    engine::Template effect;
    engine::RectTransform* handRect = nullptr;
    AdsHandController* controller = nullptr;
    engine::GameObject* overlay_ = nullptr;
};

TEST_F(AdsHand, FollowsThePointerAndShrinksWhileHeld) {
    EXPECT_EQ(controller->HandDefaultScale(), engine::Vec3(2.0f));
    input->Press(0, {300.0f, 500.0f});
    Frames(1);
    EXPECT_EQ(handRect->AnchoredPosition(), engine::Vec2(300.0f, 500.0f));
    // The held scale is an absolute 0.75, not a factor on the default, which would give 1.5.
    EXPECT_EQ(handRect->GetTransform().LocalScale(), engine::Vec3(0.75f));
    input->Move(0, {320.0f, 540.0f});
    Frames(1);
    EXPECT_EQ(handRect->AnchoredPosition(), engine::Vec2(320.0f, 540.0f));
    input->Release(0);
    Frames(1);
    // Back to the scale it had when the overlay first became active.
    EXPECT_EQ(handRect->GetTransform().LocalScale(), engine::Vec3(2.0f));
}

TEST_F(AdsHand, APressLeavesAnEffectBeneathTheHandThatGrowsAndReturnsToThePool) {
    input->Press(0, {300.0f, 500.0f});
    Frames(1);
    auto effects = Effects();
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(effects.size(), 1u);
    engine::GameObject& first = *effects[0];
    EXPECT_EQ(overlay_->GetTransform().Children().front(), &first.GetTransform())
        << "the effect is drawn beneath the hand";
    EXPECT_EQ(first.GetComponent<engine::RectTransform>()->AnchoredPosition(),
              engine::Vec2(300.0f, 500.0f));
    EXPECT_LT(first.GetTransform().LocalScale().x, 0.5f);
    AdvanceTo(scene.Time().time, 0.25);
    const float half = first.GetTransform().LocalScale().x;
    // OutSine at half its time gives sin(45°), about 0.71, where a linear growth would be near
    // 0.5.
    EXPECT_GT(half, 0.5f) << "OutSine is past half way at half the time";
    EXPECT_LT(half, 1.0f);
    AdvanceTo(scene.Time().time, 0.3);
    EXPECT_TRUE(Effects().empty()) << "the effect went back to the pool";

    // The next press takes the same effect from the pool again.
    input->Release(0);
    Frames(1);
    input->Press(0, {100.0f, 100.0f});
    Frames(1);
    effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    // Comparing addresses proves the reuse; a second object built from the template would live
    // elsewhere.
    EXPECT_EQ(effects[0], &first);
}

}  // namespace
}  // namespace game
