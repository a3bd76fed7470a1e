#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/draw_list_builder.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/text_cache.h"
#include "engine/render/mesh_data.h"
#include "engine/render/sprite_atlas.h"

#include <memory>

namespace game {
class ItemSetting;
}
namespace game::scene {
class GameScene;
}

namespace app {

// What the player sees of a game scene: the procedural models and pictures, the text cache, and
// the draw list built from the scene and submitted to GL each frame. Needs a current GL context
// for its whole life.
class GameView {
public:
    GameView(game::scene::GameScene& game, const game::ItemSetting& ingredients);
    ~GameView();

    // Builds and submits a frame into the bound framebuffer of `width` × `height` pixels. `flat`
    // draws plain material colours (picking tests).
    void Draw(int width, int height, bool flat = false);
    // Builds the frame's draw list only (what Draw submits).
    void Build(bool flat = false);
    void Submit(int width, int height);

    const engine::DrawList& List() const { return list_; }
    int DrawCalls() const { return renderer_->DrawCalls(); }
    engine::TextCache& Texts() { return *texts_; }
    engine::DrawListBuilder& Builder() { return *builder_; }

    // The interface size for a window of that many pixels: 1920 interface pixels high, the
    // width following the window's shape (the widgets are laid out for a 1080 × 1920 screen).
    static engine::Vec2i InterfaceSize(engine::Vec2i pixels);

private:
    game::scene::GameScene& game_;
    engine::MeshLibrary meshes_;
    engine::SpriteAtlas sprites_;
    std::unique_ptr<engine::GlRenderer> renderer_;
    std::unique_ptr<engine::TextCache> texts_;
    std::unique_ptr<engine::DrawListBuilder> builder_;
    engine::DrawList list_;
};

}  // namespace app
