#pragma once

#include "engine/core/template.h"
#include "engine/math/math.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class ButtonWithText;
class GameObject;
class RecyclingScrollList;
}  // namespace engine

namespace game {
class HomeLevelSelector;
class LevelDataContainer;
class UIHomeScreenManager;
class UIMultiPageInformationMenu;
class UIPageSelector;
class UIPageSlide;
}  // namespace game

namespace game::scene {

// The content of the Home page, as a scene file would hold it: sliding pages side by side under a
// UIHomeScreenManager, with a bar of tab-like page selectors at the bottom; the Levels page (the
// level list and its play button, the default page) and the Options page (the information menu's
// button and the unlock-all toggle); and the information menu on top of everything.
//
// More pages join with AddPage before the scene starts (the manager and the tab bar collect their
// pages and tabs when they are created).
class HomeScreen {
public:
    // Builds the content under `page`, the Home page; `levels` are the levels listed.
    HomeScreen(engine::GameObject& page, LevelDataContainer* levels);
    HomeScreen(const HomeScreen&) = delete;
    HomeScreen& operator=(const HomeScreen&) = delete;

    // A sliding page stretched over the page area, with its tab. `position` is its place among
    // the pages and the tabs (-1: the end); the order decides the slide directions. Pages other
    // than the default one start hidden.
    UIPageSlide& AddPage(const std::string& name, const std::string& tabLabel, int position = -1);
    // A tab for a sliding page built elsewhere under PageArea() (the leaderboard's); the tab.
    engine::GameObject& AddTab(UIPageSlide& page, const std::string& name,
                               const std::string& tabLabel, int position = -1);
    engine::GameObject& PageArea() const { return *pageArea_; }

    UIHomeScreenManager& Manager() const { return *manager_; }
    UIPageSlide& LevelsPage() const { return *levelsPage_; }
    UIPageSlide& OptionsPage() const { return *optionsPage_; }
    HomeLevelSelector& LevelSelector() const { return *selector_; }
    engine::RecyclingScrollList& LevelList() const { return *list_; }
    engine::ButtonWithText& PlayButton() const { return *playButton_; }
    UIMultiPageInformationMenu& InformationMenu() const { return *menu_; }
    engine::Button& InformationButton() const { return *infoButton_; }
    engine::Button& UnlockAllButton() const { return *unlockAll_; }
    // The tabs in bar order, and the tab of a page (null when it has none).
    std::vector<UIPageSelector*> Tabs() const;
    UIPageSelector* TabOf(const UIPageSlide& page) const;

    // A level list with its play button under `parent`: the scroll view with its mask and
    // content, the recycling list and the selector listing `levels` with views made from `cell`
    // (which must outlive the list). For the Levels page, and for benchmarks without the game.
    static HomeLevelSelector& BuildLevelList(engine::GameObject& parent, LevelDataContainer* levels,
                                             const engine::Template& cell);
    // The template of a level list's row view: background, highlight, lock, number and stars.
    static engine::Template MakeCellTemplate();

private:
    void BuildLevelsPage(LevelDataContainer* levels);
    void BuildOptionsPage();
    void BuildInformationMenu(engine::GameObject& page);

    engine::Template cellTemplate_;
    engine::GameObject* pageArea_ = nullptr;
    engine::GameObject* tabBar_ = nullptr;
    UIHomeScreenManager* manager_ = nullptr;
    UIPageSlide* levelsPage_ = nullptr;
    UIPageSlide* optionsPage_ = nullptr;
    HomeLevelSelector* selector_ = nullptr;
    engine::RecyclingScrollList* list_ = nullptr;
    engine::ButtonWithText* playButton_ = nullptr;
    UIMultiPageInformationMenu* menu_ = nullptr;
    engine::Button* infoButton_ = nullptr;
    engine::Button* unlockAll_ = nullptr;
};

}  // namespace game::scene
