#include "engine/ui/rect_transform.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace engine {
namespace {

struct Layout {
    Vec2 anchorMin;
    Vec2 anchorMax;
    Vec2 pivot;
    Vec2 anchoredPosition;
    Vec2 sizeDelta;
};

RectTransform& AddWidget(Scene& scene, const std::string& name, Transform* parent,
                         const Layout& l) {
    RectTransform& rt = scene.CreateObject(name, parent).AddComponent<RectTransform>();
    rt.SetAnchors(l.anchorMin, l.anchorMax);
    rt.SetPivot(l.pivot);
    rt.SetSizeDelta(l.sizeDelta);
    rt.SetAnchoredPosition(l.anchoredPosition);
    return rt;
}

RectTransform& AddCanvas(Scene& scene) {
    GameObject& o = scene.CreateObject("canvas");
    o.AddComponent<Canvas>();
    return o.AddComponent<RectTransform>();
}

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
    if (c.inPanel)
        parent =
            &AddWidget(scene, "panel", parent, {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300}})
                 .GetTransform();
    RectTransform& rt = AddWidget(scene, "widget", parent, c.layout);

    ExpectRect(rt.ScreenRect(), c.min, c.max);
    // The object's world position is the pivot, in pixels.
    const Vec2 pivotPixels = c.min + (c.max - c.min) * c.layout.pivot;
    EXPECT_NEAR(rt.GetTransform().Position().x, pivotPixels.x, 1e-3f);
    EXPECT_NEAR(rt.GetTransform().Position().y, pivotPixels.y, 1e-3f);
    EXPECT_NEAR(rt.AnchoredPosition().x, c.layout.anchoredPosition.x, 1e-3f);
    EXPECT_NEAR(rt.AnchoredPosition().y, c.layout.anchoredPosition.y, 1e-3f);
}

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
    EXPECT_NEAR(arrow.AnchoredPosition().x, 700 - 540, 1e-3f);

    arrow.GetTransform().SetParent(&a.GetTransform(), true);
    ExpectRect(arrow.ScreenRect(), {690, 90}, {710, 110});
    arrow.GetTransform().SetLocalPosition({0, 0, 0});
    EXPECT_NEAR(arrow.GetTransform().Position().x, 200, 1e-3f);
    EXPECT_NEAR(arrow.GetTransform().Position().y, 300, 1e-3f);
}

TEST(RectTransformLayout, HitAreaFollowsScaleAndVanishesAtZeroScale) {
    Scene scene;
    RectTransform& canvas = AddCanvas(scene);
    RectTransform& w = AddWidget(scene, "w", &canvas.GetTransform(),
                                 {{0, 0}, {0, 0}, {.5f, .5f}, {500, 500}, {100, 100}});
    EXPECT_TRUE(w.ContainsScreenPoint({549, 549}));
    EXPECT_FALSE(w.ContainsScreenPoint({580, 500}));
    w.GetTransform().SetLocalScale({2, 2, 1});
    EXPECT_TRUE(w.ContainsScreenPoint({580, 500}));
    EXPECT_FALSE(w.ContainsScreenPoint({601, 500}));
    w.GetTransform().SetLocalScale({0, 0, 0});
    EXPECT_FALSE(w.ContainsScreenPoint({500, 500}));
}

}  // namespace
}  // namespace engine
