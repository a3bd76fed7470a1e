/*
 * Builds small scenes and checks the DrawList made from them: batches and instances for meshes,
 * shadows, and quads for widgets. The fixture supplies the systems, a camera looking down, a mesh
 * library and an atlas; each test adds objects, starts the scene and calls Build. Widget output is
 * a flat list of vertices, six to a quad, so the tests count quads by size and tell them apart by
 * position in the list. The same builder serves every Build within a test, so what it remembers,
 * such as the names it has warned about, carries over.
 */
#include "engine/render/draw_list_builder.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

class DrawListBuilderTest : public ::testing::Test {
protected:
    // The builder is made before any mesh or picture is added, here or in the tests, so it has to
    // work on these two objects themselves and not on a snapshot of them.
    DrawListBuilderTest() : atlas(256), builder(meshes, atlas) {
        MeshData box = mesh::Box(Vec3(1.0f));
        // The disc below gets no such flag, which lets a test tell casters from other meshes.
        box.castsShadow = true;
        meshes.Add("box", box);
        meshes.Add("disc", mesh::Disc(0.5f));
        // A small screen with its middle at (50, 100), where centred pictures sit; the hit test
        // and the mask's rectangle follow from this.
        scene.AddSystem<Screen>(100, 200);
        scene.AddSystem<UiSystem>(scene);
        scene.AddSystem<RenderWorld>(scene);
        GameObject& eye = scene.CreateObject("Camera");
        eye.GetTransform().SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
        eye.GetTransform().SetPosition(Vec3(0.0f, 10.0f, 0.0f));
        camera = &eye.AddComponent<Camera>();
    }

    Renderer& Model(const Mesh* mesh, Rgba color, Vec3 at = Vec3(0.0f)) {
        GameObject& o = scene.CreateObject("model");
        o.GetTransform().SetPosition(at);
        // A null mesh leaves out the MeshFilter altogether, which gives a renderer with nothing to
        // draw.
        if (mesh != nullptr) o.AddComponent<MeshFilter>().SetMesh(mesh);
        Renderer& r = o.AddComponent<Renderer>();
        r.SetColor(color);
        return r;
    }
    GameObject& Canvas(int sortOrder) {
        GameObject& o = scene.CreateObject("canvas");
        o.AddComponent<RectTransform>();
        // The qualified name is needed because inside this class plain Canvas means the helper
        // method.
        o.AddComponent<engine::Canvas>().sortOrder = sortOrder;
        return o;
    }
    GameObject& Picture(GameObject& parent, Rgba color, Vec2 size = Vec2(40.0f)) {
        GameObject& o = scene.CreateObject("picture", &parent.GetTransform());
        auto& rect = o.AddComponent<RectTransform>();
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(Vec2(0.0f));  // centred in its parent
        o.AddComponent<Image>().color = color;
        return o;
    }
    DrawList Build() {
        // Each call fills a new list, so two results can be compared without leftovers from the
        // first.
        DrawList list;
        builder.Build(scene, *camera, list);
        return list;
    }
    GameObject& Picture(GameObject& parent, const std::string& sprite, Vec2 size = Vec2(40.0f)) {
        GameObject& o = Picture(parent, Rgba::White(), size);
        // Replaces the sprite of the white picture just made, so the art is drawn untinted.
        o.GetComponent<Image>()->sprite = engine::Sprite{sprite};
        return o;
    }
    // Whether every vertex of the quads [first, first + count) samples inside `e`.
    static bool SamplesWithin(const DrawList& list, std::size_t firstQuad, std::size_t quads,
                              const SpriteAtlas::Entry& e) {
        // firstQuad and quads count quads, not vertices: 2 and 18 check vertices 12 to 119. The
        // list must reach that far, so callers assert its size first.
        for (std::size_t i = firstQuad * 6; i < (firstQuad + quads) * 6; ++i) {
            const Vec2 uv = list.widgets[i].uv;
            if (uv.x < e.uvMin.x - 1e-6f || uv.x > e.uvMax.x + 1e-6f || uv.y < e.uvMin.y - 1e-6f ||
                uv.y > e.uvMax.y + 1e-6f)
                return false;
        }
        return true;
    }
    // The shape function gives the same value at every point, so the picture is uniform and has no
    // outline.
    static SpriteImage Solid(int w, int h) {
        SpriteImage img(w, h);
        img.Fill([](Vec2) { return -100.0f; }, Rgba::White());
        return img;
    }
    // The colour of every widget quad, in drawing order.
    static std::vector<Rgba> QuadColors(const DrawList& list) {
        std::vector<Rgba> out;
        // Reads the first vertex of each quad and takes its colour for the whole quad.
        for (std::size_t i = 0; i < list.widgets.size(); i += 6)
            out.push_back(list.widgets[i].color);
        return out;
    }

