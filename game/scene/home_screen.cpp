/*
 * Builds the object tree of the home screen: a title, an area of pages, a tab bar, and an
 * information menu over them all. The constructor makes the page area and the tab bar first, since
 * each page added afterwards puts its slide in the one and its tab in the other. The pages keep
 * pointers to the widgets they make, and later steps use them, so the build order matters. The
 * level list is wired to a cell template that this object owns, from which its rows are made. What
 * happens on a tap or a scroll is left to the components attached here.
 */
#include "game/scene/home_screen.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/button_with_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/linear_layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"
#include "game/play/ui_star.h"
#include "game/scene/scene_widgets.h"
#include "game/ui/home_cell_view.h"
#include "game/ui/home_level_selector.h"
#include "game/ui/ui_home_screen_manager.h"
#include "game/ui/ui_information_menu_button.h"
#include "game/ui/ui_multi_page_information_menu.h"
#include "game/ui/ui_multi_page_information_menu_page.h"
#include "game/ui/ui_page_selection_controller.h"
#include "game/ui/ui_page_selector.h"
#include "game/ui/ui_page_slide.h"
#include "game/ui/unlock_levels_button.h"

namespace game::scene {

using engine::GameObject;
using engine::Rgba;
using engine::Vec2;

namespace {
// Heights of the title above the pages and of the tab bar below them.
constexpr float kTitleHeight = 220.0f;
constexpr float kTabBarHeight = 220.0f;
constexpr Vec2 kTabSize{300.0f, 170.0f};
// At these sizes three tabs with one selected take 300 + 300 + 360 + 2 * 30 = 1020 of the bar's
// 1080 units, so a fourth tab needs smaller sizes. The selected height of 200 still fits the 220
// of the bar.
constexpr Vec2 kSelectedTabSize{360.0f, 200.0f};

// What the information menu tells, one sub-page each.
struct InformationText {
    const char* title;
    const char* body;
    const char* button;
};
// The menu makes one sub-page for each row, in this order, so adding or moving a row needs no
// other change. The last column is the caption of the button on that sub-page.
constexpr InformationText kInformation[] = {
    {"Link ingredients", "Drag one finger across\ningredients of one kind\nto link them.", "Next"},
    {"Fill the recipe",
     "Every tank beside the belts\nneeds its ingredients\nbefore the moves run out.", "Next"},
    {"Earn stars", "Win with three moves\nor more to spare\nfor three stars.", "Got it"},
};

// A widget with its own drawing surface and canvas group, stretched over its parent, as every
// page needs.
GameObject& PageObject(GameObject& parent, const std::string& name) {
    GameObject& o = StretchedWidget(parent, name);
    o.AddComponent<engine::Canvas>();
    o.AddComponent<engine::CanvasGroup>();
    return o;
}

// Returns the ButtonWithText rather than a plain button, for buttons whose caption belongs to
// their state. The picture and the label child are made before the component, so both are there
// when it is added.
engine::ButtonWithText& MakeTextButton(GameObject& parent, const std::string& name, Vec2 anchor,
                                       Vec2 position, Vec2 size, const std::string& label) {
    GameObject& o = Widget(parent, name, anchor, position, size);
    AddPicture(o, "button_" + name, true);
    AddLabel(StretchedWidget(o, "Label"), label, 56.0f).color = Rgba::White();
    return o.AddComponent<engine::ButtonWithText>();
}
}  // namespace

// The template is made in the initializer list because BuildLevelsPage stores its address in the
// selector. The steps in the body depend on each other too: pages need pageArea_ and tabBar_, and
// the information menu needs the button made on the options page.
HomeScreen::HomeScreen(GameObject& page, LevelDataContainer* levels)
    : cellTemplate_(MakeCellTemplate()) {
    AddPicture(StretchedWidget(page, "Background"), "home_background");
    AddLabel(Widget(page, "Title", {0.5f, 1.0f}, {0.0f, -kTitleHeight / 2}, {900.0f, 160.0f}),
             "Belt Bistro", 96.0f);

    GameObject& root = StretchedWidget(page, "HomeScreen");
    manager_ = &root.AddComponent<UIHomeScreenManager>();
    pageArea_ = &StretchedWidget(root, "Pages");
    auto* area = pageArea_->GetComponent<engine::RectTransform>();
    // The area is stretched over its parent, so a negative size delta shrinks it: 220 + 220 leaves
    // 1480 of a parent 1920 high. The shift centres it between title and tab bar, and is 0 while
    // their heights are equal; a tab bar of 300 would move it up by 40.
    area->SetSizeDelta({0.0f, -(kTitleHeight + kTabBarHeight)});
    area->SetAnchoredPosition({0.0f, (kTabBarHeight - kTitleHeight) / 2});

    tabBar_ =
        &Widget(root, "Tabs", {0.5f, 0.0f}, {0.0f, kTabBarHeight / 2}, {1080.0f, kTabBarHeight});
    AddPicture(*tabBar_, "tab_bar", true);
    auto& row = tabBar_->AddComponent<engine::HorizontalLayoutGroup>();
    row.childAlignment = engine::ChildAlignment::MiddleCenter;
    row.spacing = 30.0f;
    tabBar_->AddComponent<UIPageSelectionController>();

    BuildLevelsPage(levels);
    BuildOptionsPage();
    // Must follow BuildLevelsPage, which sets levelsPage_.
    manager_->defaultPage = levelsPage_;
    BuildInformationMenu(page);
}

// Makes a page and its tab together, so that no page added this way lacks a tab. The position is
// passed on to AddTab, which orders both of them.
UIPageSlide& HomeScreen::AddPage(const std::string& name, const std::string& tabLabel,
                                 int position) {
    GameObject& pageObject = PageObject(*pageArea_, name);
    auto& slide = pageObject.AddComponent<UIPageSlide>();
    AddTab(slide, name, tabLabel, position);
    return slide;
}

// Makes the tab that leads to an existing page. The selector is given the parts of the tab it
// works with: the highlight's canvas group as background, the icon's rectangle and the label. The
// name also picks the icon, so a page called "LevelsPage" needs a picture called
// "tab_icon_LevelsPage".
GameObject& HomeScreen::AddTab(UIPageSlide& page, const std::string& name,
                               const std::string& tabLabel, int position) {
    GameObject& tab = Widget(*tabBar_, name + "Tab", {0.5f, 0.5f}, {0.0f, 0.0f}, kTabSize);
    AddPicture(tab, "tab", true);
    tab.AddComponent<engine::Button>();
    auto& selector = tab.AddComponent<UIPageSelector>();
    selector.correspondingPage = &page;
    selector.selectedSize = kSelectedTabSize;
    GameObject& highlight = StretchedWidget(tab, "Highlight");
    selector.background = &highlight.AddComponent<engine::CanvasGroup>();
    AddPicture(highlight, "tab_highlight");
    GameObject& icon = Widget(tab, "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f});
    AddPicture(icon, "tab_icon_" + name);
    selector.iconParent = icon.GetComponent<engine::RectTransform>();
    auto& label = AddLabel(Widget(tab, "Label", {0.5f, 0.0f}, {0.0f, 30.0f}, {280.0f, 50.0f}),
                           tabLabel, 40.0f);
    selector.text = &label;

    // Page and tab get the same sibling index, which keeps the order of the tabs equal to that of
    // the pages: position 0 puts both first. A negative position leaves both at the end, where
    // they were created.
    if (position >= 0) {
        page.GetTransform().SetSiblingIndex(position);
        tab.GetTransform().SetSiblingIndex(position);
    }
    return tab;
}

// Gathered from the tab bar on each call instead of kept in a list, so tabs added later or moved
// to another index are reported as they stand now.
std::vector<UIPageSelector*> HomeScreen::Tabs() const {
    std::vector<UIPageSelector*> tabs;
    tabBar_->GetComponentsInChildren(tabs, false);
    return tabs;
}

// Compares page addresses, not names. Gives null for a page without a tab, and the first match if
// several tabs lead to the same page.
UIPageSelector* HomeScreen::TabOf(const UIPageSlide& page) const {
    for (UIPageSelector* tab : Tabs())
        if (tab->CorrespondingPage() == &page) return tab;
    return nullptr;
}

void HomeScreen::BuildLevelsPage(LevelDataContainer* levels) {
    levelsPage_ = &AddPage("LevelsPage", "Levels");
    selector_ = &BuildLevelList(levelsPage_->Object(), levels, cellTemplate_);
    // The list and the button are read back from the selector, since BuildLevelList returns only
    // that.
    list_ = selector_->scroller.Get();
    playButton_ = selector_->playButton.Get();
}

// Works from its arguments alone and sets no field of the home screen. The selector keeps the
// addresses of both the levels and the cell, so a temporary template must not be passed: it has to
// outlive the selector.
HomeLevelSelector& HomeScreen::BuildLevelList(GameObject& parent, LevelDataContainer* levels,
                                              const engine::Template& cell) {
    engine::Scene& scene = parent.GetScene();
    GameObject& viewport =
        Widget(parent, "LevelList", {0.5f, 1.0f}, {0.0f, -590.0f}, {900.0f, 1140.0f});
    AddPicture(viewport, "level_list", true).color = Rgba(1, 1, 1, 0.4f);
    // The mask, the scroll view and the recycling list share one object: the mask cuts off rows
    // outside the viewport, while the content object below it is what scrolls.
    viewport.AddComponent<engine::RectMask>();
    auto& view = viewport.AddComponent<engine::ScrollView>();
    view.movementType = engine::ScrollView::MovementType::Clamped;
    view.content = &scene.CreateObject("Content", &viewport.GetTransform())
                        .AddComponent<engine::RectTransform>();
    auto& list = viewport.AddComponent<engine::RecyclingScrollList>();
    list.spacing = 20.0f;
    list.paddingStart = 20.0f;
    list.paddingEnd = 20.0f;

    auto& selector = viewport.AddComponent<HomeLevelSelector>();
    selector.uniqueLevels = levels;
    selector.scroller = &list;
    selector.homeCellViewTemplate = &cell;
    // Nothing is selected until the game first comes Home or a row is tapped.
    auto& play = MakeTextButton(parent, "Play", {0.5f, 0.0f}, {0.0f, 110.0f}, {600.0f, 160.0f},
                                "Select a level");
    play.interactable = false;
    selector.playButton = &play;
    return selector;
}

// Describes a row without making one: the function runs for each cell built from the template. It
// captures nothing and reaches everything through root, so it does not depend on this home screen.
// Level number, lock and stars get no level data here; the view holds pointers to those parts to
// fill them in.
engine::Template HomeScreen::MakeCellTemplate() {
    return {
        "HomeCell", [](GameObject& root) {
            root.AddComponent<engine::RectTransform>();
            auto& view = root.AddComponent<HomeCellView>();
            view.selectedSprite = engine::Sprite{"cell_selected"};
            view.unselectedSprite = engine::Sprite{"cell_unselected"};
            // Takes its picture from unselectedSprite, so that must be set first. A new cell thus
            // starts out unselected, in line with the highlight that is switched off below.
            view.selfImage = &AddPicture(root, view.unselectedSprite.name, true);
            view.selectButton = &root.AddComponent<engine::Button>();
            auto& highlight = AddPicture(StretchedWidget(root, "Highlight"), "cell_highlight");
            highlight.SetEnabled(false);
            view.selectedImage = &highlight;
            view.lockImage = &AddPicture(
                Widget(root, "Lock", {0.5f, 0.5f}, {0.0f, 0.0f}, {140.0f, 140.0f}), "cell_lock");
            view.levelNumberText = &AddLabel(
                Widget(root, "Number", {0.0f, 0.5f}, {160.0f, 0.0f}, {240.0f, 160.0f}), "", 96.0f);
            GameObject& stars =
                Widget(root, "Stars", {1.0f, 0.5f}, {-230.0f, 0.0f}, {400.0f, 120.0f});
            auto& row = stars.AddComponent<UIStarsView>();
            // The offsets are -130, 0 and 130, so three stars of 110 span 370 of the row's 400
            // units. They are appended from left to right, which makes index 0 the left star.
            for (int i = 0; i < 3; ++i) {
                GameObject& starObject = Widget(stars, "Star" + std::to_string(i + 1), {0.5f, 0.5f},
                                                {(i - 1) * 130.0f, 0.0f}, {110.0f, 110.0f});
                auto& star = starObject.AddComponent<UIStar>();
                star.offImage = &AddPicture(starObject, "star_empty");
                // The filled picture gets a child object of its own, stretched over the empty one,
                // so the star has two separate images to switch between.
                star.onImage = &AddPicture(StretchedWidget(starObject, "Filled"), "star_full");
                row.starControllers.emplace_back(&star);
            }
            view.starsView = &row;
        }};
}

void HomeScreen::BuildOptionsPage() {
    optionsPage_ = &AddPage("OptionsPage", "Options");
    GameObject& page = optionsPage_->Object();
    AddLabel(Widget(page, "Heading", {0.5f, 1.0f}, {0.0f, -120.0f}, {900.0f, 120.0f}), "Options",
             72.0f);
    infoButton_ = &MakeButton(page, "HowToPlay", {0.5f, 0.5f}, {0.0f, 200.0f}, "How to play");
    infoButton_->GetComponent<engine::RectTransform>()->SetSizeDelta({600.0f, 160.0f});
    // The button's menu pointer is set only in BuildInformationMenu, because the menu does not
    // exist yet.
    infoButton_->Object().AddComponent<UIInformationMenuButton>();

    unlockAll_ = &MakeButton(page, "UnlockAll", {0.5f, 0.5f}, {0.0f, -50.0f}, "Unlock all levels");
    unlockAll_->GetComponent<engine::RectTransform>()->SetSizeDelta({600.0f, 160.0f});
    auto& toggle = unlockAll_->Object().AddComponent<UnlockLevelsButton>();
    toggle.imageIcons = &AddPicture(
        Widget(unlockAll_->Object(), "Icon", {0.0f, 0.5f}, {70.0f, 0.0f}, {90.0f, 90.0f}),
        "toggle_off");
    // The order counts: off comes first and on second. The icon above starts with the same picture
    // as the first entry.
    toggle.unlockedSprites = {engine::Sprite{"toggle_off"}, engine::Sprite{"toggle_on"}};
    // The caption moves right, clear of the toggle at the button's left end.
    if (auto* caption = unlockAll_->Object().GetComponentInChildren<engine::TextLabel>()) {
        auto* rect = caption->GetComponent<engine::RectTransform>();
        // On a button 600 wide the stretched caption becomes 470 wide and its centre moves 55 to
        // the right, so it runs from 120 to 590. The toggle covers 25 to 115, which leaves a gap
        // of 5.
        rect->SetSizeDelta({-130.0f, 0.0f});
        rect->SetAnchoredPosition({55.0f, 0.0f});
    }
}

// Hangs under the page itself and not under the "HomeScreen" object, and is built last, so that it
// lies over the title and the tabs as well as the pages. It must run after BuildOptionsPage, since
// its last line uses infoButton_.
void HomeScreen::BuildInformationMenu(GameObject& page) {
    GameObject& root = PageObject(page, "InformationMenu");
    // The backdrop keeps taps from the home screen below while the menu is up.
    AddPicture(StretchedWidget(root, "Backdrop"), "info_backdrop", true).color =
        Rgba(0, 0, 0, 0.7f);
    for (const InformationText& text : kInformation) {
        // Each sub-page has its own canvas and canvas group inside those of the menu, so one can
        // be shown or faded apart from the others.
        GameObject& sub = PageObject(root, std::string("Information_") + text.title);
        auto& subPage = sub.AddComponent<UIMultiPageInformationMenuPage>();
        GameObject& panel = Widget(sub, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 900.0f});
        AddPicture(panel, "info_panel", true);
        AddLabel(Widget(panel, "Title", {0.5f, 1.0f}, {0.0f, -120.0f}, {800.0f, 120.0f}),
                 text.title, 72.0f);
        AddLabel(Widget(panel, "Body", {0.5f, 0.5f}, {0.0f, 40.0f}, {800.0f, 400.0f}), text.body,
                 56.0f);
        // The object is called "Next" on every sub-page, even where the caption differs, as with
        // "Got it" on the last one. Look the button up through its sub-page, not by name.
        subPage.button = &MakeButton(panel, "Next", {0.5f, 0.0f}, {0.0f, 140.0f}, text.button);
    }
    // Added after the loop, when the sub-pages and their buttons are already in place below root.
    menu_ = &root.AddComponent<UIMultiPageInformationMenu>();
    infoButton_->GetComponent<UIInformationMenuButton>()->menu = menu_;
}

}  // namespace game::scene
