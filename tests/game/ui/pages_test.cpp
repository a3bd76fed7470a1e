/*
 * Checks what a player sees and touches on each kind of page: the canvas switch, the group's alpha
 * and its touch flags. Pages are put together from PageScene's parts before scene.Start(), then
 * shown or hidden while the scene is stepped to moments just before and just after a timing mark.
 * Marks are never tested exactly, because time moves in frames of 1/60 s. The parameterised suites
 * run one test body over a table of slide directions or of missing components.
 */
#include "tests/game/ui/page_scene.h"

#include "engine/log/log.h"
#include "game/ui/ui_game_state_page.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_page_fade.h"
#include "game/ui/ui_page_popup.h"
#include "game/ui/ui_page_slide.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace game {
namespace {

using engine::log::Level;
using testing::PageScene;

// This helper and the two below dereference the canvas or group unchecked, so they are for pages
// that own those parts.
bool CanvasOn(const UIPage& page) {
    return page.GetCanvas()->Enabled();
}
float Alpha(const UIPage& page) {
    return page.GetCanvasGroup()->alpha;
}
// Both flags must be on, so a false answer only tells that at least one of them is off.
bool Touchable(const UIPage& page) {
    const engine::CanvasGroup& g = *page.GetCanvasGroup();
    return g.interactable && g.blocksRaycasts;
}

// A fading page with a button on it, shown and hidden through the default timings.
class FadingPage : public PageScene {
protected:
    void SetUp() override {
        page = &MakePage<UIPageFade>("Fading");
        button = &AddButton(page->Object(), "Play");
        button->OnClick.Add(engine::Callback<void()>::Bind<&FadingPage::Clicked>(this));
        scene.Start();
        // Has to succeed before the Hide below, since an uninitialized page refuses to show or
        // hide.
        ASSERT_TRUE(page->Initialize());
        // A new group has alpha 1, so without this the tests would start from a page that is
        // already opaque.
        page->Hide(true);
    }
    // Removal matches by method and object, so the same binding is built again. Google Test runs
    // this even when an ASSERT in SetUp failed; button is already set by then.
    void TearDown() override {
        button->OnClick.Remove(engine::Callback<void()>::Bind<&FadingPage::Clicked>(this));
    }
    void Clicked() { ++clicks; }
    // A finger's tap on the button, taking three frames.
    void Tap() {
        input->Tap(0, Centre(*button));
        Frames(3);
    }