    // The order matters: members are constructed as declared, so the library and the atlas must
    // stand before the builder that receives them.
    MeshLibrary meshes;
    SpriteAtlas atlas;
    DrawListBuilder builder;
    Scene scene;
    Camera* camera = nullptr;
    // These carry just a name, which is looked up in the library; the last one is deliberately not
    // registered there.
    const Mesh box{"box"};
    const Mesh disc{"disc"};
    const Mesh unknown{"no such mesh"};
};

TEST_F(DrawListBuilderTest, OneBatchPerMeshAndMaterialKindOpaqueFirst) {
    for (int i = 0; i < 3; ++i) Model(&box, Rgba(1, 0, 0), Vec3(static_cast<float>(i), 0, 0));
    Model(&box, Rgba(0, 0, 1, 0.5f));
    Model(&box, Rgba(0, 0, 1, 0.5f));
    Model(&disc, Rgba(0, 1, 0), Vec3(0, 0, 5));
    Model(&box, Rgba(1, 1, 1)).SetEnabled(false);
    Model(nullptr, Rgba(1, 1, 1));
    Model(&unknown, Rgba(1, 1, 1));
    Model(&box, Rgba(1, 1, 1, 0.0f));  // fully transparent: nothing to draw
    scene.Start();

    const DrawList list = Build();
    // Box appears twice, since its opaque and its translucent instances cannot share a batch; the
    // disc makes the third.
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_EQ(list.batches[0].mesh, meshes.IndexOf("box"));
    EXPECT_FALSE(list.batches[0].transparent);
    EXPECT_EQ(list.batches[0].count, 3u);
    EXPECT_EQ(list.batches[1].mesh, meshes.IndexOf("disc"));
    EXPECT_EQ(list.batches[1].count, 1u);
    EXPECT_TRUE(list.batches[2].transparent);
    EXPECT_EQ(list.batches[2].count, 2u);
    // Three red boxes, one disc and two translucent boxes. The disabled renderer and the one with
    // zero alpha add nothing here and do not count as skipped below.
    EXPECT_EQ(list.instances.size(), 6u);
    EXPECT_EQ(builder.RenderersSkipped(), 2)
        << "no mesh filter, and a mesh the library does not know";
    // Each instance carries its renderer's placement and colour.
    float xs = 0.0f;
    // The order within a batch is left open, so the x positions are summed instead of compared one
    // by one. Column 3 of the matrix holds the translation.
    for (std::uint32_t i = 0; i < 3; ++i) {
        const MeshInstance& m = list.instances[list.batches[0].first + i];
        EXPECT_EQ(m.color, Rgba(1, 0, 0));
        xs += m.model[3].x;
    }
    EXPECT_FLOAT_EQ(xs, 0.0f + 1.0f + 2.0f);
    EXPECT_FLOAT_EQ(list.instances[list.batches[1].first].model[3].z, 5.0f);
    // Only the shadow casters get a shadow: the five visible boxes.
    EXPECT_EQ(list.shadows.size(), 5u);
    // Each of the three batches costs one call, and the five shadows together add a single one.
    EXPECT_EQ(list.DrawCalls(), 3 + 1);
}

