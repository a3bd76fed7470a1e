/*
 * Checks the UI buttons, the level labels and the progression strip, first on a bare canvas and
 * then in the real game scene. WidgetFixture builds objects before scene.Start() and taps them
 * with a scripted finger, while ButtonRecorder turns the buttons' static events into strings that
 * the tests compare in order. ProgressionFixture adds a strip of numbered elements to the same
 * canvas. SceneButtons works on the launched game instead and follows a tap through to the game
 * state, the loaded level and the moves left.
 */
#include "support/flow_fixture.h"
#include "support/game_scene_fixture.h"

#include "engine/core/callback_list.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/log/log.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_data.h"
#include "game/flow/level_loader.h"
#include "game/flow/process_state.h"
#include "game/play/move_counter.h"
#include "game/ui/debug_level_name.h"
#include "game/ui/end_game_continue_button.h"
#include "game/ui/end_game_restart_button.h"
#include "game/ui/go_home_button.h"
#include "game/ui/in_game_progression_ui.h"
#include "game/ui/in_game_restart_button.h"
#include "game/ui/level_number_ui.h"
#include "game/ui/level_selector_button.h"
#include "game/ui/play_daily_puzzle_button.h"
#include "game/ui/progression_ui_element.h"
#include "game/ui/start_playing_button.h"
#include "game/ui/unlock_levels_button.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::Callback;
using engine::EventTestAccess;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using DateTime = PlayDailyPuzzleButton::DateTime;

// Every button event, in the order raised, as "<event>" or "<event>:<payload>".
class ButtonRecorder {
public:
    // Connects to the static event of each button class, so one recorder hears every instance in
    // the process. Tests create it after scene.Start() and just before the clicks, which keeps the
    // list free of anything raised earlier.
    ButtonRecorder() {
        subscriptions_ += EndGameRestartButton::Clicked.Connect(
            Callback<void()>::Bind<&ButtonRecorder::EndRestart>(this));
        subscriptions_ += EndGameContinueButton::Clicked.Connect(
            Callback<void()>::Bind<&ButtonRecorder::EndContinue>(this));
        subscriptions_ += InGameRestartButton::Clicked.Connect(
            Callback<void()>::Bind<&ButtonRecorder::InGameRestart>(this));
        subscriptions_ +=
            GoHomeButton::Clicked.Connect(Callback<void()>::Bind<&ButtonRecorder::GoHome>(this));
        subscriptions_ += UnlockLevelsButton::Clicked.Connect(
            Callback<void(bool)>::Bind<&ButtonRecorder::Unlock>(this));
        subscriptions_ += StartPlayingButton::OnClicked.Connect(
            Callback<void()>::Bind<&ButtonRecorder::StartPlaying>(this));
        subscriptions_ += LevelSelectorButton::OnClick.Connect(
            Callback<void(int)>::Bind<&ButtonRecorder::LevelSelector>(this));
        subscriptions_ += PlayDailyPuzzleButton::Clicked.Connect(
            Callback<void(DateTime)>::Bind<&ButtonRecorder::Daily>(this));
    }
    // The connected callbacks hold this object's address, so the events would reach the recorder
    // they were bound to and not a copy of it.
    ButtonRecorder(const ButtonRecorder&) = delete;
    ButtonRecorder& operator=(const ButtonRecorder&) = delete;

    std::vector<std::string> events;
    // The dates sent with PlayDailyPuzzle, kept apart because the event string carries none. The
    // nth date belongs to the nth "PlayDailyPuzzle" entry.
    std::vector<DateTime> dates;

private:
    // Declared after the two lists, so it is destroyed before the lists that the callbacks write
    // to.
    engine::Subscriptions subscriptions_;

    void EndRestart() { events.emplace_back("EndGameRestart"); }
    void EndContinue() { events.emplace_back("EndGameContinue"); }
    void InGameRestart() { events.emplace_back("InGameRestart"); }
    void GoHome() { events.emplace_back("GoHome"); }
    void Unlock(bool v) { events.push_back(std::string("UnlockLevels:") + (v ? "true" : "false")); }
    void StartPlaying() { events.emplace_back("StartPlaying"); }
    void LevelSelector(int offset) { events.push_back("LevelSelector:" + std::to_string(offset)); }
    void Daily(DateTime d) {
        events.emplace_back("PlayDailyPuzzle");
        dates.push_back(d);
    }
};

// Noon of a calendar day in local time, so that the local date is that day in every time zone.
DateTime LocalNoon(int year, int month, int day) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 4 July 2025 is stored as year 125,
    // month 6, day 4.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    // A negative value makes mktime work out for itself whether daylight saving time holds on that
    // day; a fixed 0 or 1 could shift the result by an hour.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// A canvas with widgets, fingers and tweens; objects are built before Start, as a scene file