    UIPageFade* page = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;
};

// The timings add up: 0.25 s of waiting, 0.25 s of fading, then another 0.25 s before touches
// count. AdvanceTo stops at the first whole frame at or past its target, so 0.23 becomes 14
// frames, about 0.233 s, still inside the wait.
TEST_F(FadingPage, FadesInFromAQuarterSecondIsOpaqueAtHalfASecondAndTakesTouchesAtThreeQuarters) {
    EXPECT_FALSE(CanvasOn(*page));
    const double t0 = scene.Time().time;
    page->Show(false);
    EXPECT_TRUE(CanvasOn(*page)) << "drawn from the start, transparent";
    EXPECT_FALSE(Touchable(*page));
    AdvanceTo(t0, 0.23);
    EXPECT_EQ(Alpha(*page), 0.0f) << "alpha unchanged while waiting";
    // (0.375 - 0.25) / 0.25 gives alpha 0.5. One frame is about 0.067 of the fade, so a tolerance
    // of 0.1 absorbs the rounding to a frame.
    AdvanceTo(t0, 0.375);
    EXPECT_NEAR(Alpha(*page), 0.5f, 0.1f) << "half way through the fade";
    AdvanceTo(t0, 0.52);
    EXPECT_FLOAT_EQ(Alpha(*page), 1.0f);
    EXPECT_FALSE(Touchable(*page));
    Tap();  // until 0.57 s
    EXPECT_EQ(clicks, 0) << "opaque but not touchable yet";
    AdvanceTo(t0, 0.73);
    EXPECT_FALSE(button->IsInteractable());
    AdvanceTo(t0, 0.77);
    EXPECT_TRUE(Touchable(*page));
    Tap();
    EXPECT_EQ(clicks, 1);
}

TEST_F(FadingPage, FadesOutUntouchableAtOnceAndSwitchesItsSurfaceOffWhenTransparent) {
    page->Show(true);
    ASSERT_TRUE(Touchable(*page));
    const double t0 = scene.Time().time;
    page->Hide(false);
    EXPECT_FALSE(button->IsInteractable()) << "touches pass through from the first moment";
    AdvanceTo(t0, 0.2);
    EXPECT_TRUE(CanvasOn(*page));
    EXPECT_GT(Alpha(*page), 0.0f);
    // The fade-out has no wait before it and lasts 0.25 s, so 0.2 falls inside it and 0.27 past
    // its end.
    AdvanceTo(t0, 0.27);
    EXPECT_EQ(Alpha(*page), 0.0f);
    EXPECT_FALSE(CanvasOn(*page));
    // With the canvas off, the hit test finds nothing at the button's place, although the button
    // object still exists.
    EXPECT_EQ(ui->WidgetAt(Centre(*button)), nullptr);
}

TEST_F(FadingPage, ShownOrHiddenAtOnceItJumps) {
    page->Show(true);
    EXPECT_TRUE(CanvasOn(*page));
    EXPECT_EQ(Alpha(*page), 1.0f);
    EXPECT_TRUE(button->IsInteractable());
    page->Hide(true);
    EXPECT_FALSE(CanvasOn(*page));
    EXPECT_EQ(Alpha(*page), 0.0f);
    EXPECT_FALSE(Touchable(*page));
}

// A transition cut short by the next one never finishes later: the page stays as the last call
// left it.
TEST_F(FadingPage, AHideDuringTheFadeInEndsTheFadeIn) {
    page->Show(false);
    // 0.4 s lies in the middle of the fade, with the step that makes the page touchable still due
    // at 0.75 s. The full second that follows passes that mark, so a leftover step would show.
    scene.Advance(0.4f);
    page->Hide(false);
    scene.Advance(1.0f);
    EXPECT_FALSE(CanvasOn(*page));
    EXPECT_FALSE(Touchable(*page)) << "the cut fade-in made it touchable after all";
    EXPECT_EQ(Alpha(*page), 0.0f);

    page->Show(false);
    // Here the cut comes during the initial wait, before alpha has moved.
    scene.Advance(0.1f);
    page->Show(true);
    scene.Advance(1.0f);
    EXPECT_TRUE(CanvasOn(*page));
    EXPECT_EQ(Alpha(*page), 1.0f);
    page->Hide(false);
    // The fade-out would switch the canvas off 0.15 s from here. One second covers that moment as
    // well as the 0.75 s the new show needs to become touchable.
    scene.Advance(0.1f);
    page->Show(false);
    scene.Advance(1.0f);
    EXPECT_TRUE(CanvasOn(*page)) << "the cut fade-out switched the surface off";
    EXPECT_TRUE(Touchable(*page));
}

// Sliding pages, by direction: where an animated show starts and where a hide ends, with W the
// interface's width and H the page's height offset.
struct SlideCase {
    const char* name;
    Direction direction;
    float height;  // size offset: 0 for a page stretched over its parent
    engine::Vec2 showFrom;
    engine::Vec2 hideTo;
    // Google Test finds this through the argument's type and prints the case name in its messages
    // instead of raw bytes.
    friend void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }
};

class SlidingPage : public PageScene, public ::testing::WithParamInterface<SlideCase> {
protected:
    void SetUp() override {
        // UIManager::Width() needs a manager in the scene. The 1080 in the table is that width,
        // which the ASSERT below confirms before any page slides.
        root->AddComponent<UIManager>();
        page = &MakePage<UIPageSlide>("Sliding");
        page->ShowPage.Add(engine::Callback<void()>::Bind<&SlidingPage::Shown>(this));
        page->HidePage.Add(engine::Callback<void()>::Bind<&SlidingPage::Hidden>(this));
        scene.Start();
        ASSERT_EQ(UIManager::Width(), 1080.0f);
        ASSERT_TRUE(page->Initialize());
    }
    // Both handlers append to one string, so the order and the number of events are checked
    // together: a second show would give "show;show;".
    void Shown() { events += "show;"; }
    void Hidden() { events += "hide;"; }
    engine::Vec2 At() const { return page->GetRect()->AnchoredPosition(); }

    UIPageSlide* page = nullptr;
    std::string events;
};

TEST_P(SlidingPage, EntersFromItsSideEndsAtTheOriginAndLeavesByItsDirection) {
    const SlideCase& c = GetParam();
    // The page is stretched over its parent, so a size offset of 300 makes it 300 units taller. It
    // must be set before Show, because the start and end positions take their y from it.
    page->GetRect()->SetSizeDelta({0.0f, c.height});
    page->SlideDirection = c.direction;
    page->Show(false);
    EXPECT_EQ(events, "show;") << "raised as the movement starts";
    EXPECT_EQ(At(), c.showFrom);
    EXPECT_TRUE(CanvasOn(*page));
    EXPECT_FALSE(Touchable(*page));
    scene.Advance(0.27f);
    EXPECT_EQ(At(), engine::Vec2(0.0f, 0.0f));
    EXPECT_FALSE(Touchable(*page)) << "touches wait clickableAfter after the movement";
    scene.Advance(0.25f);
    EXPECT_TRUE(Touchable(*page));

    page->Hide(false);
    EXPECT_EQ(events, "show;hide;");
    EXPECT_FALSE(Touchable(*page));
    // 0.2 s and then 0.07 s make 0.27 s, as on the way in: the canvas has to stay on while the
    // page moves and go off only at the end.
    scene.Advance(0.2f);
    EXPECT_TRUE(CanvasOn(*page));
    scene.Advance(0.07f);
    EXPECT_EQ(At(), c.hideTo);
    EXPECT_FALSE(CanvasOn(*page));
}