TEST_F(DrawListBuilderTest, RenderersLeaveAndComeBackWithTheirObjects) {
    Renderer& a = Model(&box, Rgba(1, 0, 0));
    Renderer& b = Model(&box, Rgba(0, 1, 0));
    scene.Start();
    EXPECT_EQ(Build().instances.size(), 2u);
    // Deactivating must show in the very next Build, with no frame in between.
    a.Object().SetActive(false);
    EXPECT_EQ(Build().instances.size(), 1u);
    scene.Destroy(b.Object());
    // Destruction is given a frame to take effect before the list is checked again.
    scene.Frame(0.01f);
    EXPECT_EQ(Build().instances.size(), 0u);
    // The renderer must return with its own colour, so being inactive may not lose its settings.
    a.Object().SetActive(true);
    ASSERT_EQ(Build().instances.size(), 1u);
    EXPECT_EQ(Build().instances[0].color, Rgba(1, 0, 0));
}

TEST_F(DrawListBuilderTest, WidgetsDrawInTheOrderTheyAreHitTested) {
    const Rgba red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1), white(1, 1, 1);
    // Created before the bottom canvas on purpose: sortOrder, not the order of creation, must
    // decide.
    GameObject& top = Canvas(5);
    GameObject& bottom = Canvas(-1);
    GameObject& parent = Picture(top, red);
    Picture(parent, green);  // a child: above its parent
    Picture(top, blue);      // a later sibling: above both
    Picture(bottom, white);
    scene.Start();

    // White comes from the canvas with order -1. Within the other canvas a parent precedes its
    // child, and a child precedes the parent's later sibling.
    EXPECT_EQ(QuadColors(Build()), (std::vector<Rgba>{white, red, green, blue}));
    // What is drawn last at the centre is what a finger there touches.
    const UiSystem& ui = *scene.GetSystem<UiSystem>();
    // The four pictures are the same size and share this centre, so the point lies in each of them
    // and stacking alone decides the hit.
    GameObject* hit = ui.WidgetAt(Vec2(50.0f, 100.0f));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetComponent<Image>()->color, blue);
}

TEST_F(DrawListBuilderTest, AnAnimatedPicturePlaysOnceForEachTriggerAndHidesBetween) {
    GameObject& canvas = Canvas(0);
    Animator& animator = Picture(canvas, Rgba(1, 0, 0)).AddComponent<Animator>();
    animator.SetTrigger("Play");  // before it was ever drawn: already played
    scene.Start();
    EXPECT_TRUE(Build().widgets.empty());

    // The same name again, then another name: each plays from the start.
    for (const char* name : {"Play", "Play", "Spin"}) {
        SCOPED_TRACE(name);
        animator.SetTrigger(name);
        EXPECT_FALSE(Build().widgets.empty()) << "pops in";
        // No time has passed at the check above, so the picture shows from the moment of the
        // trigger. It is still there after one second and gone after two, which leaves a clean
        // start for the next round.
        scene.Advance(1.0f);
        EXPECT_FALSE(Build().widgets.empty()) << "holds";
        scene.Advance(1.0f);
        EXPECT_TRUE(Build().widgets.empty()) << "has faded out";
    }
    // The trigger set before the scene started counts as well, though it was not shown: 1 + 3
    // calls, of which 1 + 2 were Play.
    EXPECT_EQ(animator.SetCount(), 4u);
    EXPECT_EQ(animator.TriggerCount("Play"), 3);
    EXPECT_EQ(animator.TriggerCount("Spin"), 1);
    EXPECT_EQ(animator.TriggerCount("Stop"), 0);
}

