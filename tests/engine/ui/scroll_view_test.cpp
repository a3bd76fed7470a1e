/*
 * Drives a ScrollView with scripted fingers and checks where its content ends up, which change
 * events it raises and whether the button inside it clicks. ScrollScene builds the widgets and
 * records clicks and position changes in shared members; the tests queue finger events on
 * `script`, run frames so that the view acts on them, and then read the content's anchored y. That
 * y grows as the content moves up, from 0 at the top to 1400 at the bottom, because 2000 px of
 * content pass through a 600 px viewport.
 */
#include "engine/ui/scroll_view.h"
#include "engine/core/callback.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_mask.h"
#include "widget_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

using MovementType = ScrollView::MovementType;

// A 400 × 600 viewport at (100, 200) with a mask over 400 × 2000 content whose top starts at the
// viewport's top, and a button near the content's top.
class ScrollScene : public WidgetScene {
protected:
    // Leaves the scene unstarted so that a test can still change settings or add widgets. The
    // viewport covers x 100..500 and y 200..800, the button x 150..350 and y 650..750, so a press
    // at (250, 700) lands on the button and one at (250, 300) on the viewport below it.
    ScrollScene() {
        GameObject& v = MakeImage("viewport", *canvas, {100, 200}, {400, 600});
        v.AddComponent<RectMask>();
        view = &v.AddComponent<ScrollView>();
        GameObject& c = scene.CreateObject("content", &v.GetTransform());
        content = &c.AddComponent<RectTransform>();
        // With anchor and pivot both at the top left, an anchored position of (0, 0) puts the
        // content's top left corner on the viewport's, and its y reads directly as the distance
        // scrolled.
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        content->SetSizeDelta({400, 2000});
        content->SetAnchoredPosition({0, 0});
        view->content = content;
        GameObject& b = MakeImage("button", c, {150, 650}, {200, 100});
        button = &b.AddComponent<Button>();
        button->OnClick.Subscribe(clickCallback);
        view->OnValueChanged.Subscribe(changeCallback);
    }
    // The function objects behind the callbacks are members of this class and die before the scene
    // in the base class does, so both subscriptions have to end here.
    ~ScrollScene() override {
        button->OnClick.Unsubscribe(clickCallback);
        view->OnValueChanged.Unsubscribe(changeCallback);
    }

    // Presses at `from`, moves in `steps` equal frames to `to`, and lifts in the frame after.
    void Swipe(int finger, Vec2 from, Vec2 to, int steps, bool lift = true) {
        script.Press(finger, from);
        Frame();
        // One position per frame makes the finger's speed follow from `steps`: 300 px in 5 steps
        // is 60 px a frame. The cast keeps i / steps from being an integer division, which would
        // give 0 until the last step.
        for (int i = 1; i <= steps; ++i) {
            script.Move(finger, from + (to - from) * (static_cast<float>(i) / steps));
            Frame();
        }
        // With `lift` false the finger stays down, and the test can look at the view in the middle
        // of a drag.
        if (lift) {
            script.Release(finger);
            Frame();
        }
    }
    float ContentY() const { return content->AnchoredPosition().y; }

    ScrollView* view = nullptr;
    RectTransform* content = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    std::vector<Vec2> changes;
    std::function<void()> onClick = [this] { ++clicks; };
    std::function<void(Vec2)> onChange = [this](Vec2 v) { changes.push_back(v); };
    // Of gets the address of the function object, so that object has to stay in place for as long
    // as the callback is subscribed.
    Callback<void()> clickCallback = Callback<void()>::Of(&onClick);
    Callback<void(Vec2)> changeCallback = Callback<void(Vec2)>::Of(&onChange);
};

