// The bot's browse mode: the home screen, the level list and the information pages, by touch.

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/button.h"
#include "engine/ui/button_with_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "game/flow/game_manager.h"
#include "game/scene/autoplay_bot.h"
#include "game/scene/game_scene.h"
#include "game/scene/home_screen.h"
#include "game/ui/home_cell_data.h"
#include "game/ui/home_cell_view.h"
#include "game/ui/home_level_selector.h"
#include "game/ui/ui_home_screen_manager.h"
#include "game/ui/ui_multi_page_information_menu.h"
#include "game/ui/ui_multi_page_information_menu_page.h"
#include "game/ui/ui_page_popup.h"
#include "game/ui/ui_page_selector.h"
#include "game/ui/ui_page_slide.h"

#include <fmt/format.h>

namespace game::scene {

namespace {
// Every touch in this code uses this one finger id. A press and its release have to name the same
// finger, so one gesture must end before the next begins.
constexpr int kFinger = 0;
// Game seconds the bot waits for one thing to become touchable before it gives up.
constexpr double kPatience = 10.0;

// A page a finger can use: drawn, and its group lets touches through.
bool TakesTouches(const UIPage& page) {
    // A page without a canvas or without a group counts as not usable, so callers can wait on it
    // without checking for null themselves.
    const engine::Canvas* canvas = page.GetCanvas();
    const engine::CanvasGroup* group = page.GetCanvasGroup();
    return canvas != nullptr && canvas->Enabled() && group != nullptr && group->interactable &&
           group->blocksRaycasts;
}

// Looks at the canvas alone, unlike TakesTouches: a page that has stopped letting touches through
// can still be drawn, and waiting for a menu to close needs the later of the two.
bool Drawn(const UIPage& page) {
    const engine::Canvas* canvas = page.GetCanvas();
    return canvas != nullptr && canvas->Enabled();
}

// The search is case-sensitive and accepts exactly these two spellings anywhere in the name, so
// "Leaderboard Page" matches and "LEADERBOARD" does not.
bool ContainsLeaderboard(const std::string& name) {
    return name.find("Leaderboard") != std::string::npos ||
           name.find("leaderboard") != std::string::npos;
}
}  // namespace

// Drives the game itself: each failed check runs one frame of 1/frameRate seconds. The condition
// is tested before the clock, so one that already holds costs no frame. The time is game time, not
// wall time. Think is not called here, so the bot makes no moves of its own during a wait.
bool AutoplayBot::RunUntil(const std::function<bool()>& done, double seconds) {
    engine::Scene& scene = game_.Scene();
    const double limit = scene.Time().time + seconds;
    while (!done()) {
        if (scene.Time().time > limit) return false;
        scene.Frame(1.0f / frameRate);
    }
    return true;
}

// Waits until the middle of the button is where a finger would press it (the button takes
// touches and nothing covers it), taps it, and answers whether it clicked. A pop-up shown over
// the screen meanwhile (a leaderboard's onboarding) is closed first, as a player would.
bool AutoplayBot::TapWhenTouchable(engine::Button& button, double seconds) {
    engine::Scene& scene = game_.Scene();
    const engine::UiSystem* ui = scene.GetSystem<engine::UiSystem>();
    const auto* rect = button.GetComponent<engine::RectTransform>();
    if (ui == nullptr || rect == nullptr) return false;
    engine::Vec2 at{0.0f};
    const bool ready = RunUntil(
        [&] {
            for (UIPagePopup* popup :
                 game_.InterfaceRoot().GetComponentsInChildren<UIPagePopup>()) {
                engine::Button* close = popup->closeButton.Get();
                // The button being waited for may itself be a pop-up's close button. It is skipped
                // here so that the tap below, which counts the click, is the one that presses it.
                if (!popup->IsVisible || close == nullptr || close == &button) continue;
                const auto* closeRect = close->GetComponent<engine::RectTransform>();
                const engine::Vec2 point = closeRect->ScreenRect().Center();
                if (close->IsInteractable() && ui->ButtonAt(point) == close) {
                    // One tap, then wait for it to close: a second tap on a closing pop-up
                    // would land on whatever it uncovers.
                    game_.Input().Tap(kFinger, point);
                    // Runs frames inside the condition of the outer wait. They advance the same
                    // game clock, so they use up the caller's `seconds`, and as the outer limit is
                    // tested only between checks, a wait can overrun it by up to about two seconds
                    // for a pop-up.
                    RunUntil([popup] { return !popup->IsVisible; }, 2.0);
                }
            }
            // Measured afresh at each check, after the pop-ups, because the frames run meanwhile
            // can move the button. The tap then goes to the place that passed the test.
            at = rect->ScreenRect().Center();
            return button.IsInteractable() && ui->ButtonAt(at) == &button;
        },
        seconds);
    if (!ready) return false;
    int clicks = 0;
    // The callback holds a pointer to this lambda, which in turn refers to `clicks`. Both are
    // declared before `watch`, so they are destroyed after it.
    auto count = [&clicks] { ++clicks; };
    engine::Subscription watch = button.OnClick.Connect(engine::Callback<void()>::Of(&count));
    game_.Input().Tap(kFinger, at);
    // The scripted tap is played out by the frames run here; 0.2 seconds is about 12 frames at 60
    // per second. Counting the button's own click proves that the tap reached it, which the
    // position test alone does not.
    RunUntil([&] { return clicks > 0; }, 0.2);
    return clicks > 0;
}

// Runs frames + 2 frames in all: one for the press, one for each move and one for the release. It
// returns without waiting for the list to stop gliding, so callers that read a scroll position
// settle first.
bool AutoplayBot::DragOn(engine::Vec2 from, engine::Vec2 to, int frames) {
    engine::ScriptedInput& input = game_.Input();
    input.Press(kFinger, from);
    game_.Scene().Frame(1.0f / frameRate);
    for (int i = 1; i <= frames; ++i) {
        // The step starts at 1 because the press already put the finger at `from`, and the last
        // step lands on `to`. With 20 frames, step 5 is a quarter of the way. The cast keeps the
        // fraction from being an integer division.
        input.Move(kFinger, from + (to - from) * (static_cast<float>(i) / frames));
        game_.Scene().Frame(1.0f / frameRate);
    }
    input.Release(kFinger);
    game_.Scene().Frame(1.0f / frameRate);
    return true;
}

// Chooses the button by the game state, since each screen has its own. Being Home already succeeds
// without adding a step, and the None state leaves no button and so fails.
bool AutoplayBot::GoHome(BrowseReport& report) {
    engine::Button* home = nullptr;
    switch (GameManager::CurrentState()) {
        case GameState::Home:
            return true;
        case GameState::InGame:
            home = &game_.InGameHomeButton();
            break;
        case GameState::EndWin:
            home = &game_.EndWinHomeButton();
            break;
        case GameState::EndLose:
            home = &game_.EndLoseHomeButton();
            break;
        case GameState::None:
            break;
    }
    if (home == nullptr || !TapWhenTouchable(*home)) {
        report.failure = "the go-home button never took a tap";
        return false;
    }
    // A counted click says that the button reacted, not that the screen has changed, so the state
    // is awaited separately before the step is reported.
    if (!RunUntil([] { return GameManager::CurrentState() == GameState::Home; }, kPatience)) {
        report.failure = "the game did not come Home";
        return false;
    }
    report.steps.push_back("went Home");
    return true;
}

bool AutoplayBot::BrowseLevelList(BrowseReport& report) {
    HomeScreen& home = game_.Home();
    UIPageSelector* tab = home.TabOf(home.LevelsPage());
    if (tab == nullptr || tab->GetButton() == nullptr || !TapWhenTouchable(*tab->GetButton()) ||
        !RunUntil([&] { return TakesTouches(home.LevelsPage()); }, kPatience)) {
        report.failure = "the level list never took touches";
        return false;
    }
    report.steps.push_back("opened the level list");

    // Scroll a little by finger, and learn which way of the finger leads to the first levels
    // (the end of the list).
    engine::RecyclingScrollList& list = home.LevelList();
    const engine::Rect box = list.GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Vec2 centre = box.Center();
    // Three tenths of the list's height on either side of the centre keeps the whole drag inside
    // the box: on a list 1000 high the finger travels 600, from 200 to 800.
    const engine::Vec2 reach{0.0f, box.size.y * 0.3f};
    // A released list may glide on, so positions are compared and rows tapped after its speed has
    // dropped below 1. A list without a scroll view counts as settled at once.
    auto settle = [&] {
        const engine::ScrollView* view = list.GetComponent<engine::ScrollView>();
        RunUntil([view] { return view == nullptr || glm::length(view->Velocity()) < 1.0f; },
                 kPatience);
    };
    // The sign of the drag that raises the scroll position: 1 for centre - reach to centre +
    // reach, -1 for the reverse.
    float towardsEnd = 1.0f;
    if (list.ScrollSize() > 0.0f) {
        const float before = list.ScrollPosition();
        DragOn(centre - reach, centre + reach, 20);
        settle();
        float after = list.ScrollPosition();
        if (after == before) {
            // Already at that end: the other way.
            DragOn(centre + reach, centre - reach, 20);
            settle();
            after = list.ScrollPosition();
            towardsEnd = -1.0f;
        }
        // At this point the sign describes the last drag made, and a drop in position means the
        // other way leads to the end. If the first drag moves nothing at 500 and the reverse one
        // gives 400, the sign goes from -1 back to 1; if the reverse one goes from 0 to 120, it
        // stays -1.
        if (after < before) towardsEnd = -towardsEnd;
        report.steps.push_back(
            fmt::format("scrolled the list from {:.0f} to {:.0f}", before, after));
    } else {
        report.steps.push_back("the whole list fits on the screen");
    }

    // An unlocked row other than the one selected, if any is on screen; else the selected one.
    // Unlocked rows are the first levels, towards the end of the list.
    const engine::UiSystem* ui = game_.Scene().GetSystem<engine::UiSystem>();
    HomeLevelSelector& selector = home.LevelSelector();
    for (int attempt = 0; attempt < 40; ++attempt) {
        HomeCellView* pick = nullptr;
        for (const auto& ref : list.ActiveCellViews()) {
            auto* view = dynamic_cast<HomeCellView*>(ref.Get());
            engine::Button* button = view != nullptr ? view->selectButton.Get() : nullptr;
            if (button == nullptr || view->Data() == nullptr || !button->IsInteractable()) continue;
            const engine::Vec2 at =
                button->GetComponent<engine::RectTransform>()->ScreenRect().Center();
            if (ui->ButtonAt(at) != button) continue;
            // Takes the first usable row, and gives it up only when it is the current selection
            // and another usable row follows. With rows 7 (selected), 6 and 5 the pick goes from 7
            // to 6 and stays there.
            if (pick == nullptr ||
                (pick->Data() == selector.Selection() && view->Data() != selector.Selection()))
                pick = view;
        }
        if (pick != nullptr) {
            // Copied before the tap, because the tap runs frames and the list may give the cell
            // other data meanwhile. The check after the tap compares against this number, not
            // against the cell.
            const int level = pick->Data()->LevelIndex;
            if (!TapWhenTouchable(*pick->selectButton.Get()) || selector.Selection() == nullptr ||
                selector.Selection()->LevelIndex != level) {
                report.failure = fmt::format("level {} could not be selected", level);
                return false;
            }
            report.selectedLevel = level;
            report.steps.push_back(fmt::format("selected level {}", level));
            return true;
        }
        if (list.ScrollPosition() >= list.ScrollSize() - 0.5f && towardsEnd > 0.0f) break;
        // The sign swaps the two ends of the drag, so the finger always moves the way learned
        // above.
        DragOn(centre - reach * towardsEnd, centre + reach * towardsEnd, 12);
        settle();
    }
    report.failure = "no unlocked level came on screen";
    return false;
}

bool AutoplayBot::PlayFromList(BrowseReport& report) {
    engine::ButtonWithText& play = game_.Home().PlayButton();
    // finished_ counts over the bot's whole life, so the end of this level shows as a change from
    // this value, not as a particular number.
    const int finishedBefore = finished_;
    if (!TapWhenTouchable(play) ||
        !RunUntil([] { return GameManager::CurrentState() == GameState::InGame; }, kPatience)) {
        report.failure = "the play button never took a tap";
        return false;
    }
    report.steps.push_back(fmt::format("tapped play on level {}", report.selectedLevel));
    auto keep = onResult_;
    // The lambda refers to the caller's report, so it must not stay installed after this method.
    // The previous callback is put back right after the loop, whether the level ended or time ran
    // out.
    onResult_ = [&report](const LevelResult& r) { report.played = r; };
    engine::Scene& scene = game_.Scene();
    const double limit = scene.Time().time + levelTimeLimit;
    while (finished_ == finishedBefore && scene.Time().time < limit) {
        Think();
        scene.Frame(1.0f / frameRate);
    }
    onResult_ = keep;
    // The end page is tapped below, not by the playing bot.
    pendingClick_ = false;
    // The loop can stop on the time limit in the middle of a link. Lifting the finger here lets
    // the next tap start with a fresh press.
    if (fingerDown_) {
        game_.Input().Release(kFinger);
        fingerDown_ = false;
    }
    if (finished_ == finishedBefore) {
        report.failure = "the level did not end within the time limit";
        return false;
    }
    report.steps.push_back(fmt::format("played level {}: {}", report.played.index,
                                       report.played.won ? "won" : "lost"));
    // GoHome goes by the game state, so an end state must come first: while the state is still
    // InGame it would look for the in-game home button.
    if (!RunUntil(
            [] {
                const GameState s = GameManager::CurrentState();
                return s == GameState::EndWin || s == GameState::EndLose;
            },
            kPatience) ||
        !GoHome(report))
        return false;
    const HomeCellData* focus = game_.Home().LevelSelector().Selection();
    report.focusedAfterPlay = focus != nullptr ? focus->LevelIndex : -1;
    report.steps.push_back(fmt::format("the list shows level {}", report.focusedAfterPlay));
    return true;
}

bool AutoplayBot::VisitPages(BrowseReport& report) {
    HomeScreen& home = game_.Home();
    for (UIPageSelector* tab : home.Tabs()) {
        UIPageSlide* page = tab->CorrespondingPage();
        // The current page is asked for again at each tab, since every tap in this loop changes
        // it. Tabs without a page are passed over.
        if (page == nullptr || page == home.Manager().CurrentPage()) continue;
        // A tap during a slide is refused; wait for the slide to end.
        RunUntil([] { return !UIHomeScreenManager::InAnimation(); }, kPatience);
        if (tab->GetButton() == nullptr || !TapWhenTouchable(*tab->GetButton()) ||
            !RunUntil([page] { return TakesTouches(*page); }, kPatience)) {
            report.failure = fmt::format("the page {} never took touches", page->Object().Name());
            return false;
        }
        const std::string& name = page->Object().Name();
        report.pagesVisited.push_back(name);
        report.sawLeaderboard = report.sawLeaderboard || ContainsLeaderboard(name);
        report.steps.push_back(fmt::format("opened the page {}", name));
    }
    // Recorded as a step, not as a failure: a home screen without a leaderboard still completes
    // the browse.
    if (!report.sawLeaderboard) report.steps.push_back("the home screen has no leaderboard page");
    return true;
}

bool AutoplayBot::StepThroughInformation(BrowseReport& report) {
    HomeScreen& home = game_.Home();
    UIPageSlide& options = home.OptionsPage();
    // Tapping the tab of the page already shown is avoided. After a tap no wait for the page is
    // needed, because the tap on the information button waits until that button can be pressed.
    if (home.Manager().CurrentPage() != &options) {
        UIPageSelector* tab = home.TabOf(options);
        RunUntil([] { return !UIHomeScreenManager::InAnimation(); }, kPatience);
        if (tab == nullptr || tab->GetButton() == nullptr || !TapWhenTouchable(*tab->GetButton())) {
            report.failure = "the options page never took touches";
            return false;
        }
    }
    UIMultiPageInformationMenu& menu = home.InformationMenu();
    if (!TapWhenTouchable(home.InformationButton())) {
        report.failure = "the information button never took a tap";
        return false;
    }
    report.steps.push_back("opened the information menu");
    for (const auto& ref : menu.SubPages()) {
        UIMultiPageInformationMenuPage* page = ref.Get();
        engine::Button* next = page != nullptr ? page->button.Get() : nullptr;
        if (next == nullptr || !TapWhenTouchable(*next)) {
            // The counter grows only after a successful tap, so adding one names the page that
            // failed: after two pages read, the message says page 3.
            report.failure = fmt::format("information page {} never took a tap",
                                         report.informationPagesSeen + 1);
            return false;
        }
        ++report.informationPagesSeen;
        report.steps.push_back(fmt::format("read information page {} of {}",
                                           report.informationPagesSeen, menu.SubPages().size()));
    }
    if (!RunUntil([&menu] { return !Drawn(menu); }, kPatience)) {
        report.failure = "the information menu did not close";
        return false;
    }
    report.steps.push_back("closed the information menu");
    return true;
}

AutoplayBot::BrowseReport AutoplayBot::Browse() {
    BrowseReport report;
    // Playing may have left a finger down or a tap on the end page planned. Both are dropped, so
    // that browsing starts with the finger up.
    if (fingerDown_) {
        game_.Input().Release(kFinger);
        fingerDown_ = false;
    }
    pendingClick_ = false;
    // The order matters: the list must have a selection before play is tapped, and PlayFromList
    // ends at Home, where the tabs are. The first step to return false stops the rest, and the
    // report keeps the steps done so far.
    const bool done = GoHome(report) && BrowseLevelList(report) && PlayFromList(report) &&
                      VisitPages(report) && StepThroughInformation(report);
    if (!done) return report;
    HomeScreen& home = game_.Home();
    UIPageSelector* tab = home.TabOf(home.LevelsPage());
    RunUntil([] { return !UIHomeScreenManager::InAnimation(); }, kPatience);
    if (tab == nullptr || tab->GetButton() == nullptr || !TapWhenTouchable(*tab->GetButton()) ||
        !RunUntil([&] { return TakesTouches(home.LevelsPage()); }, kPatience)) {
        report.failure = "the level list did not come back";
        return report;
    }
    report.steps.push_back("back at the level list");
    return report;
}

}  // namespace game::scene