TEST_F(DrawListBuilderTest, CanvasGroupsMultiplyTheirAlphaAndAtZeroDrawNothing) {
    GameObject& canvas = Canvas(0);
    GameObject& group = scene.CreateObject("group", &canvas.GetTransform());
    group.AddComponent<RectTransform>();
    CanvasGroup& g = group.AddComponent<CanvasGroup>();
    GameObject& inner = scene.CreateObject("inner", &group.GetTransform());
    inner.AddComponent<RectTransform>();
    CanvasGroup& h = inner.AddComponent<CanvasGroup>();
    Picture(inner, Rgba(1, 1, 1, 1));
    scene.Start();

    g.alpha = 0.5f;
    h.alpha = 0.5f;
    auto colors = QuadColors(Build());
    ASSERT_EQ(colors.size(), 1u);
    // The two groups multiply: 0.5 * 0.5 = 0.25. Red is multiplied by that alpha too, so 1 becomes
    // 0.25.
    EXPECT_FLOAT_EQ(colors[0].a, 0.25f);
    EXPECT_FLOAT_EQ(colors[0].r, 0.25f) << "premultiplied";
    h.ignoreParentGroups = true;
    // With its parents ignored, the inner group's own 0.5 is what remains. No frame is run, so
    // Build must read these fields afresh.
    EXPECT_FLOAT_EQ(QuadColors(Build())[0].a, 0.5f);
    h.ignoreParentGroups = false;
    // The inner group follows its parent again, so zero on the outer one must remove the quad
    // altogether and not leave an invisible one.
    g.alpha = 0.0f;
    EXPECT_TRUE(Build().widgets.empty());
    // Restored so that the empty list below can come from the disabled canvas alone.
    g.alpha = 1.0f;
    canvas.GetComponent<engine::Canvas>()->SetEnabled(false);
    EXPECT_TRUE(Build().widgets.empty());
}

TEST_F(DrawListBuilderTest, APictureWithoutArtDrawsTheFallbackPanelAndIsNamedOnce) {
    atlas.Add("tile", Solid(16, 16));
    GameObject& canvas = Canvas(0);
    Picture(canvas, "");                // plain: the white picture, one quad
    Picture(canvas, "tile");            // known art, one quad
    Picture(canvas, "no_such_sprite");  // missing: the fallback panel, in nine slices
    Picture(canvas, "no_such_sprite");
    scene.Start();

    // Must exist before the first Build, because the warning is given once and would otherwise be
    // missed.
    log::Capture capture;
    const DrawList list = Build();
    // The result is dropped on purpose; this second pass checks that the warning is not repeated
    // in a later Build.
    Build();
    // The two missing pictures take nine quads each, so the list holds 20 quads, or 120 vertices.
    ASSERT_EQ(list.widgets.size(), (1u + 1u + 9u + 9u) * 6u);
    EXPECT_TRUE(SamplesWithin(list, 0, 1, atlas.White()));
    EXPECT_TRUE(SamplesWithin(list, 1, 1, *atlas.Find("tile")));
    EXPECT_TRUE(SamplesWithin(list, 2, 18, atlas.Fallback()));
    // Shows that the fallback's area differs from the white one, without which the check above
    // would not tell them apart.
    EXPECT_FALSE(SamplesWithin(list, 2, 1, atlas.White()));
    EXPECT_EQ(capture.CountContaining(log::Level::Warning, "no_such_sprite"), 1)
        << "a missing picture is named once, however often it is drawn";

    // A game may pick its own picture for what has no art.
    atlas.Add("my_fallback", Solid(8, 8));
    ASSERT_TRUE(atlas.SetFallback("my_fallback"));
    // An unknown name is refused and the previous choice stays, as the next Build still draws
    // my_fallback.
    EXPECT_FALSE(atlas.SetFallback("not there"));
    const DrawList again = Build();
    // The new fallback is drawn as one quad like the tile, not in nine slices, so the four
    // pictures make four quads.
    ASSERT_EQ(again.widgets.size(), (1u + 1u + 1u + 1u) * 6u);
    EXPECT_TRUE(SamplesWithin(again, 2, 2, *atlas.Find("my_fallback")));
}

