/*
 * Checks how a RectTransform turns anchors, pivot, anchored position and size delta into a screen
 * rectangle, and that the rectangle stays right when something it depends on changes. AddCanvas
 * and AddWidget build small widget trees, and ExpectRect compares corners in pixels with y growing
 * upwards. Many tests read straight after a change, without starting the scene or running a frame,
 * so rectangles must be up to date on demand. The Tree tests go further: they read a deep widget,
 * change one thing above it or on it, and read again.
 */
#include "engine/ui/rect_transform.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace engine {
namespace {

// The inputs of a widget's rectangle. On each axis the size is parent size * (anchorMax -
// anchorMin) + sizeDelta, so sizeDelta is the plain size where the anchors meet and an inset,
// often negative, where they stretch.
struct Layout {
    Vec2 anchorMin;
    Vec2 anchorMax;
    Vec2 pivot;
    Vec2 anchoredPosition;
    Vec2 sizeDelta;
};

// The anchored position is set last, when the anchors and pivot it is measured between are in
// place. The scene holds the widget, so the returned reference is good as long as the object lives
// there.
RectTransform& AddWidget(Scene& scene, const std::string& name, Transform* parent,
                         const Layout& l) {
    RectTransform& rt = scene.CreateObject(name, parent).AddComponent<RectTransform>();
    rt.SetAnchors(l.anchorMin, l.anchorMax);
    rt.SetPivot(l.pivot);
    rt.SetSizeDelta(l.sizeDelta);
    rt.SetAnchoredPosition(l.anchoredPosition);
    return rt;
}

// The RectTransform has no layout of its own here: a canvas covers the screen, which is what the
// expected places below are measured against.
RectTransform& AddCanvas(Scene& scene) {
    GameObject& o = scene.CreateObject("canvas");
    o.AddComponent<Canvas>();
    return o.AddComponent<RectTransform>();
}

// Allows a thousandth of a pixel, because the corners come out of float sums and products.
void ExpectRect(const Rect& actual, Vec2 min, Vec2 max) {
    EXPECT_NEAR(actual.min.x, min.x, 1e-3f);
    EXPECT_NEAR(actual.min.y, min.y, 1e-3f);
    EXPECT_NEAR(actual.Max().x, max.x, 1e-3f);
    EXPECT_NEAR(actual.Max().y, max.y, 1e-3f);
}

struct RectCase {
    const char* name;
    bool inPanel;  // inside a 400 × 300 panel at (100, 200)-(500, 500) instead of the canvas
    Layout layout;
    // Expected corners in screen pixels, also for the cases inside the panel.
    Vec2 min;
    Vec2 max;
    friend void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }
};

class RectMath : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectMath, ScreenRectanglePivotAndAnchoredPositionFollowTheLayout) {
    const RectCase& c = GetParam();
    Scene scene;  // headless screen: 1080 × 1920
    RectTransform& canvas = AddCanvas(scene);
    Transform* parent = &canvas.GetTransform();
    // Anchors and pivot at (0, 0) make the panel's anchored position its bottom-left corner on the
    // screen.
    if (c.inPanel)
        parent =
            &AddWidget(scene, "panel", parent, {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300}})
                 .GetTransform();
    RectTransform& rt = AddWidget(scene, "widget", parent, c.layout);

    // Read without a Start or a frame, so the rectangle has to be computed from the layout at this
    // moment.
    ExpectRect(rt.ScreenRect(), c.min, c.max);
    // The object's world position is the pivot, in pixels.
    const Vec2 pivotPixels = c.min + (c.max - c.min) * c.layout.pivot;
    EXPECT_NEAR(rt.GetTransform().Position().x, pivotPixels.x, 1e-3f);
    EXPECT_NEAR(rt.GetTransform().Position().y, pivotPixels.y, 1e-3f);
    // The value set must come back unchanged, whichever anchors and parent it was turned into a
    // transform position with.
    EXPECT_NEAR(rt.AnchoredPosition().x, c.layout.anchoredPosition.x, 1e-3f);
    EXPECT_NEAR(rt.AnchoredPosition().y, c.layout.anchoredPosition.y, 1e-3f);
}

