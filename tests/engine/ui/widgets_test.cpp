/*
 * Tests the widgets apart from scrolling: how canvas groups combine, which widget a point hits,
 * when a button clicks, what fingers know about widgets, and how a slider treats its value. Hit
 * tests are asked in two ways, through the live walk of the UiSystem and through a UiHitAreas
 * snapshot, and the two must agree. The finger tests queue gestures on `script`, advance the scene
 * and look at a journal of events or at the fingers themselves.
 */
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_hit_areas.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "widget_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Settings for a parent and a child group, followed by the three values expected at the child. The
// cases fill the fields by position, and with this many bools in a row a swapped pair still
// compiles, so keep the order.
struct GroupCase {
    const char* name;
    float parentAlpha, childAlpha;
    bool parentInteractable, childInteractable;
    bool parentBlocks, childBlocks;
    bool childIgnoresParent;
    bool parentGroupEnabled;
    float alpha;
    bool interactable;
    bool blocks;
    friend void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }
};

class GroupCombination : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupCombination, AlphaMultipliesAndSwitchesAndDownTheHierarchy) {
    const GroupCase& c = GetParam();
    Scene scene;
    // The chain is top, parent, between, child, leaf, with groups on parent and child. `between`
    // has none, so the child has to look past its direct parent to find the group above.
    GameObject& top = scene.CreateObject("top");
    CanvasGroup& parent =
        scene.CreateObject("parent", &top.GetTransform()).AddComponent<CanvasGroup>();
    parent.alpha = c.parentAlpha;
    parent.interactable = c.parentInteractable;
    parent.blocksRaycasts = c.parentBlocks;
    GameObject& between = scene.CreateObject("between", &parent.GetTransform());
    CanvasGroup& child =
        scene.CreateObject("child", &between.GetTransform()).AddComponent<CanvasGroup>();
    child.alpha = c.childAlpha;
    child.interactable = c.childInteractable;
    child.blocksRaycasts = c.childBlocks;
    child.ignoreParentGroups = c.childIgnoresParent;
    GameObject& leaf = scene.CreateObject("leaf", &child.GetTransform());
    scene.Start();
    // Switched after the start, so the combined values must take up a group that changes while the
    // scene runs.
    parent.SetEnabled(c.parentGroupEnabled);

