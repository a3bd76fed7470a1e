// What widgets cost a frame of play when nothing about them changes: a page that is not shown
// (its canvas switched off, its scroll view and tab row still updating), a widget deep in the
// tree asked for its rectangle, and the hit areas of a screenful of widgets taken for many
// points at once.

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/linear_layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_hit_areas.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

RectTransform& Widget(Scene& scene, const std::string& name, Transform* parent, Vec2 size) {
    RectTransform& rt = scene.CreateObject(name, parent).AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    return rt;
}

RectTransform& Stretched(Scene& scene, const std::string& name, Transform* parent) {
    RectTransform& rt = Widget(scene, name, parent, Vec2(0.0f));
    rt.SetAnchors(Vec2(0.0f), Vec2(1.0f));
    return rt;
}

// A root canvas with a page below it whose canvas is switched off: a list of 20 rows in a
// masked scroll view and a row of 4 tabs laid out by a horizontal layout group.
void BuildHiddenPage(Scene& scene) {
    GameObject& root = scene.CreateObject("canvas");
    root.AddComponent<Canvas>();
    root.AddComponent<RectTransform>();
    RectTransform& page = Stretched(scene, "page", &root.GetTransform());
    page.Object().AddComponent<Canvas>().SetEnabled(false);

    RectTransform& viewport = Widget(scene, "list", &page.GetTransform(), {900, 1100});
    viewport.Object().AddComponent<Image>();
    viewport.Object().AddComponent<RectMask>();
    auto& view = viewport.Object().AddComponent<ScrollView>();
    view.movementType = ScrollView::MovementType::Clamped;
    RectTransform& content = Widget(scene, "content", &viewport.GetTransform(), {900, 20 * 200});
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 20 * 200});
    content.SetAnchoredPosition({0, 0});
    view.content = &content;
    for (int i = 0; i < 20; ++i) {
        RectTransform& row = Widget(scene, "row", &content.GetTransform(), {860, 180});
        row.SetAnchors({0.5f, 1}, {0.5f, 1});
        row.SetAnchoredPosition({0, -100.0f - 200.0f * static_cast<float>(i)});
        row.Object().AddComponent<Image>();
        Stretched(scene, "label", &row.GetTransform()).Object().AddComponent<TextLabel>();
    }

    RectTransform& tabs = Widget(scene, "tabs", &page.GetTransform(), {1080, 240});
    tabs.SetAnchors({0.5f, 0}, {0.5f, 0});
    auto& row = tabs.Object().AddComponent<HorizontalLayoutGroup>();
    row.childAlignment = ChildAlignment::MiddleCenter;
    row.spacing = 30.0f;
    for (int i = 0; i < 4; ++i) {
        RectTransform& tab = Widget(scene, "tab", &tabs.GetTransform(), {240, 200});
        tab.Object().AddComponent<Image>();
        Widget(scene, "icon", &tab.GetTransform(), {110, 110}).Object().AddComponent<Image>();
        Widget(scene, "label", &tab.GetTransform(), {280, 50}).Object().AddComponent<TextLabel>();
    }
}

void BM_FrameOfAHiddenPage(benchmark::State& state) {
    Scene scene;
    scene.AddSystem<UiSystem>(scene);
    BuildHiddenPage(scene);
    scene.Start();
    for (int i = 0; i < 10; ++i) scene.Advance(kFrame);
    for (auto _ : state) scene.Advance(kFrame);
}
BENCHMARK(BM_FrameOfAHiddenPage);

// A widget eight levels below its canvas, each level stretched within the one above it.
void BM_RectangleOfADeepWidget(benchmark::State& state) {
    Scene scene;
    GameObject& root = scene.CreateObject("canvas");
    root.AddComponent<Canvas>();
    RectTransform* widget = &root.AddComponent<RectTransform>();
    for (int depth = 0; depth < 8; ++depth) {
        widget = &Stretched(scene, "level", &widget->GetTransform());
        widget->SetSizeDelta({-20, -20});
    }
    for (auto _ : state) benchmark::DoNotOptimize(widget->LocalRect());
}
BENCHMARK(BM_RectangleOfADeepWidget);

// 40 panels of a button-sized image with a label, as a screen of play shows them.
void BM_HitAreasOfAScreen(benchmark::State& state) {
    Scene scene;
    UiSystem& ui = scene.AddSystem<UiSystem>(scene);
    GameObject& root = scene.CreateObject("canvas");
    root.AddComponent<Canvas>();
    root.AddComponent<RectTransform>();
    for (int i = 0; i < 40; ++i) {
        RectTransform& panel = Widget(scene, "panel", &root.GetTransform(), {120, 120});
        panel.SetAnchoredPosition(
            {-480.0f + 120.0f * static_cast<float>(i % 8), -800.0f + 300.0f * (i / 8.0f)});
        panel.Object().AddComponent<Image>();
        Stretched(scene, "label", &panel.GetTransform()).Object().AddComponent<TextLabel>();
    }
    scene.Start();
    UiHitAreas areas;
    for (auto _ : state) {
        ui.CollectHitAreas(areas);
        benchmark::DoNotOptimize(areas.Covers({540, 960}));
    }
}
BENCHMARK(BM_HitAreasOfAScreen);

}  // namespace

BENCHMARK_MAIN();