// Each place is the anchor point, plus the anchored position, minus pivot * size. LeftPivotOffset
// has its anchor at (540, 960) and so its pivot at (640, 960); a pivot of (0, .5) on 200 × 100
// gives (640, 910) to (840, 1010). StretchedWithInset is 1080 - 20 = 1060 wide, which leaves 10 on
// either side. PanelCentreShifted starts from the panel's centre (300, 350) and has its own centre
// at (250, 375).
INSTANTIATE_TEST_SUITE_P(
    Layouts, RectMath,
    ::testing::Values(
        RectCase{"Centred",
                 false,
                 {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}},
                 {490, 935},
                 {590, 985}},
        RectCase{"StretchedWithInset",
                 false,
                 {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}},
                 {10, 20},
                 {1070, 1900}},
        RectCase{"BottomLeftCorner",
                 false,
                 {{0, 0}, {0, 0}, {0, 0}, {30, 40}, {200, 100}},
                 {30, 40},
                 {230, 140}},
        RectCase{"TopRightCorner",
                 false,
                 {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}},
                 {970, 1810},
                 {1070, 1910}},
        RectCase{
            "TopBar", false, {{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 150}}, {0, 1770}, {1080, 1920}},
        RectCase{"LeftPivotOffset",
                 false,
                 {{.5f, .5f}, {.5f, .5f}, {0, .5f}, {100, 0}, {200, 100}},
                 {640, 910},
                 {840, 1010}},
        RectCase{"RightHalfOfPanel",
                 true,
                 {{.5f, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}},
                 {300, 200},
                 {500, 500}},
        RectCase{"PanelCentreShifted",
                 true,
                 {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {-50, 25}, {20, 10}},
                 {240, 370},
                 {260, 380}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RectTransformLayout, ChildrenKeepTheirAnchoredPlacesWhenTheParentResizes) {
    Scene scene;
    RectTransform& canvas = AddCanvas(scene);
    RectTransform& panel = AddWidget(scene, "panel", &canvas.GetTransform(),
                                     {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 400}});
    RectTransform& badge = AddWidget(scene, "badge", &panel.GetTransform(),
                                     {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}});
    RectTransform& fill = AddWidget(scene, "fill", &panel.GetTransform(),
                                    {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}});

    // The panel stays centred on (540, 960) and now spans (240, 860) to (840, 1060). The badge's
    // upper right corner stays 5 in from the panel's, at (835, 1055), and the filling widget takes
    // the new size without being touched.
    panel.SetSizeDelta({600, 200});
    ExpectRect(panel.ScreenRect(), {240, 860}, {840, 1060});
    ExpectRect(badge.ScreenRect(), {785, 1005}, {835, 1055});
    ExpectRect(fill.ScreenRect(), {240, 860}, {840, 1060});
    EXPECT_NEAR(badge.AnchoredPosition().x, -5.0f, 1e-3f);
}

TEST(RectTransformLayout, ScreenResizeKeepsCornerWidgetsInTheirCorners) {
    Scene scene;
    Screen& screen = scene.AddSystem<Screen>();
    scene.AddSystem<UiSystem>(scene);
    RectTransform& canvas = AddCanvas(scene);
    RectTransform& corner = AddWidget(scene, "corner", &canvas.GetTransform(),
                                      {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}});
    scene.Start();

    // The new size is set after the start and checked after one step. The corner widget's pivot
    // moves from (1070, 1910) to (1910, 1070), still 10 in from both edges.
    screen.SetSize(1920, 1080);
    scene.Advance(1.0f / 60.0f);
    ExpectRect(canvas.ScreenRect(), {0, 0}, {1920, 1080});
    ExpectRect(corner.ScreenRect(), {1810, 970}, {1910, 1070});
}