// would hold them.
class WidgetFixture : public ::testing::Test {
protected:
    // The three references are taken from systems added to scene, so they are valid only as long
    // as scene is. The canvas is made in the body, once the systems are there.
    WidgetFixture()
        : ui(scene.AddSystem<engine::UiSystem>(scene)),
          input(scene.AddSystem<engine::InputSystem>(scene)),
          finger(input.SetSource<engine::ScriptedInput>()) {
        scene.AddSystem<engine::TweenSystem>(scene);
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
    }
    // The button and level events are static and outlast a test's scene, hence a reset after each
    // test. The fixture's members are destroyed only after TearDown, so scene still exists here.
    void TearDown() override { ProcessStateReset::ResetAll(); }

    // A widget with its bottom-left corner at `min` (pixels).
    GameObject& Widget(const std::string& name, GameObject& parent, Vec2 min, Vec2 size) {
        GameObject& o = scene.CreateObject(name, &parent.GetTransform());
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta(size);
        rect.SetPivot({0.0f, 0.0f});
        // The position is in canvas pixels and not relative to the parent: the daily button's
        // label is given the same {100, 100} as the button it sits on. With the pivot at zero this
        // point is the bottom-left corner.
        o.GetTransform().SetPosition({min.x, min.y, 0.0f});
        return o;
    }
    // A picture with a widget button, as the pages carry them.
    GameObject& ButtonObject(const std::string& name, Vec2 min = {100.0f, 100.0f}) {
        // With the default corner the button covers x 100 to 400 and y 100 to 220, so its centre
        // is (250, 160). One test below taps that point by number after the button is gone, so a
        // change of size or default corner must be made there too.
        GameObject& o = Widget(name, *canvas, min, {300.0f, 120.0f});
        o.AddComponent<engine::Image>();
        o.AddComponent<engine::Button>();
        return o;
    }
    // Taps through the input and UI systems, unlike Button::Click(), so covering, position and
    // interactability all count. Three frames are run so that the tap has been dealt with before
    // the caller looks at the events. The object needs a RectTransform, as the pointer is used
    // unchecked.
    void Tap(const GameObject& o) {
        finger.Tap(0, o.GetComponent<engine::RectTransform>()->ScreenRect().Center());
        scene.Advance(3.0f / 60.0f);
    }

    // Must stay ahead of the three references below: members are initialised in the order they are
    // declared, and these are taken from scene.
    engine::Scene scene;
    engine::UiSystem& ui;
    engine::InputSystem& input;
    engine::ScriptedInput& finger;
    GameObject* canvas = nullptr;
};

// One kind of button for the parameterised tests. `add` puts the component on an object and hands
// it back as a plain Component, so a test can disable it without knowing its type. `event` is the
// exact string ButtonRecorder writes, payload included, such as "LevelSelector:-3".
struct ButtonCase {
    const char* name;
    std::function<engine::Component&(GameObject&)> add;
    const char* event;
    // GoogleTest finds this by argument lookup and prints the case's name on a failure in place of
    // its raw bytes.
    friend void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
};

class EachButton : public WidgetFixture, public ::testing::WithParamInterface<ButtonCase> {};

// The neighbour stands at y 600, clear of the tapped button, which ends at y 220. In the
// EndGameRestart case the neighbour is of the same kind, and its silence shows as one recorded
// event and not two.
TEST_P(EachButton, ATapRaisesExactlyItsOwnEventOnEveryClick) {
    GameObject& o = ButtonObject("Button");
    GetParam().add(o);
    // A neighbour of another kind must stay silent.
    GameObject& other = ButtonObject("Other", {100.0f, 600.0f});
    other.AddComponent<EndGameRestartButton>();
    scene.Start();
    ButtonRecorder recorder;

    Tap(o);
    EXPECT_EQ(recorder.events, std::vector<std::string>{GetParam().event});
    // Buttons neither disable themselves nor count: a second tap raises again.
    Tap(o);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{GetParam().event, GetParam().event}));
    // A button that is not interactable raises nothing.
    o.GetComponent<engine::Button>()->interactable = false;
    Tap(o);
    EXPECT_EQ(recorder.events.size(), 2u);
}

