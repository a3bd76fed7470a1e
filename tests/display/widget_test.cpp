#include "display/display_fixture.h"
#include "engine/ui/text_label.h"
#include "game/ui/ui_page.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace display {
namespace {

class WidgetDrawingTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        Launch();
        Frames(2);
        // The end page over the in-game page, as after a won level: its backdrop covers the board
        // and the in-game buttons.
        engine::GameObject* endPage = Scene().Find("EndWinPage");
        ASSERT_NE(endPage, nullptr);
        endPage->GetComponent<game::UIPage>()->Show(/*immediate=*/true);
        buttons = {&game->EndContinueButton(), &game->EndWinHomeButton()};
        // Every button in a colour of its own, so that the picture tells them apart.
        const engine::Rgba colors[] = {{0, 0, 1}, {1, 0, 1}};
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            auto* image = buttons[i]->GetComponent<engine::Image>();
            image->sprite = {};
            image->color = colors[i];
            // Its caption sits at the centre, where the colour is read.
            if (auto* caption = buttons[i]->Object().GetComponentInChildren<engine::TextLabel>())
                caption->Object().SetActive(false);
        }
        Show();
    }
    engine::Vec2 Centre(const engine::Button& b) const {
        return b.GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }
    // A root canvas above the game's, holding one picture over `where`.
    engine::GameObject& Cover(engine::Vec2 where, engine::Rgba color, int sortOrder) {
        engine::GameObject& canvas = Scene().CreateObject("Cover");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>().sortOrder = sortOrder;
        engine::GameObject& picture = Scene().CreateObject("CoverPicture", &canvas.GetTransform());
        auto& rect = picture.AddComponent<engine::RectTransform>();
        rect.SetAnchors(engine::Vec2(0.0f), engine::Vec2(0.0f));
        rect.SetSizeDelta(engine::Vec2(120.0f));
        rect.SetAnchoredPosition(where);
        picture.AddComponent<engine::Image>().color = color;
        return canvas;
    }

    std::vector<engine::Button*> buttons;
};

TEST_F(WidgetDrawingTest, AtTheCentreOfEachButtonTheDrawnWidgetIsTheOneTouched) {
    const auto& ui = *Scene().GetSystem<engine::UiSystem>();
    const Picture picture = Draw();
    for (engine::Button* button : buttons) {
        const engine::Vec2 c = Centre(*button);
        EXPECT_EQ(ui.WidgetAt(c), &button->Object()) << button->Object().Name();
        EXPECT_LT(ColorDistance(picture.AtInterface(c, Interface()),
                                button->GetComponent<engine::Image>()->color),
                  0.02f)
            << button->Object().Name() << " is not what is drawn at its centre";
    }
}

TEST_F(WidgetDrawingTest, ACanvasSortedAboveIsDrawnAndTouchedAboveAndAtAlphaZeroDrawsNothing) {
    engine::Button& restart = game->EndContinueButton();
    const engine::Vec2 c = Centre(restart);
    engine::GameObject& cover = Cover(c, engine::Rgba(1, 1, 0), 10);
    Frames(1);
    const auto& ui = *Scene().GetSystem<engine::UiSystem>();
    ASSERT_NE(ui.WidgetAt(c), nullptr);
    EXPECT_EQ(ui.WidgetAt(c)->Name(), "CoverPicture");
    EXPECT_LT(ColorDistance(Draw().AtInterface(c, Interface()), engine::Rgba(1, 1, 0)), 0.02f);

    // Sorted below the game's canvas: the button is on top again, in the picture and for a finger.
    cover.GetComponent<engine::Canvas>()->sortOrder = -10;
    EXPECT_EQ(ui.WidgetAt(c), &restart.Object());
    EXPECT_LT(ColorDistance(Draw().AtInterface(c, Interface()), engine::Rgba(0, 0, 1)), 0.02f);

    // Above again, but in a group at alpha 0 that lets fingers through: nothing of it shows.
    cover.GetComponent<engine::Canvas>()->sortOrder = 10;
    auto& group = cover.AddComponent<engine::CanvasGroup>();
    group.alpha = 0.0f;
    group.blocksRaycasts = false;
    EXPECT_EQ(ui.WidgetAt(c), &restart.Object());
    EXPECT_LT(ColorDistance(Draw().AtInterface(c, Interface()), engine::Rgba(0, 0, 1)), 0.02f);
}

}  // namespace
}  // namespace display