TEST(RectTransformLayout, MovingTheTransformMovesTheWidgetAndReparentingSnapsToThePivot) {
    Scene scene;
    RectTransform& canvas = AddCanvas(scene);
    RectTransform& a = AddWidget(scene, "a", &canvas.GetTransform(),
                                 {{0, 0}, {0, 0}, {.5f, .5f}, {200, 300}, {100, 100}});
    RectTransform& arrow = AddWidget(scene, "arrow", &canvas.GetTransform(),
                                     {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {20, 20}});

    // Placing a widget at a screen pixel: the world position is the pivot.
    arrow.GetTransform().SetPosition({700, 100, 0});
    ExpectRect(arrow.ScreenRect(), {690, 90}, {710, 110});
    // Setting the world position has to work back into the anchored position, which counts from
    // the anchor at the middle of the 1080 wide screen: 160.
    EXPECT_NEAR(arrow.AnchoredPosition().x, 700 - 540, 1e-3f);

    // Passing true keeps the world place, so the rectangle must not move although the parent, and
    // with it the anchor point, is another.
    arrow.GetTransform().SetParent(&a.GetTransform(), true);
    ExpectRect(arrow.ScreenRect(), {690, 90}, {710, 110});
    // A local position of zero is the parent's pivot, not its corner or its anchor: a's pivot is
    // at (200, 300).
    arrow.GetTransform().SetLocalPosition({0, 0, 0});
    EXPECT_NEAR(arrow.GetTransform().Position().x, 200, 1e-3f);
    EXPECT_NEAR(arrow.GetTransform().Position().y, 300, 1e-3f);
}

// A widget three levels below the top, read once before each change so that whatever the rect
// remembers from that read is put to the test by the change.
struct Tree {
    // No Canvas on the root: it covers the screen by its stretched anchors. On the 1080 × 1920
    // screen the sizes go down as 1080 × 1920, panel 1000 × 1800, child 950 × 1750 and leaf, half
    // of that, 475 × 875.
    explicit Tree(Scene& s) : scene(s), screen(s.AddSystem<Screen>()) {
        root = &scene.CreateObject("root").AddComponent<RectTransform>();
        root->SetAnchors({0, 0}, {1, 1});
        root->SetSizeDelta({0, 0});
        panel = &AddWidget(scene, "panel", &root->GetTransform(),
                           {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-80, -120}});
        child = &AddWidget(scene, "child", &panel->GetTransform(),
                           {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-50, -50}});
        leaf = &AddWidget(scene, "leaf", &child->GetTransform(),
                          {{0, 0}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}});
        other = &AddWidget(scene, "other", &root->GetTransform(),
                           {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {300, 500}});
    }
    // References and raw pointers into the scene, so the scene must outlive the tree; the test
    // declares it first.
    Scene& scene;
    Screen& screen;
    RectTransform* root;
    RectTransform* panel;
    RectTransform* child;
    RectTransform* leaf;
    RectTransform* other;
};