// A button listens to its widget only while it is active: disabled, on a hidden page or
// destroyed it hears no click, and each activation listens once.
TEST_P(EachButton, OnlyAnActiveButtonHearsItsWidget) {
    // Counts the listeners on the widget's OnClick directly, since a listener left over or
    // connected twice might not show in a single tap. The widget is clicked by Click() here, so
    // the outcome does not depend on where it is drawn.
    GameObject& o = ButtonObject("Button");
    engine::Component& component = GetParam().add(o);
    engine::Button& widget = *o.GetComponent<engine::Button>();
    scene.Start();
    ButtonRecorder recorder;
    ASSERT_EQ(widget.OnClick.Count(), 1u);

    component.SetEnabled(false);
    EXPECT_EQ(widget.OnClick.Count(), 0u);
    // The click succeeds with no listener left, so the empty event list that follows is due to the
    // disabled component and not to a dead widget.
    EXPECT_TRUE(widget.Click()) << "the widget itself still clicks";
    EXPECT_TRUE(recorder.events.empty()) << "a disabled button raised its event";

    component.SetEnabled(true);
    // Repeated on purpose: if hiding did not disconnect, three rounds would bring the count from 1
    // to 4.
    for (int i = 0; i < 3; ++i) {
        o.SetActive(false);
        o.SetActive(true);
    }
    EXPECT_EQ(widget.OnClick.Count(), 1u);
    widget.Click();
    EXPECT_EQ(recorder.events, std::vector<std::string>{GetParam().event});

    // The frame that follows lets the destruction take effect. From here on o, component and
    // widget must not be used, which is why the tap below is given by coordinates.
    scene.Destroy(o);
    scene.Advance(1.0f / 60.0f);
    finger.Tap(0, {250.0f, 160.0f});  // where it stood
    scene.Advance(3.0f / 60.0f);
    EXPECT_EQ(recorder.events.size(), 1u);
}

// Eight cases, each run through both EachButton tests. UnlockLevelsButton is left out because its
// payload flips with every click, so no single expected string would fit two taps; it has its own
// test below. The case names become part of the test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Buttons, EachButton,
    ::testing::Values(ButtonCase{"EndGameRestart",
                                 [](GameObject& o) -> engine::Component& {
                                     return o.AddComponent<EndGameRestartButton>();
                                 },
                                 "EndGameRestart"},
                      ButtonCase{"EndGameContinue",
                                 [](GameObject& o) -> engine::Component& {
                                     return o.AddComponent<EndGameContinueButton>();
                                 },
                                 "EndGameContinue"},
                      ButtonCase{"InGameRestart",
                                 [](GameObject& o) -> engine::Component& {
                                     return o.AddComponent<InGameRestartButton>();
                                 },
                                 "InGameRestart"},
                      ButtonCase{"GoHome",
                                 [](GameObject& o) -> engine::Component& {
                                     return o.AddComponent<GoHomeButton>();
                                 },
                                 "GoHome"},
                      ButtonCase{"StartPlaying",
                                 [](GameObject& o) -> engine::Component& {
                                     return o.AddComponent<StartPlayingButton>();
                                 },
                                 "StartPlaying"},
                      ButtonCase{"LevelSelectorDefaultOffset",
                                 [](GameObject& o) -> engine::Component& {
                                     // indexOffset is left alone, so the expected payload pins its
                                     // default to 1.
                                     return o.AddComponent<LevelSelectorButton>();
                                 },
                                 "LevelSelector:1"},
                      ButtonCase{"LevelSelectorOwnOffset",
                                 [](GameObject& o) -> engine::Component& {
                                     auto& b = o.AddComponent<LevelSelectorButton>();
                                     // Set before scene.Start(), as both tests call `add` first. A
                                     // negative value shows that the sign reaches the listener.
                                     b.indexOffset = -3;
                                     return b;
                                 },
                                 "LevelSelector:-3"},
                      ButtonCase{"PlayDailyPuzzle",
                                 [](GameObject& o) -> engine::Component& {
                                     return o.AddComponent<PlayDailyPuzzleButton>();
                                 },
                                 "PlayDailyPuzzle"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two components of different kinds sit on widgets without an engine::Button. Each has to name its
// own type and object in the log, so that a wrongly built page can be traced.
TEST_F(WidgetFixture, AButtonWithoutAWidgetButtonLogsOneErrorNamingItAndTheOthersStillWork) {
    GameObject& bare = Widget("BareRestart", *canvas, {0, 0}, {50, 50});
    bare.AddComponent<EndGameRestartButton>();
    GameObject& bareSelector = Widget("BareSelector", *canvas, {0, 0}, {50, 50});
    bareSelector.AddComponent<LevelSelectorButton>();
    GameObject& good = ButtonObject("Home");
    good.AddComponent<GoHomeButton>();
    // Opened before Start, because that is when the components become active and look for their
    // widget.
    engine::log::Capture capture;
    scene.Start();
    // One error for each of the two bare components and none for the good one; the two checks
    // below make sure the pair is not the same message twice.
    EXPECT_EQ(capture.CountLevel(engine::log::Level::Error), 2);
    EXPECT_EQ(
        capture.CountContaining(engine::log::Level::Error, "EndGameRestartButton on 'BareRestart'"),
        1);
    EXPECT_EQ(
        capture.CountContaining(engine::log::Level::Error, "LevelSelectorButton on 'BareSelector'"),
        1);

    ButtonRecorder recorder;
    Tap(good);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"GoHome"});
}