    // For AlphasMultiply this is 0.5 × 0.4 = 0.2. When the child ignores its parents or the parent
    // group is disabled, the child's own 0.5 remains although the parent's alpha is 0.
    EXPECT_FLOAT_EQ(child.EffectiveAlpha(), c.alpha);
    EXPECT_EQ(child.EffectiveInteractable(), c.interactable);
    EXPECT_EQ(child.EffectiveBlocksRaycasts(), c.blocks);
    // An object without a group of its own inherits what is above it.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(leaf), c.alpha);
    EXPECT_EQ(CanvasGroup::InteractableOf(leaf), c.interactable);
    EXPECT_EQ(CanvasGroup::BlocksRaycastsOf(leaf), c.blocks);
    // Groups work downwards: an object above all of them keeps an alpha of 1.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(top), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupCombination,
    ::testing::Values(GroupCase{"AllOn", 1, 1, true, true, true, true, false, true, 1, true, true},
                      GroupCase{"AlphasMultiply", 0.5f, 0.4f, true, true, true, true, false, true,
                                0.2f, true, true},
                      GroupCase{"ParentNotInteractable", 1, 1, false, true, true, true, false, true,
                                1, false, true},
                      GroupCase{"ChildNotBlocking", 1, 1, true, true, true, false, false, true, 1,
                                true, false},
                      GroupCase{"ParentOffForEverything", 0, 1, false, true, false, true, false,
                                true, 0, false, false},
                      GroupCase{"ChildIgnoresParent", 0, 0.5f, false, true, false, true, true, true,
                                0.5f, true, true},
                      GroupCase{"DisabledParentGroupCountsForNothing", 0, 0.5f, false, true, false,
                                true, false, false, 0.5f, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two overlapping images, a button with a picture child and a second canvas, then one change per
// case; the point (150, 150) lies on all of them.
struct HitCase {
    const char* name;
    // A plain function pointer, so the cases can use lambdas without captures and have to look
    // their objects up by name in the scene.
    void (*change)(Scene&);
    const char* expected;  // "-" for nothing
    friend void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }
};

class HitTesting : public WidgetScene, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTesting, TopmostCatchingWidgetIsFound) {
    GameObject& back = MakeImage("back", *canvas, {0, 0}, {400, 400});
    MakeImage("front", back, {100, 100}, {100, 100});
    GameObject& overlay = MakeCanvas("overlay", 5);
    // Starts inactive and so hides nothing. The cases that need the popup find the overlay by name
    // while it is inactive and switch it on.
    overlay.SetActive(false);
    MakeImage("popup", overlay, {120, 120}, {60, 60});
    scene.Start();
    // Applied after the start, so each case tests that a change in a running scene is seen at
    // once, without a frame in between.
    GetParam().change(scene);
    EXPECT_EQ(NameAt({150, 150}), GetParam().expected);
    EXPECT_EQ(ui.IsOverWidget({150, 150}), std::string(GetParam().expected) != "-");
    // The snapshot is collected after the change, since it is to answer for the widgets as they
    // stand now.
    UiHitAreas areas;
    ui.CollectHitAreas(areas);
    EXPECT_EQ(areas.Covers({150, 150}), std::string(GetParam().expected) != "-");
}

// Dereferences both lookups unchecked: the name must belong to an object with an Image.
Image& ImageOf(Scene& s, const char* name) {
    return *s.Find(name)->GetComponent<Image>();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitTesting,
    ::testing::Values(
        HitCase{"ChildAboveParent", [](Scene&) {}, "front"},
        HitCase{"HigherSortOrderOnTop", [](Scene& s) { s.Find("overlay")->SetActive(true); },
                "popup"},
        HitCase{"InactiveObjectIsSkipped", [](Scene& s) { s.Find("front")->SetActive(false); },
                "back"},
        HitCase{"DisabledImageIsSkipped", [](Scene& s) { ImageOf(s, "front").SetEnabled(false); },
                "back"},
        HitCase{"ImageThatIsNoRaycastTargetIsSkipped",
                [](Scene& s) { ImageOf(s, "front").raycastTarget = false; }, "back"},
        HitCase{
            "NonBlockingGroupLetsEverythingBelowItThrough",
            [](Scene& s) { s.Find("back")->AddComponent<CanvasGroup>().blocksRaycasts = false; },
            "-"},
        HitCase{"NonInteractableGroupStillCatchesFingers",
                [](Scene& s) { s.Find("back")->AddComponent<CanvasGroup>().interactable = false; },
                "front"},
        HitCase{"SwitchedOffCanvasIsSkipped",
                [](Scene& s) {
                    s.Find("overlay")->SetActive(true);
                    // The object is active and just its Canvas is off, which must take the popup
                    // out of hit testing as well.
                    s.Find("overlay")->GetComponent<Canvas>()->SetEnabled(false);
                },
                "front"},
        HitCase{"LaterSiblingAboveEarlier",
                [](Scene& s) {
                    // A sibling of `front` under the same parent, created after it. Its pivot sits
                    // on the probed point, so it covers that point despite its small size.
                    GameObject& late = s.CreateObject("late", &s.Find("back")->GetTransform());
                    late.AddComponent<RectTransform>().SetSizeDelta({10, 10});
                    late.GetTransform().SetPosition({150, 150, 0});
                    late.AddComponent<Image>();
                },
                "late"},
        HitCase{"ScaledToNothingIsSkipped",
                [](Scene& s) { s.Find("front")->GetTransform().SetLocalScale(Vec3(0.0f)); },
                "back"}),
    [](const auto& info) { return std::string(info.param.name); });

// The snapshot the bot asks for hundreds of points at once must answer as the live walk does:
// nested and turned widgets, a mask with a child reaching past it, a mask inside a mask, a group
// that lets fingers through, hidden and switched-off parts, a second canvas.
TEST_F(WidgetScene, HitAreasAnswerAsTheLiveTestAtEveryPoint) {
    GameObject& back = MakeImage("back", *canvas, {0, 0}, {200, 120});
    MakeImage("nested", back, {20, 20}, {40, 40});
    GameObject& turned = MakeImage("turned", *canvas, {260, 40}, {80, 30});
    // Turns about the pivot, which MakeWidget puts at the bottom left corner, so this widget's
    // edges no longer run along the axes.
    turned.GetTransform().SetRotation(AngleAxis(30.0f, Vec3(0, 0, 1)));
    GameObject& mask = MakeWidget("mask", *canvas, {40, 200}, {100, 100});
    mask.AddComponent<RectMask>();
    // Reaches past the mask, which covers x 40..140 and y 200..300. Fingers should find it at x
    // 40..140, y 200..240.
    MakeImage("spills", mask, {0, 180}, {300, 60});
    GameObject& inner = MakeWidget("inner", mask, {60, 220}, {200, 200});
    inner.AddComponent<RectMask>();
    // Larger than both masks. Inner covers x 60..260, y 220..420, and together with the outer mask
    // leaves x 60..140, y 220..300.
    MakeImage("deep", inner, {0, 0}, {500, 500});
    GameObject& through = MakeWidget("through", *canvas, {300, 300}, {100, 100});
    through.AddComponent<CanvasGroup>().blocksRaycasts = false;
    MakeImage("ghost", through, {300, 300}, {100, 100});
    MakeImage("hidden", *canvas, {400, 0}, {80, 80}).SetActive(false);
    GameObject& overlay = MakeCanvas("overlay", 3);
    MakeImage("popup", overlay, {380, 380}, {60, 60});
    GameObject& off = MakeCanvas("off", 4);
    MakeImage("unseen", off, {0, 400}, {80, 80});
    // Off through its Canvas component, while "hidden" above is off through its object; the
    // snapshot has to leave out both.
    off.GetComponent<Canvas>()->SetEnabled(false);
    scene.Start();

    UiHitAreas areas;
    ui.CollectHitAreas(areas);
    int covered = 0;
    int uncovered = 0;
    // A grid of 72 × 72 points. Starting at 0.5 and stepping by 7 keeps the probes off whole
    // pixels, where the edges of the unturned widgets lie.
    for (float y = 0.5f; y < 500.0f; y += 7.0f) {
        for (float x = 0.5f; x < 500.0f; x += 7.0f) {
            const bool live = ui.IsOverWidget({x, y});
            ASSERT_EQ(areas.Covers({x, y}), live) << "at (" << x << ", " << y << ")";
            (live ? covered : uncovered)++;
        }
    }
    // Guards against a comparison that passes because both sides give the same answer everywhere.
    EXPECT_GT(covered, 500);
    EXPECT_GT(uncovered, 500);
}

// A plain child carries its parent's turn and scale: it is hit where it shows, by the live test
// and by the snapshot alike.
TEST_F(WidgetScene, AChildOfATurnedAndScaledWidgetIsHitWhereItShows) {
    // Has no image, so it catches nothing itself: a probe that misses the child must be uncovered
    // altogether.
    GameObject& parent = MakeWidget("parent", *canvas, {100, 100}, {50, 50});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    GameObject& child = scene.CreateObject("child", &parent.GetTransform());
    RectTransform& rt = child.AddComponent<RectTransform>();
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({10, 10});
    child.AddComponent<Image>();
    // Local units are doubled by the parent's scale: (100 + 2 × 20, 100 + 2 × 30) = (140, 160).
    child.GetTransform().SetLocalPosition({20, 30, 0});
    scene.Start();
    struct Probe {
        Vec2 at;
        bool hit;
    };
    const auto expect = [&](const char* how, std::initializer_list<Probe> probes) {
        SCOPED_TRACE(how);
        // Collected anew on each call, because the parent is turned between the two calls and an
        // earlier snapshot would describe the old place.
        UiHitAreas areas;
        ui.CollectHitAreas(areas);
        for (const Probe& p : probes) {
            EXPECT_EQ(NameAt(p.at) == "child", p.hit) << p.at.x << ", " << p.at.y;
            EXPECT_EQ(areas.Covers(p.at), p.hit) << p.at.x << ", " << p.at.y;
        }
    };
    // Scaled: the child's 10 × 10 shows as 20 × 20 at (140, 160).
    expect("scaled", {{{150, 170}, true},
                      {{141, 161}, true},
                      {{135, 170}, false},
                      {{150, 185}, false},
                      {{125, 145}, false}});
    // Turned a quarter about its pivot as well: the child swings to (20..40, 140..160).
    parent.GetTransform().SetLocalRotation(AngleAxis(90.0f, Vec3(0, 0, 1)));
    expect("scaled and turned",
           {{{30, 150}, true}, {{150, 170}, false}, {{45, 150}, false}, {{30, 135}, false}});
}

TEST_F(WidgetScene, PointsOutsideEveryWidgetHitNothing) {
    MakeImage("back", *canvas, {0, 0}, {400, 400});
    scene.Start();
    EXPECT_EQ(NameAt({401, 10}), "-");
    EXPECT_EQ(NameAt({400, 400}), "back") << "edges belong to the rectangle";
}

class ButtonTaps : public WidgetScene {
protected:
    void SetUp() override {
        GameObject& b = MakeImage("button", *canvas, {100, 100}, {200, 80});
        button = &b.AddComponent<Button>();
        // Covers x 110..130, y 110..130 and lies above the button's own image, so a tap there hits
        // an object without a Button.
        MakeImage("icon", b, {110, 110}, {20, 20});  // a picture on the button
        button->OnClick.Subscribe(clickCallback);
        // Finger and button events go into the same journal, which makes their order visible.
        input.FingerUp.Subscribe(upCallback);
        scene.Start();
    }
    // Runs before the fixture's members are destroyed, while the function objects behind the
    // callbacks still exist.
    void TearDown() override {
        button->OnClick.Unsubscribe(clickCallback);
        input.FingerUp.Unsubscribe(upCallback);
    }