// In each row y equals the height at both ends; only LeftWithHeight makes it non-zero, which tells
// a y read from the size offset from a constant 0. The lambda builds test names, so case names
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Directions, SlidingPage,
    ::testing::Values(SlideCase{"Right", Direction::Right, 0.0f, {-1080, 0}, {1080, 0}},
                      SlideCase{"Left", Direction::Left, 0.0f, {1080, 0}, {-1080, 0}},
                      SlideCase{"Up", Direction::Up, 0.0f, {1080, 0}, {1080, 0}},
                      SlideCase{"Down", Direction::Down, 0.0f, {1080, 0}, {1080, 0}},
                      SlideCase{
                          "LeftWithHeight", Direction::Left, 300.0f, {1080, 300}, {-1080, 300}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST_F on a parameterised fixture runs once and has no parameter, so neither this body
// nor SetUp may call GetParam().
TEST_F(SlidingPage, AtOnceItOnlySwitchesItsSurfaceAndRaisesNothing) {
    // The position and alpha are values that no slide or fade ends on, so a change by either call
    // would be noticed.
    page->GetRect()->SetAnchoredPosition({20.0f, 30.0f});
    page->GetCanvasGroup()->alpha = 0.5f;
    page->Show(true);
    EXPECT_TRUE(CanvasOn(*page));
    page->Hide(true);
    EXPECT_FALSE(CanvasOn(*page));
    scene.Advance(0.5f);
    EXPECT_EQ(events, "");
    EXPECT_EQ(At(), engine::Vec2(20.0f, 30.0f));
    EXPECT_EQ(Alpha(*page), 0.5f);
}

// A pop-up with a body and a close button.
class PopupPage : public PageScene {
protected:
    void SetUp() override {
        popup = &MakePage<UIPagePopup>("Popup");
        engine::GameObject& body = scene.CreateObject("Body", &popup->Object().GetTransform());
        body.AddComponent<engine::RectTransform>().SetSizeDelta({800.0f, 800.0f});
        close = &AddButton(body, "Close");
        // Nothing here calls Initialize(); the pop-up has done it by itself when SetUp ends. Its
        // body and button are therefore handed over before Start().
        popup->popupBody = &body;
        popup->closeButton = close;
        scene.Start();
    }
    float Scale() const { return popup->popupBody->GetTransform().LocalScale().x; }
    void TapClose() {
        // Button and body are both centred, so scaling the body does not move the button's centre
        // and the tap aims right even while the pop-up grows.
        input->Tap(0, Centre(*close));
        Frames(3);
    }

    UIPagePopup* popup = nullptr;
    engine::Button* close = nullptr;
};

TEST_F(PopupPage, StartsHiddenGrowsInAndClosesWithItsButtonOnlyOnceShown) {
    EXPECT_TRUE(popup->IsInitialized()) << "it initialises itself";
    EXPECT_FALSE(CanvasOn(*popup));
    EXPECT_EQ(Scale(), 0.0f);
    popup->Show(true);  // always animated
    EXPECT_TRUE(CanvasOn(*popup));
    EXPECT_EQ(Alpha(*popup), 0.0f);
    scene.Advance(0.1f);
    EXPECT_GT(Scale(), 0.0f);
    EXPECT_LT(Scale(), 1.0f);
    TapClose();  // still growing: not visible, the button does not take the tap
    // With the three frames of the tap, about 0.35 s have passed since Show. Had the early tap
    // started a hide, the pop-up would not be visible here.
    scene.Advance(0.2f);
    EXPECT_TRUE(popup->IsVisible);
    EXPECT_TRUE(Touchable(*popup));
    EXPECT_TRUE(close->interactable);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(Alpha(*popup), 1.0f);

    TapClose();
    EXPECT_TRUE(Touchable(*popup)) << "touchable until the hide ends";
    scene.Advance(0.3f);
    EXPECT_FALSE(popup->IsVisible);
    EXPECT_FALSE(CanvasOn(*popup));
    EXPECT_FALSE(close->interactable);
    EXPECT_EQ(Scale(), 0.0f);
}

TEST_F(PopupPage, ShowingTwiceRestartsFromNothingAndAHideUnderWayDoesNotSwitchItOff) {
    popup->Show(false);
    scene.Advance(0.3f);
    ASSERT_TRUE(popup->IsVisible);
    popup->Show(false);
    EXPECT_EQ(Alpha(*popup), 0.0f);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(popup->IsVisible);
    Frames(3);
    EXPECT_GT(Alpha(*popup), 0.0f);
    EXPECT_LT(Alpha(*popup), 0.5f) << "replayed from its start";
    scene.Advance(0.3f);
    EXPECT_TRUE(popup->IsVisible);

    popup->Hide(false);
    // The hide is cut at 0.1 s. The next 0.5 s outlast both its remainder and the new show, so a
    // canvas still on proves that the hide's last step did not run.
    scene.Advance(0.1f);
    popup->Show(false);
    scene.Advance(0.5f);
    EXPECT_TRUE(CanvasOn(*popup));
    EXPECT_TRUE(popup->IsVisible);
    // The hide replays from the values of its first play.
    popup->Hide(false);
    scene.Advance(0.3f);
    EXPECT_FALSE(CanvasOn(*popup));
    EXPECT_EQ(Scale(), 0.0f);
}

// A page missing one of its components names what is missing and stays unusable.
struct MissingCase {
    const char* name;
    // Bits of PageScene::Parts. Each row leaves out one: kRect | kGroup is 2 | 4 = 6, which lacks
    // kCanvas.
    unsigned parts;
    const char* error;
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

class IncompletePage : public PageScene, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(IncompletePage, LogsWhatIsMissingAndRefusesToShowOrHide) {
    const MissingCase& c = GetParam();
    UIPageFade& page = MakePage<UIPageFade>("Broken", c.parts);
    // Fetched from the object, not the page, and null in the NoGroup row, hence the check at the
    // end.
    auto* group = page.Object().GetComponent<engine::CanvasGroup>();
    scene.Start();
    engine::log::Capture log;
    EXPECT_FALSE(page.Initialize());
    EXPECT_TRUE(log.Has(Level::Error, c.error)) << "logged: " << log.CountLevel(Level::Error);
    EXPECT_FALSE(page.IsInitialized());
    page.Show(false);
    // On a working page this call would set alpha to 0 at once, so an alpha of 1 afterwards shows
    // that the refusal came before any change.
    page.Hide(true);
    EXPECT_TRUE(log.Has(Level::Error, "Cannot open MenuPage Broken, it is not initialized."));
    EXPECT_TRUE(log.Has(Level::Error, "Cannot close MenuPage Broken, it is not initialized."));
    scene.Advance(1.0f);
    if (group != nullptr) {
        EXPECT_EQ(group->alpha, 1.0f) << "nothing changed on screen";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Parts, IncompletePage,
    ::testing::Values(MissingCase{"NoCanvas", PageScene::kRect | PageScene::kGroup,
                                  "Missing Canvas component on UI page Broken"},
                      MissingCase{"NoRect", PageScene::kCanvas | PageScene::kGroup,
                                  "Missing RectTransform component on UI page Broken"},
                      MissingCase{"NoGroup", PageScene::kCanvas | PageScene::kRect,
                                  "Missing CanvasGroup component on UI page Broken"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageScene, ASecondInitializeWarnsAndKeepsThePageUsable) {
    UIPageFade& page = MakePage<UIPageFade>("Twice");
    scene.Start();
    ASSERT_TRUE(page.Initialize());
    engine::log::Capture log;
    // False does not always mean an unusable page: a repeated call also returns it, with a warning
    // only. IsInitialized() is what tells the two apart.
    EXPECT_FALSE(page.Initialize());
    EXPECT_TRUE(log.Has(Level::Warning, "Twice is already initialized, cancelling initialize."));
    EXPECT_TRUE(page.IsInitialized());
    page.Hide(true);
    EXPECT_EQ(log.CountLevel(Level::Error), 0);
}

TEST_F(PageScene, AGameStatePageWithoutAStateNeverBecomesUsable) {
    // All components are there, but no state is passed to the constructor, and that alone makes
    // Initialize() fail.
    UIGameStatePage& page = MakePage<UIGameStatePage>("Stateless");
    scene.Start();
    engine::log::Capture log;
    EXPECT_FALSE(page.Initialize());
    EXPECT_TRUE(
        log.Has(Level::Error, "Error in Stateless, cannot assign 'None' to Game State value."));
    page.Show(true);
    EXPECT_TRUE(log.Has(Level::Error, "Cannot open MenuPage Stateless, it is not initialized."));
    EXPECT_FALSE(page.IsInitialized());
}

}  // namespace
}  // namespace game