// No recorder is made here, so both events are raised without a subscriber. One carries no payload
// and the other a date. The capture starts after Start, so an empty log speaks for the clicks
// alone.
TEST_F(WidgetFixture, AClickWithNobodyListeningDoesNothing) {
    GameObject& restart = ButtonObject("Restart");
    restart.AddComponent<InGameRestartButton>();
    GameObject& daily = ButtonObject("Daily", {100.0f, 600.0f});
    daily.AddComponent<PlayDailyPuzzleButton>();
    scene.Start();
    engine::log::Capture capture;
    EXPECT_TRUE(restart.GetComponent<engine::Button>()->Click());
    EXPECT_TRUE(daily.GetComponent<engine::Button>()->Click());
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(WidgetFixture, TheUnlockToggleFlipsShowsTheSpriteOfItsNewStateAndSendsIt) {
    const engine::Sprite locked{"locked"};
    const engine::Sprite open{"open"};
    // One toggle starts locked on a visible page, the other unlocked on a page shown later.
    GameObject& page = Widget("Page", *canvas, {0, 0}, {1080, 1920});
    // Hidden before Start, so the toggle built under it does not become active with the rest of
    // the scene.
    page.SetActive(false);
    // Plain pointers to objects that live in the scene; they are good for the length of the test.
    struct Toggle {
        UnlockLevelsButton* button;
        engine::Image* icon;
        GameObject* object;
    };
    // Builds a toggle with its icon on a child object, apart from the picture of the button
    // itself. All fields are set before Start, since the component reads them when it first
    // becomes active.
    auto make = [&](const char* name, GameObject& parent, Vec2 min, bool unlocked) {
        GameObject& o = Widget(name, parent, min, {300, 120});
        o.AddComponent<engine::Image>();
        o.AddComponent<engine::Button>();
        auto& button = o.AddComponent<UnlockLevelsButton>();
        auto& icon =
            Widget(std::string(name) + "Icon", o, min, {80, 80}).AddComponent<engine::Image>();
        // Neither of the two real sprites, so the test can see whether the component has written
        // to the icon yet.
        icon.sprite = engine::Sprite{"stale"};
        button.unlocked = unlocked;
        button.imageIcons = &icon;
        // The order matters: the first sprite is for the locked state and the second for the
        // unlocked one.
        button.unlockedSprites = {locked, open};
        return Toggle{&button, &icon, &o};
    };
    Toggle a = make("LockedToggle", *canvas, {100, 100}, false);
    Toggle b = make("OpenToggle", page, {100, 600}, true);
    scene.Start();
    ButtonRecorder recorder;
    EXPECT_EQ(a.icon->sprite, locked) << "shown for its set-up value when it first becomes active";
    EXPECT_EQ(b.icon->sprite, engine::Sprite{"stale"}) << "not active yet";

    // The flag flips first and the event carries the new value: from false the first tap sends
    // true, the second false.
    Tap(*a.object);
    EXPECT_TRUE(a.button->unlocked);
    EXPECT_EQ(a.icon->sprite, open);
    Tap(*a.object);
    EXPECT_FALSE(a.button->unlocked);
    EXPECT_EQ(a.icon->sprite, locked);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"UnlockLevels:true", "UnlockLevels:false"}));

    // No frame is run before the check, so the icon has to be set during the activation itself.
    page.SetActive(true);
    EXPECT_EQ(b.icon->sprite, open);
    Tap(*b.object);
    EXPECT_EQ(b.icon->sprite, locked);
    EXPECT_EQ(recorder.events.back(), "UnlockLevels:false")
        << "an unlocked toggle first sends false";
}