struct ChangeCase {
    const char* name;
    std::function<void(Tree&)> change;
    // The leaf's size after the change. The leaf is the deepest widget, so a change higher up has
    // to come through every level between to reach it.
    Vec2 leafSize;
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class RectFollows : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(RectFollows, TheRectangleFollowsAChangeOfAnythingItIsMeasuredAgainst) {
    Scene scene;
    Tree tree(scene);
    // These reads matter beyond their checks: they let the rectangles store their results before
    // the change. Without them a stale stored size would go unnoticed.
    EXPECT_EQ(tree.leaf->Size(), Vec2(475, 875));
    EXPECT_EQ(tree.child->Size(), Vec2(950, 1750));
    GetParam().change(tree);
    const Vec2 size = GetParam().leafSize;
    EXPECT_EQ(tree.leaf->Size(), size);
    // The local rectangle is measured from the pivot, which is in the middle of the leaf, so it
    // reaches half the size to either side.
    ExpectRect(tree.leaf->LocalRect(), -size * 0.5f, size * 0.5f);
    // What a layout reads of the widget follows too.
    EXPECT_EQ(tree.leaf->ParentRect().size, tree.child->Size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RectFollows,
    ::testing::Values(
        ChangeCase{"NothingChanges", [](Tree&) {}, {475, 875}},
        ChangeCase{"TheGrandparentResizes",
                   [](Tree& t) {
                       // The panel becomes 800 × 1600, the child 750 × 1550 and the leaf half of
                       // that.
                       t.panel->SetSizeDelta({-280, -320});
                   },
                   {375, 775}},
        ChangeCase{"TheGrandparentsAnchorsMove",
                   [](Tree& t) {
                       // Half the screen's width less 80 makes the panel 460 wide, the child 410
                       // and the leaf 205; the heights stay.
                       t.panel->SetAnchors({0, 0}, {.5f, 1});
                   },
                   {205, 875}},
        ChangeCase{"ItsOwnAnchorsMove",
                   [](Tree& t) {
                       t.leaf->SetAnchors({0, 0}, {1, 1});
                   },
                   {950, 1750}},
        ChangeCase{"TheScreenResizes", [](Tree& t) { t.screen.SetSize(2000, 1000); }, {935, 415}},
        ChangeCase{
            "ItsParentMovesToAnotherWidget",
            [](Tree& t) { t.child->GetTransform().SetParent(&t.other->GetTransform(), false); },
            {125, 225}},
        ChangeCase{
            "AnAncestorMovesToAnotherWidget",
            [](Tree& t) { t.panel->GetTransform().SetParent(&t.other->GetTransform(), false); },
            {85, 165}},
        ChangeCase{"TheTopBecomesACanvasAndCoversTheScreen",
                   [](Tree& t) {
                       // First makes the root 1580 × 2420, which gives the leaf 725 × 1125, so
                       // that the canvas has something to undo. Adding it makes the root cover the
                       // screen again whatever its size delta says.
                       t.root->SetSizeDelta({500, 500});
                       EXPECT_EQ(t.leaf->Size(), Vec2(725, 1125));
                       t.root->Object().AddComponent<Canvas>();
                   },
                   {475, 875}},
        ChangeCase{"ItsParentsObjectGainsAWidget",
                   [](Tree& t) {
                       // The holder starts as a plain object. The read in between lets the child
                       // store the screen as what it measures against, 1080 - 50 = 1030 wide; the
                       // component added afterwards must replace that, giving a child of 50 × 50
                       // and a leaf of 25 × 25.
                       GameObject& holder = t.scene.CreateObject("holder");
                       t.child->GetTransform().SetParent(&holder.GetTransform(), false);
                       // Without a widget above it the child measures against the screen.
                       EXPECT_EQ(t.leaf->Size(), Vec2(515, 935));
                       holder.AddComponent<RectTransform>();  // 100 × 100
                   },
                   {25, 25}}));

TEST(RectTransformLayout, HitAreaFollowsScaleAndVanishesAtZeroScale) {
    Scene scene;
    RectTransform& canvas = AddCanvas(scene);
    RectTransform& w = AddWidget(scene, "w", &canvas.GetTransform(),
                                 {{0, 0}, {0, 0}, {.5f, .5f}, {500, 500}, {100, 100}});
    // The widget spans 450 to 550 on both axes, so 549 is just inside and 580 outside.
    EXPECT_TRUE(w.ContainsScreenPoint({549, 549}));
    EXPECT_FALSE(w.ContainsScreenPoint({580, 500}));
    // Scaling happens about the pivot at (500, 500): the area now reaches from 400 to 600, taking
    // in 580 but not 601.
    w.GetTransform().SetLocalScale({2, 2, 1});
    EXPECT_TRUE(w.ContainsScreenPoint({580, 500}));
    EXPECT_FALSE(w.ContainsScreenPoint({601, 500}));
    w.GetTransform().SetLocalScale({0, 0, 0});
    // Even the pivot itself must miss, as a widget scaled to nothing has no area to hit.
    EXPECT_FALSE(w.ContainsScreenPoint({500, 500}));
}

}  // namespace
}  // namespace engine