    std::vector<std::string> journal;
    std::function<void()> onClick = [this] { journal.push_back("click"); };
    std::function<void(const Finger&)> onUp = [this](const Finger&) { journal.push_back("up"); };
    Callback<void()> clickCallback = Callback<void()>::Of(&onClick);
    Callback<void(const Finger&)> upCallback = Callback<void(const Finger&)>::Of(&onUp);
    Button* button = nullptr;
};

TEST_F(ButtonTaps, ATapOnTheButtonOrItsPictureClicksAfterTheFingerUp) {
    script.Tap(0, {250, 150});
    scene.Advance(3.0f / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"up", "click"}));

    journal.clear();
    // The hit widget is the icon, so the click has to find its way up to the button that holds it.
    script.Tap(0, {115, 115});
    scene.Advance(3.0f / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"up", "click"}));
}

TEST_F(ButtonTaps, TapsOutsideOrDragsOnAndOffDoNotClick) {
    script.Tap(0, {50, 50});
    // Finger 1 presses on the button and lifts off it, finger 2 does the reverse. A click needs
    // both ends on the button, so the journal holds three lifts and no click.
    const std::vector<Vec2> offAfterPress{{150, 150}, {600, 600}};
    script.Drag(1, offAfterPress);
    scene.Advance(5.0f / 60.0f);
    const std::vector<Vec2> onAfterPress{{600, 600}, {150, 150}};
    script.Drag(2, onAfterPress);
    scene.Advance(5.0f / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"up", "up", "up"}));
}