TEST_F(ScrollScene, AFingerDragCarriesTheContentWithItAndTheButtonUnderItDoesNotClick) {
    scene.Start();
    // Four moves of 50 px starting on the button. The last ones lie above the viewport's top edge
    // at 800, and the drag carries on there.
    Swipe(0, {250, 700}, {250, 900}, 4, false);
    EXPECT_TRUE(view->Dragging());
    EXPECT_NEAR(ContentY(), 200.0f, 1e-3f) << "the content follows the finger from its touch";
    // The normalized position is 1 at the top and falls as y grows: (1400 - 200) / 1400.
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 1200.0f / 1400.0f, 1e-4f);
    script.Move(0, {600, 900});  // sideways: a vertical scroll view keeps its x
    Frame();
    EXPECT_EQ(content->AnchoredPosition().x, 0.0f);
    script.Release(0);
    Frame();
    EXPECT_FALSE(view->Dragging());
    EXPECT_EQ(clicks, 0);
    ASSERT_FALSE(changes.empty());
    // The last event has to carry the position the view ended at, not one from earlier in the
    // drag.
    EXPECT_NEAR(changes.back().y, view->VerticalNormalizedPosition(), 1e-5f);
}

// One press on the button and how far it moves before lifting. A press ends either as a click or
// as a drag, so `clicks` also decides whether the content may have moved.
struct ThresholdCase {
    const char* name;
    float move;  // pixels, straight up, before the finger lifts
    bool clicks;
    friend void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }
};

class DragThreshold : public ScrollScene, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(DragThreshold, OnlyAMoveOfTheThresholdOrMoreBecomesADrag) {
    ui.dragThreshold = 10.0f;
    scene.Start();
    // The move is split over two frames, so at 10 px each step is just 5. The case still counts as
    // a drag, which means the distance is measured from the press and not from frame to frame. At
    // 9.5 px the finger lifts at 709.5, still on the button.
    Swipe(0, {250, 700}, {250, 700 + GetParam().move}, 2);
    EXPECT_EQ(clicks, GetParam().clicks ? 1 : 0);
    EXPECT_EQ(ContentY() != 0.0f, !GetParam().clicks) << "a press that is no drag scrolls nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, DragThreshold,
                         ::testing::Values(ThresholdCase{"StillFinger", 0.0f, true},
                                           ThresholdCase{"JustBelowThreshold", 9.5f, true},
                                           ThresholdCase{"AtThreshold", 10.0f, false},
                                           ThresholdCase{"LongDrag", 300.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollScene, ADragThatComesBackToTheButtonStillDoesNotClick) {
    // The finger goes 60 px up to 760, above the button's top edge at 750, and returns to where it
    // pressed. Lifting over the pressed button is not enough for a click once the press has turned
    // into a drag.
    scene.Start();
    script.Press(0, {250, 700});
    script.Move(0, {250, 760}, 1);
    script.Move(0, {250, 700}, 2);
    script.Release(0, 3);
    Frames(5);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollScene, ASwitchedOffScrollViewTakesNoDragAndItsButtonsClickAsBefore) {
    scene.Start();
    view->SetEnabled(false);
    // A 40 px move that stays on the button, whose top is at 750. With the view off there is no
    // drag to take the press away from the button, so it clicks on release.
    Swipe(0, {250, 700}, {250, 740}, 2);
    EXPECT_EQ(ContentY(), 0.0f);
    EXPECT_EQ(clicks, 1) << "lifted on the button it pressed";
    view->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(ContentY(), 1400.0f, 1e-3f) << "positions can still be set";
}

TEST_F(ScrollScene, LetGoTheContentGlidesOnSlowerAndSlowerUntilItStops) {
    scene.Start();
    Swipe(0, {250, 300}, {250, 600}, 5);  // 60 px a frame: 3600 px/s
    const float atRelease = ContentY();
    // The release must hand the finger's speed over to the view. The bound is well below 3600 so
    // that smoothing or the release frame may take some of it.
    EXPECT_GT(view->Velocity().y, 1000.0f);
    std::vector<float> steps;
    float last = atRelease;
    // Collects the distance covered in each frame after the release; the loop below then requires
    // every one to be strictly shorter than the one before, so the view may not stop within these
    // 20 frames.
    for (int i = 0; i < 20; ++i) {
        Frame();
        steps.push_back(ContentY() - last);
        last = ContentY();
    }
    EXPECT_GT(steps.front(), 0.0f);
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_LT(steps[i], steps[i - 1]) << i;
    Frames(600);
    // Compared exactly: the slowdown has to end in a true zero and not in an ever smaller speed,
    // or the content would go on creeping and raising events.
    EXPECT_EQ(view->Velocity(), Vec2(0.0f));
    const float rest = ContentY();
    Frame();
    EXPECT_EQ(ContentY(), rest);
    EXPECT_LE(rest, 1400.0f);

    view->inertia = false;
    // Back to the top, so that the same swipe has the same room as before and the missing glide
    // can come from nothing but `inertia`.
    content->SetAnchoredPosition({0, 0});
    Swipe(0, {250, 300}, {250, 600}, 5);
    const float noInertia = ContentY();
    Frames(10);
    EXPECT_EQ(ContentY(), noInertia);
}

// What one movement type does at the ends of the content. `restsAtTheEnd` is checked twice, at the
// top after a pull and at the bottom after a fling.
struct EndCase {
    const char* name;
    MovementType type;
    bool dragShowsPastTheEnd;  // a finger pulling 300 px past the top
    float dragShown;           // how far, when it shows (0: anything short of 300)
    bool restsAtTheEnd;        // some time after letting go
};

class ContentEnds : public ScrollScene, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ContentEnds, PullingPastAnEndAndFlingingIntoOne) {
    const EndCase& c = GetParam();
    view->movementType = c.type;
    scene.Start();
    // Pulling down at the top of the content.
    Swipe(0, {250, 700}, {250, 400}, 6, false);
    // Pulling down at the top makes y negative, so the sign is turned to get the distance shown
    // past the end. Unrestricted content follows all 300 px; clamped content stays at 0.
    const float pulled = -ContentY();
    if (!c.dragShowsPastTheEnd) {
        EXPECT_EQ(pulled, 0.0f);
    } else if (c.dragShown > 0.0f) {
        EXPECT_NEAR(pulled, c.dragShown, 1e-3f);
    } else {
        EXPECT_GT(pulled, 30.0f);
        EXPECT_LT(pulled, 300.0f * 0.8f) << "an elastic end gives less than the finger pulls";
    }
    script.Release(0);
    // Two seconds for an elastic end to bring the content back. Unrestricted content has nothing
    // to return it to 0.
    Frames(120);
    EXPECT_EQ(std::fabs(ContentY()) < 0.01f, c.restsAtTheEnd) << ContentY();

