/*
 * Follows a tutorial overlay through its life in the full game scene: it appears 1.8 s after its
 * level loads, covers the board until it is tapped once open, and is destroyed when another level
 * loads. Tests call Launch(), wait with SecondsUntilShown() and then reach the overlay through the
 * container. Input comes from a scripted finger, so taps pass through the same hit testing that
 * WidgetAt() asks.
 */
#include "support/game_scene_fixture.h"

#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "game/flow/level_loader.h"
#include "game/scene/autoplay_bot.h"
#include "game/ui/ftue_base.h"
#include "game/ui/ftue_container.h"
#include "game/ui/home_level_selector.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::log::Level;

// The shipped levels in the real game scene: the first level brings its overlay.
class TutorialOverlays : public testing::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // Must come before the lookup of "Belts", which finds only what has been loaded. If it
        // fails, the ASSERT leaves SetUp and Google Test skips the test body.
        const auto errors = assets.LoadAll(BELT_TEST_ASSETS_DIR);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        belts = assets.FindBlockSetting("Belts");
        content = std::make_unique<scene::GameContent>(belts);
    }
    FtueContainer& Container() { return game->Tutorials(); }
    // Null while the delay runs and on levels without an overlay. A non-null answer does not mean
    // visible, because a dismissed overlay stays here, transparent.
    FtueBase* Overlay() { return Container().CurrentOverlay(); }
    engine::Vec2 TapPoint(FtueBase& overlay) {
        return overlay.tapArea->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }
    engine::GameObject* WidgetAt(engine::Vec2 p) {
        return Scene().GetSystem<engine::UiSystem>()->WidgetAt(p);
    }
    void Load(std::string_view name) {
        // The list's play button loads any level, as the home screen does.
        engine::EventTestAccess::Raise(HomeLevelSelector::ClickedPlayButton,
                                       assets.FindLevel(name));
        // After this frame the previous overlay is gone, which tests check as soon as Load()
        // returns.
        Frames(1);
    }
    // Runs until an overlay is on screen; answers the game seconds that took.
    double SecondsUntilShown(double limit = 5.0) {
        // The limit ends the loop when no overlay comes; the answer is then about 5, which fails a
        // comparison with 1.8 instead of hanging.
        const double from = Scene().Time().time;
        while (Overlay() == nullptr && Scene().Time().time - from < limit) Frames(1);
        return Scene().Time().time - from;
    }
};

TEST_F(TutorialOverlays, FirstLevelShowsItsOverlayAfterTheDelayEachTimeItLoads) {
    Launch();
    ASSERT_EQ(LevelLoader::Instance()->CurrentLevelData()->Name(), "Level01_Easy");
    EXPECT_NEAR(SecondsUntilShown(), 1.8, 0.05);
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Container().currentFtue->Name(), "TutorialFirstLink");
    const auto labels = Container().currentFtue->GetComponentsInChildren<engine::TextLabel>();
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front()->text, "Link the carrots");

    // A Ref turns false once its object is destroyed, so it can still be asked after the reload,
    // when a raw pointer would dangle.
    engine::Ref<engine::GameObject> first = Container().currentFtue;
    Load("Level01_Easy");
    EXPECT_FALSE(first) << "the replaced overlay is destroyed";
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_NEAR(SecondsUntilShown(), 1.8, 0.05) << "shown again on every load";
}

