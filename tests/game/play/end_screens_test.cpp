/*
 * Checks the hard-level announcer and the stars view. The announcer opens and closes over time, so
 * its tests advance the scene to points during and after each animation and read scale, alpha and
 * the button state there. The stars view changes at once, so its test reads the pictures right
 * after each call without running a frame.
 */
#include "game/ui/page_scene.h"

#include "engine/ui/text_label.h"
#include "game/play/hard_level_announcer_ui.h"
#include "game/play/ui_star.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

class AnnouncerText : public ::testing::TestWithParam<std::pair<float, const char*>> {};

TEST_P(AnnouncerText, ShowsTheShareWithOneDecimalAndAPoint) {
    // The share is a fraction that becomes a percentage with one decimal: 0.8571 gives 85.71 and
    // shows as 85.7, while 0.5 keeps its zero as 50.0.
    EXPECT_EQ(HardLevelAnnouncerUI::AnnouncementFor(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Shares, AnnouncerText,
    ::testing::Values(std::pair{0.5f, "Only 50.0% of players can solve this level!"},
                      std::pair{0.3f, "Only 30.0% of players can solve this level!"},
                      std::pair{0.8571f, "Only 85.7% of players can solve this level!"}));

// The announcer with its backdrop group, its text and its close button.
class Announcer : public testing::PageScene {
protected:
    void SetUp() override {
        engine::GameObject& o = scene.CreateObject("Announcer", &root->GetTransform());
        o.AddComponent<engine::RectTransform>().SetSizeDelta({1080.0f, 1920.0f});
        announcer = &o.AddComponent<HardLevelAnnouncerUI>();
        announcer->background = &o.AddComponent<engine::CanvasGroup>();
        engine::GameObject& text = scene.CreateObject("Text", &o.GetTransform());
        text.AddComponent<engine::RectTransform>();
        announcer->announcementText = &text.AddComponent<engine::TextLabel>();
        close = &AddButton(o, "Close");
        announcer->closeButton = close;
        // All references are set before Start, and one frame runs so that the tests begin from the
        // hidden state.
        scene.Start();
        Frames(1);
    }
    float Scale() const { return announcer->GetTransform().LocalScale().x; }
    void TapClose() {
        // Taps the button's centre through the input, so the tap has an effect only if the button
        // can catch it. The frames give the tap time to be handled.
        input->Tap(0, Centre(*close));
        Frames(3);
    }

    HardLevelAnnouncerUI* announcer = nullptr;
    engine::Button* close = nullptr;
};

TEST_F(Announcer, StartsHiddenOpensWithTheShareAndClosesOnlyOnceFullyShown) {
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(announcer->IsVisible());
    EXPECT_EQ(ui->ButtonAt(Centre(*close)), nullptr) << "hidden, it catches no finger";
    // The share is drawn between these two limits; making them equal fixes the text.
    announcer->randomPercentTextMin = announcer->randomPercentTextMax = 0.5f;
    announcer->OnLevelSpawned(nullptr);
    EXPECT_EQ(announcer->announcementText->text, "Only 50.0% of players can solve this level!");
    // 0.3 seconds is part of the way through the opening, when the scale has left 0. Both ways to
    // close are then tried, the direct call and a real tap.
    scene.Advance(0.3f);
    EXPECT_GT(Scale(), 0.0f);
    announcer->OnClickedCloseButton();
    TapClose();
    scene.Advance(0.3f);
    ASSERT_TRUE(announcer->IsVisible()) << "a close while growing does nothing";
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(announcer->background->alpha, 1.0f);
    EXPECT_TRUE(close->IsInteractable());

    TapClose();
    // The same tap that was ignored during the opening now starts the closing, which is over
    // within 0.55 seconds.
    scene.Advance(0.55f);
    EXPECT_FALSE(announcer->IsVisible());
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(close->interactable);

    // Shown again, it replays from hidden.
    announcer->Show();
    // The scale is 0 before any frame runs, so a replay cannot begin from a scale left by the last
    // showing.
    EXPECT_EQ(Scale(), 0.0f);
    scene.Advance(0.55f);
    EXPECT_TRUE(announcer->IsVisible());
}

using StarsView = testing::PageScene;

TEST_F(StarsView, AStarsViewShowsItsCountWithoutAnimation) {
    std::vector<UIStar*> stars;
    auto& view = root->AddComponent<UIStarsView>();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& o = scene.CreateObject("Star", &root->GetTransform());
        o.AddComponent<engine::RectTransform>();
        auto& star = o.AddComponent<UIStar>();
        // The off picture sits on the star itself and the on picture on a child, so each can be
        // switched without the other.
        star.offImage = &o.AddComponent<engine::Image>();
        engine::GameObject& on = scene.CreateObject("On", &o.GetTransform());
        on.AddComponent<engine::RectTransform>();
        star.onImage = &on.AddComponent<engine::Image>();
        view.starControllers.emplace_back(&star);
        stars.push_back(&star);
    }
    scene.Start();
    // Writes two characters per star: o or - for the off picture, then * or _ for the on picture.
    // A lit star reads o*, because its off picture stays enabled behind the lit one.
    auto shown = [&] {
        std::string out;
        for (UIStar* s : stars)
            out += std::string(s->offImage->Enabled() ? "o" : "-") +
                   (s->onImage->Enabled() ? "*" : "_");
        return out;
    };
    view.UpdateStars(2);
    EXPECT_EQ(shown(), "o*o*o_");
    view.UpdateStars(0);
    EXPECT_EQ(shown(), "o_o_o_");
    // A count above the number of stars lights all three and reaches no further.
    view.UpdateStars(5);
    EXPECT_EQ(shown(), "o*o*o*");
    // Hiding switches off the off pictures too, unlike a count of 0, which leaves them showing.
    view.Hide();
    EXPECT_EQ(shown(), "-_-_-_");
}

}  // namespace
}  // namespace game
