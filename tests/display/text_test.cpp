/*
 * Draws a single text label off-screen and judges the result by its pixels and by how often the
 * text cache had to render. The label lives in a small scene; DrawListBuilder turns that scene
 * into a draw list, taking text images from TextCache, and GlRenderer submits the list to the
 * target, from which the picture is read back. Builder and renderer have to use the same cache,
 * since one places the text and the other samples its texture. The last test leaves the scene
 * aside and asks a small cache directly.
 */
#include "display/display_fixture.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list_builder.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/text_cache.h"
#include "engine/render/mesh_data.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"

namespace display {
namespace {

// One label on a canvas, drawn by the engine's renderer and text cache alone.
class TextTest : public ::testing::Test {
protected:
    // Screen, target and picture share this size, so one interface point is one pixel and
    // RedPixels needs no scaling.
    static constexpr int kSize = 256;

    TextTest() : atlas(64) {
        // Makes the GL context current before the renderer, text cache and target are built. These
        // are held by pointer because plain members would be constructed before this body runs.
        SharedWindow();
        scene.AddSystem<engine::Screen>(kSize, kSize);
        scene.AddSystem<engine::UiSystem>(scene);
        scene.AddSystem<engine::RenderWorld>(scene);
        camera = &scene.CreateObject("Camera").AddComponent<engine::Camera>();
        engine::GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        engine::GameObject& o = scene.CreateObject("Label", &canvas.GetTransform());
        rect = &o.AddComponent<engine::RectTransform>();
        rect->SetSizeDelta({200.0f, 80.0f});
        rect->SetAnchoredPosition({0.0f, 0.0f});
        label = &o.AddComponent<engine::TextLabel>();
        label->color = engine::Rgba(1.0f, 0.0f, 0.0f);
        label->fontSize = 48.0f;
        scene.Start();
        renderer = std::make_unique<engine::GlRenderer>(meshes, atlas);
        texts = std::make_unique<engine::TextCache>(engine::TextCache::DefaultFontPath());
        renderer->SetTextTexture(texts->Texture());
        builder = std::make_unique<engine::DrawListBuilder>(meshes, atlas);
        builder->SetTextSource(texts.get());
        // A grey far from the label's red: the red channel alone differs by 0.8, so bare
        // background is not counted by RedPixels.
        builder->background = engine::Rgba(0.2f, 0.2f, 0.2f);
        target = std::make_unique<engine::OffscreenTarget>(kSize, kSize);
    }
    Picture Draw() {
        target->Bind();
        builder->Build(scene, *camera, list);
        renderer->Submit(list, kSize, kSize);
        // Has to come before BindScreen, as the pixels are read from the target that is bound.
        Picture p{kSize, kSize, engine::Window::ReadPixels(kSize, kSize)};
        engine::OffscreenTarget::BindScreen();
        return p;
    }
    // Pixels inside the label's rectangle that show its colour.
    int RedPixels(const Picture& p) const {
        // The rectangle has y going up while picture rows go down, so y = 0 reads row 255.
        // AtTopDown does not check its indices: the label must stay inside the picture.
        const engine::Rect r = rect->ScreenRect();
        int n = 0;
        // The limit of 0.1 leaves out soft letter edges: red half covering the grey gives about
        // (0.6, 0.1, 0.1), a distance of 0.4.
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.Max().y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.Max().x); ++x)
                n += ColorDistance(p.AtTopDown(x, kSize - 1 - y), engine::Rgba(1, 0, 0)) < 0.1f ? 1
                                                                                                : 0;
        return n;
    }

    engine::Scene scene;
    engine::Camera* camera = nullptr;
    engine::RectTransform* rect = nullptr;
    engine::TextLabel* label = nullptr;
    // Members are destroyed in reverse order, so the builder goes before the text cache whose raw
    // pointer it was given.
    engine::MeshLibrary meshes;
    engine::SpriteAtlas atlas;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::unique_ptr<engine::TextCache> texts;
    std::unique_ptr<engine::DrawListBuilder> builder;
    std::unique_ptr<engine::OffscreenTarget> target;
    engine::DrawList list;
};