TEST_F(DrawListBuilderTest, ASliderOverAPictureFillsWithItsFillPictureWhenThereIsOne) {
    atlas.Add("bar", Solid(16, 16));
    // Nothing on the slider names this picture: it is found by adding _fill to the name of the
    // picture below it.
    atlas.Add("bar_fill", Solid(12, 12));
    GameObject& canvas = Canvas(0);
    GameObject& withArt = Picture(canvas, "bar", Vec2(100.0f, 20.0f));
    withArt.AddComponent<Slider>().SetValue(0.5f);
    GameObject& plain = Picture(canvas, "", Vec2(100.0f, 20.0f));
    plain.AddComponent<Slider>().SetValue(0.5f);
    scene.Start();

    const DrawList list = Build();
    // The bar's picture is its track, with its fill picture over half of it; the plain slider
    // keeps its dark track and bright fill over the white picture.
    ASSERT_EQ(list.widgets.size(), (2u + 3u) * 6u);
    EXPECT_TRUE(SamplesWithin(list, 0, 1, *atlas.Find("bar")));
    EXPECT_TRUE(SamplesWithin(list, 1, 1, *atlas.Find("bar_fill")));
    // Vertices 6 and 7 are the first two corners of the second quad and lie along one horizontal
    // edge, so their distance is the fill's width: 100 * 0.5 = 50.
    const float fillWidth = list.widgets[6 + 1].position.x - list.widgets[6].position.x;
    EXPECT_NEAR(fillWidth, 50.0f, 0.01f);
    EXPECT_TRUE(SamplesWithin(list, 2, 3, atlas.White()));
}

TEST_F(DrawListBuilderTest, AMaskCutsWhatItsWidgetsDrawToItsRectangle) {
    atlas.Add("tile", Solid(16, 16));
    GameObject& canvas = Canvas(0);
    GameObject& viewport = Picture(canvas, Rgba(0, 0, 1), Vec2(40.0f));  // 30..70 x 80..120
    viewport.AddComponent<RectMask>();
    GameObject& row = Picture(viewport, "tile", Vec2(80.0f, 20.0f));  // sticks out on the right
    // Moves the row's centre to x = 70, so it spans 30 to 110. The viewport ends at 70, which
    // leaves 40 of the row's 80 pixels.
    row.GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(20.0f, 0.0f));
    GameObject& gone = Picture(viewport, Rgba(1, 0, 0), Vec2(10.0f));
    // Centred at y = 160 and 10 high, it covers 155 to 165, entirely above the viewport's top at
    // 120.
    gone.GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0.0f, 60.0f));  // above it
    scene.Start();

    const DrawList list = Build();
    // The viewport itself, unclipped, then the row cut to the viewport; nothing of the other.
    ASSERT_EQ(list.widgets.size(), 2u * 6u);
    const Rect clip = viewport.GetComponent<RectTransform>()->ScreenRect();
    Vec2 lo(1e9f), hi(-1e9f);
    // Vertices 6 to 11 are the second quad, the row. Taking the extremes avoids relying on the
    // order of its corners.
    for (std::size_t i = 6; i < 12; ++i) {
        lo = glm::min(lo, list.widgets[i].position);
        hi = glm::max(hi, list.widgets[i].position);
    }
    EXPECT_NEAR(lo.x, clip.min.x, 0.01f);
    EXPECT_NEAR(hi.x, clip.Max().x, 0.01f);
    // The row's height, 90 to 110, lies within the viewport and must come through uncut.
    EXPECT_NEAR(hi.y - lo.y, 20.0f, 0.01f);
    // Only the row's left half lies inside: its picture is cut alike.
    const SpriteAtlas::Entry& tile = *atlas.Find("tile");
    float uLo = 1e9f, uHi = -1e9f;
    for (std::size_t i = 6; i < 12; ++i) {
        uLo = std::min(uLo, list.widgets[i].uv.x);
        uHi = std::max(uHi, list.widgets[i].uv.x);
    }
    const float uWidth = tile.uvMax.x - tile.uvMin.x;
    // Measured as a fraction of the tile's own width in the atlas, so the result does not depend
    // on where the tile was packed. Cutting only the position would leave 0 to 1 here and squeeze
    // the whole picture into half the width.
    EXPECT_NEAR((uLo - tile.uvMin.x) / uWidth, 0.0f, 1e-4f);
    EXPECT_NEAR((uHi - tile.uvMin.x) / uWidth, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace engine