    // Flung hard towards the bottom end (content at 1400).
    content->SetAnchoredPosition({0, 1200});
    // Content that is not held by an end may still be gliding from the first pull; its leftover
    // speed must not mix with the fling.
    view->StopMovement();
    // 100 px a frame from y = 1200 would carry the content to 1600, which is 200 px past the
    // bottom end, before the finger lifts.
    Swipe(0, {250, 300}, {250, 700}, 4);
    // Tracks the highest y after the release, because elastic content is back at 1400 by the last
    // frame and its overshoot could no longer be seen there.
    float furthest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Frame();
        furthest = std::max(furthest, ContentY());
    }
    if (c.type == MovementType::Clamped) {
        EXPECT_LE(furthest, 1400.0f + 1e-3f);
    } else {
        EXPECT_GT(furthest, 1400.0f);
    }
    EXPECT_EQ(std::fabs(ContentY() - 1400.0f) < 0.01f, c.restsAtTheEnd) << ContentY();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentEnds,
    ::testing::Values(EndCase{"Elastic", MovementType::Elastic, true, 0.0f, true},
                      EndCase{"Clamped", MovementType::Clamped, false, 0.0f, true},
                      EndCase{"Unrestricted", MovementType::Unrestricted, true, 300.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollScene, NormalizedPositionsRunFromTheBottomToTheTopAndSettingThemNotifiesOnce) {
    scene.Start();
    Frame();
    // Drops whatever starting up has raised, so that the count below covers the setter calls
    // alone.
    changes.clear();
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 1.0f);
    view->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(ContentY(), 1400.0f, 1e-3f);
    view->SetVerticalNormalizedPosition(0.25f);
    // 1400 × (1 - 0.25) = 1050.
    EXPECT_NEAR(ContentY(), 1050.0f, 1e-3f);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 0.25f, 1e-5f);
    view->SetVerticalNormalizedPosition(0.25f);
    Frames(3);
    // Setting 0 and then 0.25 happens without a frame in between and still gives two events, so
    // they are not merged per frame. The repeated 0.25 adds none.
    ASSERT_EQ(changes.size(), 2u) << "one event per change, none for a frame without one";
    EXPECT_NEAR(changes[1].y, 0.25f, 1e-5f);

