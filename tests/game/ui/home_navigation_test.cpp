/*
 * Drives the home screen's tabs, its sliding pages and the information menu with the scripted
 * finger. HomeNavigation starts each test at Home with the levels page current. A tapped tab asks
 * the manager for its page, and the pages' horizontal positions then show which way they slide. A
 * tap helper runs three frames before it returns, so checks right after a tap see an animation
 * already under way. InformationMenu adds access to the menu's sub pages.
 */
#include "home_screen_fixture.h"

#include "engine/core/transform.h"
#include "game/ui/ui_home_screen_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_multi_page_information_menu.h"
#include "game/ui/ui_multi_page_information_menu_page.h"
#include "game/ui/ui_page_selector.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// The home screen's pages and tabs, and the information menu, reached by the scripted finger.
class HomeNavigation : public testing::HomeScreenFixture {
protected:
    void SetUp() override {
        HomeScreenFixture::SetUp();
        Launch(GameState::Home);
        Frames(1);
    }
    UIPageSlide& Levels() { return Home().LevelsPage(); }
    UIPageSlide& Options() { return Home().OptionsPage(); }
    UIPageSelector& TabOf(UIPageSlide& page) { return *Home().TabOf(page); }
    // Position within the slide: 0 is in place, minus one screen width is fully out to the left,
    // plus one width fully out to the right.
    static float X(UIPageSlide& page) { return page.GetRect()->AnchoredPosition().x; }
    // True means that the tab's button clicked, not that the page changed. During a slide the
    // click goes through and the page stays.
    bool TapTab(UIPageSlide& page) { return TapOn(*TabOf(page).GetButton()); }
};

TEST_F(HomeNavigation, TabsSlideThePagesByTheirOrderAndRefuseTapsWhileTheySlide) {
    const float w = UIManager::Width();
    ASSERT_GT(w, 0.0f);
    ASSERT_EQ(Home().Manager().CurrentPage(), &Levels());
    EXPECT_TRUE(Levels().GetCanvas()->Enabled());
    EXPECT_FALSE(Options().GetCanvas()->Enabled()) << "pages but the default start hidden";

    // Further down the list: the old page leaves to the left, the new one enters from the right.
    ASSERT_TRUE(TapTab(Options()));
    EXPECT_TRUE(UIHomeScreenManager::InAnimation());
    EXPECT_EQ(Home().Manager().CurrentPage(), &Options());
    // The slide has already moved for a few frames, so the check asks for more than half a width,
    // not for the full starting offset.
    EXPECT_GT(X(Options()), 0.5f * w) << "enters from the right";
    EXPECT_LT(X(Levels()), 0.0f) << "leaves to the left";
    EXPECT_FALSE(TakesTouches(Options()));

    // A tap while sliding changes nothing, not even the highlight.
    EXPECT_TRUE(TapTab(Levels())) << "the tab itself clicks";
    EXPECT_EQ(Home().Manager().CurrentPage(), &Options());
    EXPECT_FALSE(TabOf(Levels()).IsSelected());
    EXPECT_TRUE(TabOf(Options()).IsSelected());

    Scene().Advance(0.3f);
    EXPECT_FALSE(UIHomeScreenManager::InAnimation());
    EXPECT_FLOAT_EQ(X(Options()), 0.0f);
    EXPECT_FLOAT_EQ(X(Levels()), -w);
    EXPECT_FALSE(Levels().GetCanvas()->Enabled());
    // Touches are checked later than the end of the slide, about 0.3 + 0.25 = 0.55 seconds after
    // the tap.
    Scene().Advance(0.25f);
    EXPECT_TRUE(TakesTouches(Options()));

    // Back up the list: the old page leaves to the right, the new one enters from the left.
    ASSERT_TRUE(TapTab(Levels()));
    EXPECT_LT(X(Levels()), -0.5f * w);
    EXPECT_GT(X(Options()), 0.0f);
    Scene().Advance(0.6f);
    EXPECT_FLOAT_EQ(X(Levels()), 0.0f);
    // The hidden page now rests on the right, although it was last out of sight there before its
    // own entry, so its side follows the tab order.
    EXPECT_FLOAT_EQ(X(Options()), w);
    EXPECT_TRUE(TakesTouches(Levels()));
    EXPECT_TRUE(TabOf(Levels()).IsSelected());
    EXPECT_FALSE(TabOf(Options()).IsSelected());
}

TEST_F(HomeNavigation, TheCurrentPagesTabStartsNoSlide) {
    ASSERT_TRUE(TapTab(Levels()));
    // A slide outlasts the three frames of the tap, so one started by mistake would still be
    // running here.
    EXPECT_FALSE(UIHomeScreenManager::InAnimation());
    EXPECT_EQ(Home().Manager().CurrentPage(), &Levels());
    EXPECT_FLOAT_EQ(X(Levels()), 0.0f);
    EXPECT_TRUE(TabOf(Levels()).IsSelected()) << "tapped: highlighted";
}