TEST_F(WidgetFixture, TheDailyPuzzleButtonShowsTheShortDateAndSendsTheDateItStored) {
    // The device's culture is the plain C one here, whose short date is month/day/two-digit year.
    const char* previous = std::getenv("LC_ALL");
    // Copied into a string, because setenv may overwrite or free the storage that getenv's pointer
    // refers to.
    const std::optional<std::string> saved =
        previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("LC_ALL", "C", 1);

    GameObject& o = ButtonObject("Daily");
    auto& daily = o.AddComponent<PlayDailyPuzzleButton>();
    auto& label = Widget("Label", o, {100, 100}, {300, 120}).AddComponent<engine::TextLabel>();
    daily.text = &label;
    scene.Start();
    ButtonRecorder recorder;

    const DateTime july4 = LocalNoon(2025, 7, 4);
    // The label and the stored date change together, and a tap sends what was stored last. Two
    // dates are used so that a button which kept its first one would be noticed.
    daily.UpdateDate(july4);
    EXPECT_EQ(label.text, "Play 07/04/25");
    Tap(o);
    const DateTime dec31 = LocalNoon(1999, 12, 31);
    daily.UpdateDate(dec31);
    EXPECT_EQ(label.text, "Play 12/31/99");
    Tap(o);
    // Compares full time points, noon included. A date read back from the label would have lost
    // the time of day and would not match.
    EXPECT_EQ(recorder.dates, (std::vector<DateTime>{july4, dec31}));

    // Puts the process's environment back for the tests that follow, removing the variable if it
    // was not set before. The checks above are EXPECTs, which do not leave the test early, so a
    // failed one still gets here.
    if (saved) {
        setenv("LC_ALL", saved->c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

// Raises the loader's event by hand with level objects on the stack, so no loader or asset is
// needed. The name holds an underscore and an ampersand to show that nothing is reformatted or
// escaped.
TEST_F(WidgetFixture, TheLevelLabelsShowTheAssetNameVerbatimAndKeepTheNumberLabelAsItIs) {
    GameObject& name = Widget("LevelName", *canvas, {0, 1800}, {600, 80});
    auto& nameText = name.AddComponent<engine::TextLabel>();
    name.AddComponent<DebugLevelName>();
    GameObject& number = Widget("LevelNumber", *canvas, {0, 1700}, {600, 80});
    auto& numberText = number.AddComponent<engine::TextLabel>();
    numberText.text = "Level 3";
    auto& numberUi = number.AddComponent<LevelNumberUI>();
    scene.Start();
    EXPECT_EQ(numberUi.prefix, "Level ");

    LevelData level;
    level.SetName("Level_07 Sweet & Sour");
    EventTestAccess::Raise(LevelLoader::OnLoadLevelData, &level);
    EXPECT_EQ(nameText.text, "Level_07 Sweet & Sour");
    // LevelNumberUI is on this object, yet the text it was set up with stays the same through a
    // load.
    EXPECT_EQ(numberText.text, "Level 3");

    // Inactive labels do not listen.
    LevelData other;
    other.SetName("Level_08");
    name.SetActive(false);
    EventTestAccess::Raise(LevelLoader::OnLoadLevelData, &other);
    EXPECT_EQ(nameText.text, "Level_07 Sweet & Sour");
    name.SetActive(true);
    // The same event is raised a second time, because the first one came while the label was
    // inactive. This one proves that activating the object connects it again.
    EventTestAccess::Raise(LevelLoader::OnLoadLevelData, &other);
    EXPECT_EQ(nameText.text, "Level_08");
}

// A progression strip of `count` elements of 100 × 60 with a marker arrow elsewhere on the canvas.
// An inactive element among them is not part of the strip.
class ProgressionFixture : public WidgetFixture {
protected:
    // Builds the strip and starts the scene, so it is called once per test and before any
    // UpdateView. A count of 0 is allowed and leaves a strip without elements.
    void Build(int count) {
        GameObject& strip = Widget("Strip", *canvas, {40, 1500}, {1000, 200});
        for (int i = 0; i < count; ++i) {
            // Puts the hidden element between the first and the second, where counting it would
            // shift the numbers and the selection after it. With a count of 1 or 0 there is none.
            if (i == 1) {
                GameObject& hidden = Widget("Hidden", strip, {0, 0}, {100, 60});
                hidden.AddComponent<ProgressionUIElement>();
                hidden.SetActive(false);
            }
            GameObject& e =
                Widget("Element" + std::to_string(i), strip, {60.0f + 150.0f * i, 1550}, {100, 60});
            // With the pivot in the centre, an element's position stays where it is while its size
            // changes. ExpectSelected relies on this when it checks the arrow both before and
            // after the tween.
            e.GetComponent<engine::RectTransform>()->SetPivot({0.5f, 0.5f});
            auto& element = e.AddComponent<ProgressionUIElement>();
            element.text = &Widget("Number", e, {60.0f + 150.0f * i, 1550}, {100, 60})
                                .AddComponent<engine::TextLabel>();
            elements.push_back(&element);
        }
        GameObject& arrow = Widget("Arrow", *canvas, {500, 300}, {40, 40});
        arrowRect = arrow.GetComponent<engine::RectTransform>();
        progression = &strip.AddComponent<InGameProgressionUI>();
        progression->arrowParent = arrowRect;
        // Comes last, so that the strip's component finds all its elements and the arrow in place
        // when it first becomes active.
        scene.Start();
    }
    // Reads the labels in the order the elements were built, which is left to right. The hidden
    // element is not in the list.
    std::vector<std::string> Numbers() const {
        std::vector<std::string> out;
        for (const ProgressionUIElement* e : elements) out.push_back(e->text->text);
        return out;
    }
    // The arrow on element k's pivot, and once the scale tweens are over element k grown by its
    // selected scale and the others at their recorded size.
    void ExpectSelected(int k) {
        const engine::Transform& selected = elements[static_cast<std::size_t>(k)]->GetTransform();
        auto expectArrowOnSelected = [&] {
            EXPECT_EQ(arrowRect->GetTransform().Parent(), &selected)
                << "the arrow sits on element " << k;
            EXPECT_NEAR(glm::distance(arrowRect->GetTransform().Position(), selected.Position()),
                        0.0f, 1e-3f);
        };
        expectArrowOnSelected();
        // Longer than the scale tween, which is half done after 0.1 s and so takes 0.2 s.
        scene.Advance(0.3f);
        for (int i = 0; i < static_cast<int>(elements.size()); ++i) {
            const Vec2 size = elements[static_cast<std::size_t>(i)]
                                  ->GetComponent<engine::RectTransform>()
                                  ->SizeDelta();
            // The selected scale is 1.2: 100 × 60 becomes 120 × 72. Every element is checked, so
            // an old selection that failed to shrink is caught as well.
            const Vec2 expected = i == k ? Vec2(120.0f, 72.0f) : Vec2(100.0f, 60.0f);
            EXPECT_NEAR(size.x, expected.x, 1e-3f) << "element " << i;
            EXPECT_NEAR(size.y, expected.y, 1e-3f) << "element " << i;
        }
        expectArrowOnSelected();  // elements grow about their centre pivot
    }

    // The visible elements only; the index is the place in the strip, counted from 0.
    std::vector<ProgressionUIElement*> elements;
    engine::RectTransform* arrowRect = nullptr;
    InGameProgressionUI* progression = nullptr;
};

// `index` is the level's index counted from 0, while `numbers` holds the labels, which count from
// 1. `selected` is the place within the strip, again from 0.
struct StripCase {
    const char* name;
    int count;
    int index;
    std::vector<std::string> numbers;
    int selected;
    friend void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }
};

class ProgressionStrip : public ProgressionFixture,
                         public ::testing::WithParamInterface<StripCase> {};

TEST_P(ProgressionStrip, ShowsTheBlockOfLevelsHoldingTheIndexWithItSelectedUnderTheArrow) {
    const StripCase& c = GetParam();
    Build(c.count);
    // An ASSERT, since the loop below indexes _elements up to the count.
    ASSERT_EQ(progression->_elements.size(), static_cast<std::size_t>(c.count))
        << "active elements only";
    for (int i = 0; i < c.count; ++i)
        EXPECT_EQ(progression->_elements[static_cast<std::size_t>(i)].Get(),
                  elements[static_cast<std::size_t>(i)])
            << "hierarchy order";
    progression->UpdateView(c.index);
    EXPECT_EQ(Numbers(), c.numbers);
    ExpectSelected(c.selected);
}

// The block starts at index / count * count. Index 7 with five elements gives a start of 5, so the
// labels run from 6 to 10 and element 7 % 5 = 2 is selected. Index 100 with three gives a start of
// 99, labels 100 to 102 and element 1. The cases at indices 4 and 5 sit on either side of a
// block's edge.
INSTANTIATE_TEST_SUITE_P(
    Indices, ProgressionStrip,
    ::testing::Values(StripCase{"FirstLevel", 5, 0, {"1", "2", "3", "4", "5"}, 0},
                      StripCase{"LastOfFirstBlock", 5, 4, {"1", "2", "3", "4", "5"}, 4},
                      StripCase{"FirstOfSecondBlock", 5, 5, {"6", "7", "8", "9", "10"}, 0},
                      StripCase{"InsideSecondBlock", 5, 7, {"6", "7", "8", "9", "10"}, 2},
                      StripCase{"ThreeElements", 3, 100, {"100", "101", "102"}, 1},
                      StripCase{"OneElement", 1, 41, {"42"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Index 7 selects element 2 and index 13 selects element 3 of the block 11 to 15. Element 2 is
// still growing at the switch, so it has to return to its recorded 100 × 60 and not to whatever
// size it had at that moment.
TEST_F(ProgressionFixture, ANewViewShrinksTheOldSelectionEvenMidTweenAndMovesTheArrow) {
    Build(5);
    progression->UpdateView(7);
    scene.Advance(0.1f);  // the third element is half grown
    progression->UpdateView(13);
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"11", "12", "13", "14", "15"}));
    ExpectSelected(3);
    // Selecting the selected element again keeps its size.
    elements[3]->SetSelected(true);
    // A size scaled from the current one would have grown again here, from 120 × 72 to 144 × 86.4.
    ExpectSelected(3);
}

// A view it cannot show (a negative index, or no element to show it on) only warns.
class ProgressionMisuse : public ProgressionFixture,
                          public ::testing::WithParamInterface<std::pair<int, int>> {};

// The labels and the arrow's parent are noted before the call and compared afterwards, so a view
// that was partly applied before the warning would fail. With no elements the label lists are both
// empty, and the arrow's parent is what tells.
TEST_P(ProgressionMisuse, AViewItCannotShowOnlyWarnsAndChangesNothing) {
    const auto [count, index] = GetParam();
    Build(count);
    const auto before = Numbers();
    const engine::Transform* arrowParent = arrowRect->GetTransform().Parent();
    // Opened after Build, so only warnings from UpdateView are counted.
    engine::log::Capture log;
    progression->UpdateView(index);
    EXPECT_EQ(log.CountLevel(engine::log::Level::Warning), 1);
    EXPECT_EQ(Numbers(), before);
    EXPECT_EQ(arrowRect->GetTransform().Parent(), arrowParent);
}

// Pairs of element count and index: a negative index on a strip of three, and a valid index on a
// strip of none.
INSTANTIATE_TEST_SUITE_P(Views, ProgressionMisuse,
                         ::testing::Values(std::pair{3, -1}, std::pair{0, 4}));

// The real game scene: its buttons, tapped where they are shown, lead where they should, and the
// level label names the level being played.
class SceneButtons : public testing::GameSceneFixture {
protected:
    // An ASSERT that fails in here returns from this helper only, not from the test, so the test's
    // own checks still run afterwards.
    void TapButton(engine::Button& button) {
        ASSERT_TRUE(button.IsInteractable()) << button.Object().Name();
        const Vec2 at = button.GetComponent<engine::RectTransform>()->ScreenRect().Center();
        // Asks the UI system which button a touch at this point would reach. Without this, a
        // button hidden under another would show up only as a missing event.
        ASSERT_EQ(Scene().GetSystem<engine::UiSystem>()->ButtonAt(at), &button)
            << "nothing covers it";
        Finger().Tap(0, at);
        Frames(3);
    }
    // Looks the label up by name on each call and uses the result unchecked, so the running scene
    // must have a "LevelName" object with a TextLabel.
    std::string LevelLabel() {
        return Scene().Find("LevelName")->GetComponent<engine::TextLabel>()->text;
    }
    // Gives -1 when nobody answers the query, which cannot be mistaken for a level with 0 moves
    // left.
    int MovesLeft() { return MoveCounter::GetMoves.Ask().value_or(-1); }
    // A widget button with a button component of kind T on the running scene's canvas.
    template <typename T>
    engine::Button& AddButton(const char* name) {
        // The object joins a scene that is already running, so its components become active here
        // and not at Start. Its rect is given no size or place, so the test below clicks these
        // buttons by Click() and not by a tap.
        GameObject& o = Scene().CreateObject(name, &Scene().Find("Canvas")->GetTransform());
        o.AddComponent<engine::RectTransform>();
        engine::Button& button = o.AddComponent<engine::Button>();
        o.AddComponent<T>();
        return button;
    }
};

TEST_F(SceneButtons, TheInGameRestartButtonTappedWhereItIsShownReloadsTheLevel) {
    Launch();
    Frames(2);
    EXPECT_EQ(LevelLabel(), "PlayShort");
    // Spends a move first, taking the count from 3 to 2. Without it the count would be 3 before
    // and after the tap, and a reload could not be seen.
    Link(WaitForChain(2));
    ASSERT_EQ(MovesLeft(), 2);
    ButtonRecorder recorder;
    TapButton(game->InGameRestartButton());
    EXPECT_EQ(recorder.events, std::vector<std::string>{"InGameRestart"});
    EXPECT_EQ(MovesLeft(), 3) << "the level was loaded again";
    EXPECT_EQ(LevelLabel(), "PlayShort");
}

// These three events are raised, but in this scene they must not start, change or reload a level.
// The link made beforehand spends a move, so a reload would show in the move count too.
TEST_F(SceneButtons, StartPlayingLevelSelectorAndDailyPuzzleClicksChangeNothingInTheGame) {
    Launch();
    Frames(2);
    Link(WaitForChain(2));
    LevelData* played = LevelLoader::Instance()->CurrentLevelData();
    const int moves = MovesLeft();
    // Added after the launch, so its lists hold only what the clicks cause and can be expected to
    // be empty.
    testing::FlowRecorder& flow =
        Scene().CreateObject("Recorder").AddComponent<testing::FlowRecorder>();
    const std::vector<engine::Button*> buttons{&AddButton<StartPlayingButton>("StartPlaying"),
                                               &AddButton<LevelSelectorButton>("LevelSelector"),
                                               &AddButton<PlayDailyPuzzleButton>("DailyPuzzle")};
    ButtonRecorder recorder;
    for (engine::Button* b : buttons) EXPECT_TRUE(b->Click()) << b->Object().Name();
    Frames(2);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"StartPlaying", "LevelSelector:1", "PlayDailyPuzzle"}));
    EXPECT_TRUE(flow.states.empty());
    EXPECT_TRUE(flow.loads.empty());
    EXPECT_EQ(GameManager::CurrentState(), GameState::InGame);
    EXPECT_EQ(LevelLoader::Instance()->CurrentLevelData(), played);
    EXPECT_EQ(MovesLeft(), moves);
}