    const Rect viewRect = view->ViewportRect();
    const Rect contentRect = view->ContentRect();
    EXPECT_EQ(viewRect.size, Vec2(400, 600));
    // The content's rectangle is measured from the viewport's bottom left corner: at y = 0 its
    // bottom lies at 600 - 2000 = -1400, and scrolling by 1050 raises it to -350.
    EXPECT_NEAR(contentRect.min.y, -1400.0f + 1050.0f, 1e-3f);
    EXPECT_EQ(contentRect.size, Vec2(400, 2000));

    // Content shorter than the viewport rests at the side of its pivot (the top) and cannot be
    // moved from there.
    content->SetSizeDelta({400, 300});
    content->SetAnchoredPosition({0, 0});
    view->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(ContentY(), 0.0f, 1e-3f);
    // Pulls the short content 200 px upwards; the frames after it give the view time to put it
    // back.
    Swipe(0, {250, 700}, {250, 900}, 4);
    Frames(120);
    EXPECT_NEAR(ContentY(), 0.0f, 1e-2f);
}

// A scroll view that has come to rest, and then something it scrolls by changes without a finger.
struct RestingParts {
    Scene& scene;
    ScrollView& view;
    RectTransform& viewport;
    RectTransform& content;
};

// `before` runs once the scene has started and is followed by 60 frames to settle; `change` then
// alters one thing directly, with no finger involved.
struct RestCase {
    const char* name;
    std::function<void(RestingParts&)> before;  // then it rests
    std::function<void(RestingParts&)> change;
    float restsAt;  // the content's y some time later
    friend void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }
};

class RestingScrollView : public ScrollScene, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestingScrollView, ItTakesUpAChangeOfItsContentViewportOrSettings) {
    const RestCase& c = GetParam();
    RestingParts parts{scene, *view, *view->GetComponent<RectTransform>(), *content};
    scene.Start();
    c.before(parts);
    Frames(60);
    const float rested = ContentY();
    changes.clear();
    Frames(3);
    EXPECT_TRUE(changes.empty()) << "a resting view raises nothing";
    c.change(parts);
    Frames(120);
    // Read through `view->content` and not the fixture's `content`, because one case replaces the
    // content and the old one no longer tells where the view is.
    EXPECT_NEAR(view->content->AnchoredPosition().y, c.restsAt, 0.5f) << "rested at " << rested;
    EXPECT_FALSE(changes.empty()) << "the change is announced";
    EXPECT_EQ(view->Velocity(), Vec2(0.0f));
}

// 1400 is the end for 2000 px of content in a 600 px viewport, so a smaller content or a larger
// viewport leaves the view past its new end.
const auto kAtTheBottom = [](RestingParts& p) { p.view.SetContentPosition({0, 1400}); };