TEST_F(HomeNavigation, ASelectedTabGrowsLiftsItsIconAndShowsItsLabel) {
    UIPageSelector& tab = TabOf(Options());
    engine::Transform& icon = tab.iconParent->GetTransform();
    engine::Transform& label = tab.text->GetTransform();
    EXPECT_EQ(label.LocalScale(), engine::Vec3(0.0f)) << "unselected: no label";
    EXPECT_EQ(tab.background->alpha, 0.0f);
    // The unselected size is taken from the tab itself before the tap, to compare with once the
    // tab is deselected again.
    const engine::Vec2 small = tab.GetComponent<engine::RectTransform>()->SizeDelta();

    ASSERT_TRUE(TapTab(Options()));
    Scene().Advance(0.1f);
    // Strictly between 0 and 1, which shows that the label grows over time and does not jump to
    // full size.
    EXPECT_GT(label.LocalScale().x, 0.0f);
    EXPECT_LT(label.LocalScale().x, 1.0f);
    Scene().Advance(0.15f);
    EXPECT_EQ(label.LocalScale(), engine::Vec3(1.0f));
    EXPECT_EQ(icon.LocalScale(), engine::Vec3(1.25f));
    EXPECT_EQ(tab.iconParent->AnchoredPosition(), engine::Vec2(0.0f, 30.0f));
    EXPECT_EQ(tab.background->alpha, 1.0f);
    EXPECT_EQ(tab.GetComponent<engine::RectTransform>()->SizeDelta(), tab.selectedSize);

    // The page slide has to be over before the next tap, because a tab tapped during a slide does
    // not change the selection.
    Scene().Advance(0.5f);
    ASSERT_TRUE(TapTab(Levels()));
    Scene().Advance(0.25f);
    EXPECT_EQ(label.LocalScale(), engine::Vec3(0.0f));
    EXPECT_EQ(icon.LocalScale(), engine::Vec3(1.0f));
    EXPECT_EQ(tab.GetComponent<engine::RectTransform>()->SizeDelta(), small);
}

class InformationMenu : public HomeNavigation {
protected:
    UIMultiPageInformationMenu& Menu() { return Home().InformationMenu(); }
    UIMultiPageInformationMenuPage& Sub(int i) { return *Menu().SubPages()[i]; }
};

TEST_F(InformationMenu, ThreeSubPagesTakeThreeTapsAndTheLastClosesTheMenu) {
    ASSERT_EQ(Menu().SubPages().size(), 3u);
    EXPECT_FALSE(Menu().GetCanvas()->Enabled()) << "hidden after creation";
    ASSERT_TRUE(TapTab(Options()));
    // The options page is still sliding in after the tab tap, so this waits until the button can
    // be reached.
    ASSERT_TRUE(TapWhenReady(Home().InformationButton()));
    EXPECT_TRUE(Menu().GetCanvas()->Enabled());
    EXPECT_EQ(Menu().PageIndex(), 0);
    EXPECT_FALSE(TapOn(*Sub(0).button)) << "not touchable while it fades in";
    EXPECT_EQ(Menu().PageIndex(), 0);

    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(TapWhenReady(*Sub(i).button)) << i;
        // The index goes one past the last sub page: the third tap takes it from 2 to 3, which
        // closes the menu.
        EXPECT_EQ(Menu().PageIndex(), i + 1);
        // After the third tap there is no next sub page, and Sub(3) would read outside the list.
        if (i < 2) {
            EXPECT_TRUE(Sub(i + 1).GetCanvas()->Enabled());
            EXPECT_TRUE(Menu().GetCanvas()->Enabled()) << "still open after tap " << i + 1;
        }
    }
    Scene().Advance(0.3f);
    EXPECT_FALSE(Menu().GetCanvas()->Enabled());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Sub(i).GetCanvas()->Enabled()) << i;
    // This asks which button lies under the finger's point, so a menu still blocking the screen
    // would fail it.
    EXPECT_TRUE(Reachable(Home().InformationButton())) << "the home screen takes touches again";
}

TEST_F(InformationMenu, TheOKeyOpensItAtTheFirstPage) {
    Finger().TapKey(engine::Key::O);
    Frames(2);
    EXPECT_TRUE(Menu().GetCanvas()->Enabled());
    EXPECT_EQ(Menu().PageIndex(), 0);
    // Time for the fade-in to end, since the sub page takes no touches before that.
    Scene().Advance(0.8f);
    EXPECT_TRUE(TakesTouches(Sub(0)));
    EXPECT_FALSE(Sub(1).GetCanvas()->Enabled());
    EXPECT_FALSE(Reachable(*TabOf(Options()).GetButton())) << "the menu covers the home screen";
}

}  // namespace
}  // namespace game