TEST_F(TextTest, ALabelShowsInItsRectangleAndIsRenderedOnlyWhenItChanges) {
    label->text = "Hello";
    const Picture first = Draw();
    EXPECT_GT(RedPixels(first), 200) << "the label's rectangle holds no pixels of its colour";
    EXPECT_EQ(texts->RenderCount(), 1u);

    Draw();
    Draw();
    EXPECT_EQ(texts->RenderCount(), 1u) << "an unchanged text was rendered again";

    label->text = "Wow";
    const Picture changed = Draw();
    EXPECT_EQ(texts->RenderCount(), 2u);
    EXPECT_GT(RedPixels(changed), 100);
    // The pixel count serves as a fingerprint of the words: different for another text here, and
    // equal again below when the first one returns.
    EXPECT_NE(RedPixels(changed), RedPixels(first)) << "the changed text is not what is drawn";

    // Back to the first text: still in the cache.
    label->text = "Hello";
    EXPECT_EQ(RedPixels(Draw()), RedPixels(first));
    EXPECT_EQ(texts->RenderCount(), 2u);
    // Another colour is another rendering.
    label->color = engine::Rgba(0, 0, 1);
    // Blue is not counted by RedPixels, so the render count is what is checked here.
    Draw();
    EXPECT_EQ(texts->RenderCount(), 3u);
}

TEST_F(TextTest, AnEmptyOrHiddenLabelDrawsNothing) {
    label->text = "";
    EXPECT_EQ(RedPixels(Draw()), 0);
    label->text = "Hidden";
    // The text is not empty this time, so being disabled is the one reason left for drawing
    // nothing.
    label->SetEnabled(false);
    EXPECT_EQ(RedPixels(Draw()), 0);
    // Stronger than blank pixels: the cache was not even made to render for either label.
    EXPECT_EQ(texts->RenderCount(), 0u);
}

// A text too wide for the whole text texture is left out; it must not empty the texture under
// the texts already placed (they were then drawn over with other words), and a text that fits
// is broken into lines of the asked width instead.
TEST_F(TextTest, ATextWiderThanTheTextureIsLeftOutAndTheOthersStay) {
    // A cache of its own with a texture 128 wide, so that a text can outgrow it: 60 letters would
    // need 180 pixels even at 3 each.
    engine::TextCache small(engine::TextCache::DefaultFontPath(), 128);
    const engine::TextImage first = small.Text("20", 20.0f, engine::Rgba::White());
    ASSERT_TRUE(first.valid);
    // Taken after the first text, so the later comparison covers both the refused wide text and
    // the repeated "20".
    const auto rendered = small.RenderCount();
    const std::string wide(60, 'W');
    EXPECT_FALSE(small.Text(wide, 20.0f, engine::Rgba::White()).valid);
    EXPECT_EQ(small.Size(), 1u) << "the texture was emptied for a text that can never fit";
    const engine::TextImage again = small.Text("20", 20.0f, engine::Rgba::White());
    EXPECT_EQ(small.RenderCount(), rendered) << "the text placed first was rendered again";
    // The same corner in the texture means the first text was neither moved nor placed a second
    // time.
    EXPECT_EQ(again.uvMin, first.uvMin);

    // The last argument is the width to break at, 60; the check allows 4 more. A height above 32,
    // twice the font size, is more than a single line of size 16 would take.
    const engine::TextImage lines =
        small.Text("one two three four", 16.0f, engine::Rgba::White(), 60.0f);
    ASSERT_TRUE(lines.valid);
    EXPECT_LE(lines.size.x, 64.0f);
    EXPECT_GT(lines.size.y, 2.0f * 16.0f) << "not broken into lines";
}

}  // namespace
}  // namespace display