INSTANTIATE_TEST_SUITE_P(
    Cases, RestingScrollView,
    ::testing::Values(RestCase{"TheContentShrinks", kAtTheBottom,
                               [](RestingParts& p) {
                                   // The new end is 1000 - 600 = 400.
                                   p.content.SetSizeDelta({400, 1000});
                               },
                               400.0f},
                      RestCase{"TheViewportGrows", kAtTheBottom,
                               [](RestingParts& p) {
                                   // The new end is 2000 - 1000 = 1000.
                                   p.viewport.SetSizeDelta({400, 1000});
                               },
                               1000.0f},
                      RestCase{"TheContentIsPutPastTheEnd", [](RestingParts&) {},
                               [](RestingParts& p) {
                                   p.content.SetAnchoredPosition({0, 1700});
                               },
                               1400.0f},
                      RestCase{"ItStartsToScrollThatWay",
                               [](RestingParts& p) {
                                   p.view.vertical = false;
                                   // With vertical scrolling off, a y beyond 1400 is left alone;
                                   // it has to be corrected once `vertical` is switched on.
                                   p.view.SetContentPosition({0, 1700});
                               },
                               [](RestingParts& p) { p.view.vertical = true; }, 1400.0f},
                      RestCase{"ItsMovementBecomesRestricted",
                               [](RestingParts& p) {
                                   p.view.movementType = MovementType::Unrestricted;
                                   p.view.SetContentPosition({0, 1700});
                               },
                               [](RestingParts& p) { p.view.movementType = MovementType::Clamped; },
                               1400.0f},
                      RestCase{"ItGetsOtherContent", [](RestingParts&) {},
                               [](RestingParts& p) {
                                   GameObject& o =
                                       p.scene.CreateObject("other", &p.viewport.GetTransform());
                                   RectTransform& other = o.AddComponent<RectTransform>();
                                   other.SetAnchors({0, 1}, {0, 1});
                                   other.SetPivot({0, 1});
                                   other.SetSizeDelta({400, 800});
                                   // The other content is 800 px high and ends at 800 - 600 = 200,
                                   // so 600 is past its end.
                                   other.SetAnchoredPosition({0, 600});
                                   p.view.content = &other;
                               },
                               200.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollScene, TheMaskKeepsFingersOffContentScrolledOutOfTheViewport) {
    GameObject& below = MakeImage("below", *canvas, {0, 0}, {1080, 1920});
    below.GetTransform().SetSiblingIndex(0);  // under the scroll view
    scene.Start();
    content->SetAnchoredPosition({0, 200});  // the button now spans 850..950, above the viewport
    EXPECT_EQ(NameAt({250, 900}), "below");
    content->SetAnchoredPosition({0, 0});
    EXPECT_EQ(NameAt({250, 700}), "button");
    // Nothing of the content catches a finger at this point, so the hit falls to the viewport's
    // own image. That is what lets a drag begin beside the button.
    EXPECT_EQ(NameAt({250, 300}), "viewport") << "the scroll view catches fingers itself";

    const std::optional<Rect> clip = RectMask::ClipRectFor(button->Object());
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(*clip, (Rect{{100, 200}, {400, 600}}));
    EXPECT_FALSE(RectMask::ClipRectFor(view->Object()).has_value())
        << "a mask does not clip its own object";
}

TEST(RectMaskClip, NestedMasksClipToWhatTheyAllCover) {
    Scene scene;
    auto make = [&](const char* name, Transform* parent, Vec2 min, Vec2 size) -> GameObject& {
        GameObject& o = scene.CreateObject(name, parent);
        RectTransform& rt = o.AddComponent<RectTransform>();
        rt.SetPivot({0, 0});
        rt.SetSizeDelta(size);
        // With the pivot at (0, 0) the position is the rectangle's bottom left corner.
        o.GetTransform().SetPosition({min.x, min.y, 0});
        o.AddComponent<RectMask>();
        return o;
    };
    GameObject& outer = make("outer", nullptr, {0, 0}, {500, 500});
    GameObject& inner = make("inner", &outer.GetTransform(), {300, 100}, {400, 100});
    GameObject& leaf = scene.CreateObject("leaf", &inner.GetTransform());
    scene.Start();
    // Outer covers 0..500 on both axes and inner x 300..700, y 100..200; they share x 300..500, y
    // 100..200.
    EXPECT_EQ(*RectMask::ClipRectFor(leaf), (Rect{{300, 100}, {200, 100}}));
    // The rectangle a mask clips its children to already includes the masks above it, unlike
    // ClipRectFor on a mask's own object, which leaves that mask out.
    EXPECT_EQ(inner.GetComponent<RectMask>()->ScreenClipRect(), (Rect{{300, 100}, {200, 100}}));
    inner.GetComponent<RectMask>()->SetEnabled(false);
    EXPECT_EQ(*RectMask::ClipRectFor(leaf), (Rect{{0, 0}, {500, 500}}));
    // Now inner starts at x = 600, beyond outer's right edge at 500. The result is a rectangle of
    // size zero and not an empty optional, which would mean no clipping.
    inner.GetTransform().SetPosition({600, 100, 0});
    inner.GetComponent<RectMask>()->SetEnabled(true);
    EXPECT_EQ(RectMask::ClipRectFor(leaf)->size, Vec2(0.0f)) << "masks that do not meet hide all";
}

// An outer scroll view that moves sideways holds an inner one that moves up and down.
class NestedScrollScene : public ScrollScene {
protected:
    NestedScrollScene() {
        GameObject& pages = MakeImage("pages", *canvas, {0, 0}, {1080, 1000});
        pages.GetTransform().SetSiblingIndex(0);
        outer = &pages.AddComponent<ScrollView>();
        outer->horizontal = true;
        outer->vertical = false;
        // Without ends the strip follows the finger for its full distance, so the test can expect
        // exactly -150.
        outer->movementType = MovementType::Unrestricted;
        GameObject& strip = scene.CreateObject("strip", &pages.GetTransform());
        RectTransform& rt = strip.AddComponent<RectTransform>();
        rt.SetSizeDelta({3240, 1000});
        outer->content = rt;
        // The vertical view becomes part of the strip, so a finger on it is over both scroll views
        // at once.
        view->Object().GetTransform().SetParent(&strip.GetTransform());
    }
    ScrollView* outer = nullptr;
};

TEST_F(NestedScrollScene, ADragGoesToTheNearestScrollViewThatMovesItsWay) {
    scene.Start();
    const Vec2 inner = content->AnchoredPosition();
    const Vec2 strip = outer->ContentPosition();
    // 150 px sideways against 10 px up: the inner view is nearer but does not move sideways, so
    // the drag passes to the outer one.
    Swipe(0, {250, 400}, {100, 410}, 3, false);
    EXPECT_NEAR(outer->ContentPosition().x - strip.x, -150.0f, 1e-2f);
    EXPECT_EQ(content->AnchoredPosition(), inner);
    script.Release(0);
    Frame();
    // Ends the glide left by the first drag, which would otherwise keep carrying the inner view
    // along under the second finger.
    outer->StopMovement();
    // 200 px up against 10 px sideways now goes to the inner view. The bound of 150 leaves room
    // for the release frame.
    Swipe(1, {150, 400}, {160, 600}, 3);
    EXPECT_GT(content->AnchoredPosition().y, inner.y + 150.0f);
    EXPECT_EQ(content->AnchoredPosition().x, inner.x);
}

TEST_F(ScrollScene, ASecondFingerDoesNotTakeOverAScrollViewBeingDragged) {
    scene.Start();
    script.Press(0, {250, 300});
    script.Press(1, {400, 300});
    Frame();
    script.Move(0, {250, 400});
    Frame();
    script.Move(1, {400, 700});
    Frame();
    // Finger 0 moved 100 px and finger 1 moved 400 px; the content shows the first distance alone.
    EXPECT_NEAR(ContentY(), 100.0f, 1e-3f);
    script.Release(0);
    script.Release(1);
    Frame();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace engine