TEST_F(ButtonTaps, ANonInteractableButtonCatchesTheFingerButDoesNotClick) {
    canvas->AddComponent<CanvasGroup>().interactable = false;
    script.Tap(0, {250, 150});
    scene.Advance(3.0f / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"up"}));
    // `interactable` stops the click but not the hit test, so the finger does not fall through to
    // whatever lies behind.
    EXPECT_TRUE(ui.IsOverWidget({250, 150}));
    EXPECT_FALSE(button->Click());

    // The group and the button each have a switch of their own, and one that is off is enough to
    // make Click return false.
    canvas->GetComponent<CanvasGroup>()->interactable = true;
    button->interactable = false;
    EXPECT_FALSE(button->Click());
    button->interactable = true;
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(journal.back(), "click");
}

TEST_F(ButtonTaps, AThrowingClickSubscriberIsLogged) {
    auto boom = [] { throw std::runtime_error("bad click"); };
    auto callback = Callback<void()>::Of(&boom);
    button->OnClick.Subscribe(callback);
    // Has to exist before the tap, as it is asked for messages logged from here on.
    log::Capture capture;
    script.Tap(0, {250, 150});
    scene.Advance(3.0f / 60.0f);
    EXPECT_TRUE(capture.Has(log::Level::Error, "button click failed: bad click"));
    // `boom` and `callback` are locals of this test, so the subscription must end before they go
    // out of scope; TearDown would be too late.
    button->OnClick.Unsubscribe(callback);
}