// One button on an end page: how the level ended, which button is tapped, the event it raises, and
// the state and level that must follow.
struct EndCase {
    const char* name;
    bool won;  // the page of a won level, else of a lost one
    // A pointer to the GameScene getter and not to a button, because the scene does not exist yet
    // when the cases are set up.
    engine::Button& (scene::GameScene::*button)() const;
    const char* event;
    GameState state;
    const char* level;  // the level loaded afterwards; empty: none
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class EndScreenButtons : public SceneButtons, public ::testing::WithParamInterface<EndCase> {};

// Raises the end-of-level event directly instead of playing the level out, passing the level and
// controller in use as a real ending would need. The state is checked straight after, with no
// frame between, so the change must happen during the event.
TEST_P(EndScreenButtons, ATapOnAnEndPageLeadsWhereTheButtonSays) {
    const EndCase& c = GetParam();
    Launch();
    Frames(2);
    LevelData* played = LevelLoader::Instance()->CurrentLevelData();
    if (c.won)
        EventTestAccess::Raise(LevelController::LevelCleared, played, &game->Controller());
    else
        EventTestAccess::Raise(LevelController::LevelFailed, played, &game->Controller());
    ASSERT_EQ(GameManager::CurrentState(), c.won ? GameState::EndWin : GameState::EndLose);
    // The page fades in and takes touches from 0.75 s on.
    Scene().Advance(0.8f);
    ButtonRecorder recorder;
    // Calls the case's getter on the scene that game points to; the inner brackets are needed
    // because .* binds less tightly than a call.
    TapButton((*game.*c.button)());
    EXPECT_EQ(recorder.events, std::vector<std::string>{c.event});
    EXPECT_EQ(GameManager::CurrentState(), c.state);
    // The two cases that lead home name no level, so what is loaded then is left unchecked.
    if (c.level[0] != '\0') {
        EXPECT_EQ(LevelLoader::Instance()->CurrentLevelData()->Name(), c.level);
        EXPECT_EQ(LevelLabel(), c.level);
    }
}

// A restart after a loss loads PlayShort again, while continuing after a win moves on to PlayLong.
// GoHome is tried from both pages, as each has a home button of its own that raises the same
// event.
INSTANTIATE_TEST_SUITE_P(
    Buttons, EndScreenButtons,
    ::testing::Values(EndCase{"LostRestart", false, &scene::GameScene::EndRestartButton,
                              "EndGameRestart", GameState::InGame, "PlayShort"},
                      EndCase{"LostGoHome", false, &scene::GameScene::EndLoseHomeButton, "GoHome",
                              GameState::Home, ""},
                      EndCase{"WonContinue", true, &scene::GameScene::EndContinueButton,
                              "EndGameContinue", GameState::InGame, "PlayLong"},
                      EndCase{"WonGoHome", true, &scene::GameScene::EndWinHomeButton, "GoHome",
                              GameState::Home, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