TEST_F(TutorialOverlays, TapsBeforeThePanelIsOpenAreIgnoredAndALaterTapLetsTheBoardThrough) {
    Launch();
    SecondsUntilShown();
    FtueBase& overlay = *Overlay();
    const engine::Vec2 at = TapPoint(overlay);
    EXPECT_EQ(WidgetAt(at), &overlay.tapArea->Object()) << "the overlay covers the board";

    Scene().Advance(0.5f);
    Finger().Tap(0, at);
    Frames(3);
    EXPECT_FALSE(overlay.animationDone);
    EXPECT_TRUE(overlay.canvasGroup->blocksRaycasts) << "a tap while it opens does nothing";

    // Together with the first 0.5 s and the tap's frames this is enough for the panel to finish
    // opening; only then does a tap count.
    Scene().Advance(0.3f);
    ASSERT_TRUE(overlay.IsOpen());
    Finger().Tap(0, at);
    Frames(2);
    EXPECT_FALSE(overlay.canvasGroup->blocksRaycasts);
    EXPECT_FALSE(overlay.canvasGroup->interactable);
    // Compared with the tap area, not with null, since another widget may lie beneath that point.
    EXPECT_NE(WidgetAt(at), &overlay.tapArea->Object()) << "touches reach the board at once";
    EXPECT_GT(overlay.canvasGroup->alpha, 0.99f) << "the panel shrinks before the fade";

    Scene().Advance(0.7f);
    EXPECT_LT(overlay.canvasGroup->alpha, 0.01f);
    EXPECT_NEAR(overlay.infoPanel->GetTransform().LocalScale().x, 0.0f, 1e-3f);
    EXPECT_EQ(Overlay(), &overlay) << "it stays, transparent, until the next level";
}

TEST_F(TutorialOverlays, ALevelWithoutOverlayRemovesThePreviousOneAtOnce) {
    Launch();
    SecondsUntilShown();
    engine::Ref<engine::GameObject> shown = Container().currentFtue;
    // Loading during the wait must not bring the earlier level's overlay either.
    Load("Level01_Easy");
    // The reload started a new 1.8 s wait and 1.0 s of it is used here. The 3 s after the next
    // load run well past the remaining 0.8 s, so a wait left running would bring the overlay up.
    Scene().Advance(1.0f);
    Load("Level04_Easy");
    EXPECT_FALSE(shown);
    Scene().Advance(3.0f);
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(TutorialOverlays, AnOverlayWithoutPanelNeverCloses) {
    Launch();
    // Sets all that a tap needs, a group, a button and an image to hit, but leaves infoPanel
    // unassigned, which is the case tested.
    engine::Template bare{"Bare", [](engine::GameObject& root) {
                              auto& rect = root.AddComponent<engine::RectTransform>();
                              rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
                              rect.SetSizeDelta({0.0f, 0.0f});
                              auto& ftue = root.AddComponent<FtueBase>();
                              ftue.canvasGroup = &root.AddComponent<engine::CanvasGroup>();
                              ftue.tapArea = &root.AddComponent<engine::Button>();
                              root.AddComponent<engine::Image>();
                          }};
    // Raised directly, without a level. The container gets the address of a local, so bare has to
    // outlive the 3 s in which the overlay appears.
    FtueContainer::DrawFtue.Invoke(&bare);
    Scene().Advance(3.0f);
    FtueBase& overlay = *Overlay();
    Finger().Tap(0, TapPoint(overlay));
    Frames(3);
    Scene().Advance(1.0f);
    EXPECT_TRUE(overlay.canvasGroup->blocksRaycasts);
    EXPECT_GT(overlay.canvasGroup->alpha, 0.99f);
}

TEST_F(TutorialOverlays, AnUnknownOverlayIsWarnedAndNothingIsShown) {
    // Changed before Launch(), because the first level is loaded there and the warning is logged
    // at that point.
    assets.FindLevel("Level01_Easy")->_uiftueName = "NoSuchOverlay";
    engine::log::Capture log;
    Launch();
    EXPECT_EQ(log.CountContaining(Level::Warning, "names tutorial overlay 'NoSuchOverlay'"), 1);
    Scene().Advance(3.0f);
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(TutorialOverlays, TheBotTapsTheOverlayAwayAndWinsTheFirstLevel) {
    Launch();
    scene::AutoplayBot bot(*game);
    std::vector<scene::LevelResult> results;
    bot.Play(1, [&](const scene::LevelResult& r) { results.push_back(r); });
    // Play() has delivered its result when it returns, so the list can be read without running
    // more frames.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results.front().won);
    EXPECT_EQ(results.front().name, "Level01_Easy");
    ASSERT_NE(Overlay(), nullptr) << "the overlay was shown";
    EXPECT_FALSE(Overlay()->canvasGroup->blocksRaycasts) << "and tapped away";
}

}  // namespace
}  // namespace game