TEST_F(WidgetScene, FingersKnowWhetherTheyStartedAndAreOverAWidget) {
    MakeImage("panel", *canvas, {0, 0}, {200, 200});
    scene.Start();
    const std::vector<Vec2> fromPanel{{100, 100}, {500, 500}};
    const std::vector<Vec2> ontoPanel{{700, 700}, {150, 150}};
    // Each point of a drag takes one frame: the first Frame presses at the first point, the second
    // moves to the next.
    script.Drag(0, fromPanel);
    script.Drag(1, ontoPanel);
    Frame();
    EXPECT_TRUE(input.FindFinger(0)->StartedOverWidget());
    EXPECT_TRUE(input.FindFinger(0)->IsOverWidget());
    EXPECT_FALSE(input.FindFinger(1)->StartedOverWidget());
    EXPECT_FALSE(input.FindFinger(1)->IsOverWidget());
    Frame();
    // Where a finger started is fixed at its press and stays true after it has left the panel,
    // whereas IsOverWidget follows the current position.
    EXPECT_TRUE(input.FindFinger(0)->StartedOverWidget());
    EXPECT_FALSE(input.FindFinger(0)->IsOverWidget());
    EXPECT_FALSE(input.FindFinger(1)->StartedOverWidget());
    EXPECT_TRUE(input.FindFinger(1)->IsOverWidget());
}

TEST(UiSystemSetUp, ASystemAddedAfterStartFindsTheActiveCanvases) {
    Scene scene;
    GameObject& canvas = scene.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    GameObject& image = scene.CreateObject("image", &canvas.GetTransform());
    // Anchored to the opposite corners of the canvas, the image stretches with it and so covers
    // (5, 5) without a size being set.
    image.AddComponent<RectTransform>().SetAnchors({0, 0}, {1, 1});
    image.AddComponent<Image>();
    scene.Start();
    // The canvas was activated before there was a system to tell, so the new system has to look
    // for canvases that are already there.
    UiSystem& ui = scene.AddSystem<UiSystem>(scene);
    EXPECT_EQ(ui.WidgetAt({5, 5}), &image);
    canvas.SetActive(false);
    EXPECT_EQ(ui.WidgetAt({5, 5}), nullptr);
}

TEST(SliderValue, ClampsRoundsAndNotifiesOnlyOnChange) {
    Scene scene;
    Slider& slider = scene.CreateObject("slider").AddComponent<Slider>();
    std::vector<float> changes;
    auto record = [&](float v) { changes.push_back(v); };
    auto callback = Callback<void(float)>::Of(&record);
    slider.OnValueChanged.Subscribe(callback);

    slider.SetValue(0.25f);
    slider.SetValue(0.25f);
    // Clamped to the initial maximum of 1, and the event carries the clamped 1 and not the 7.
    slider.SetValue(7.0f);
    EXPECT_EQ(slider.Value(), 1.0f);
    // A wider range leaves the value at 1 and raises nothing.
    slider.SetMaxValue(10.0f);
    slider.SetValue(7.4f);
    // Rounds the current 7.4 to 7 at once, which counts as a change and is announced.
    slider.SetWholeNumbers(true);
    EXPECT_EQ(slider.Value(), 7.0f);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.7f);
    slider.SetMaxValue(5.0f);
    EXPECT_EQ(slider.Value(), 5.0f) << "a smaller range clamps the value";
    slider.SetValueWithoutNotify(2.0f);
    // Five events in order. The repeated 0.25, the wider range and SetValueWithoutNotify leave no
    // entry.
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f, 7.4f, 7.0f, 5.0f}));
    EXPECT_EQ(slider.Value(), 2.0f);
    slider.OnValueChanged.Unsubscribe(callback);
}

}  // namespace
}  // namespace engine
