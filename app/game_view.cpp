/*
 * Draws a game scene through GL. The constructor fills the mesh and sprite libraries, then makes
 * the renderer, the text cache and the draw list builder on top of them. Each frame goes from the
 * scene through the builder into list_, which the renderer then submits. Texts are rendered during
 * the build, so their pixel scale has to be set first, as Draw does.
 */
#include "app/game_view.h"

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "game/play/recipe_manager.h"
#include "game/play/tank.h"
#include "game/play/tank_pop_up_manager.h"
#include "game/scene/game_art.h"
#include "game/scene/game_scene.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {
constexpr int kInterfaceHeight = 1920;

// The pop-ups over the tanks live in the world, not on a canvas.
void TankPopUps(std::vector<const engine::Transform*>& out) {
    const game::RecipeManager* recipes = game::RecipeManager::Instance();
    if (recipes == nullptr) return;
    for (const auto& ref : recipes->tanks)
        if (const game::Tank* tank = ref.Get())
            if (const game::TankPopUpManager* popUps = tank->tankPopUpManager.Get())
                out.push_back(&popUps->GetTransform());
}
}  // namespace

engine::Vec2i GameView::InterfaceSize(engine::Vec2i pixels) {
    // A height of 0 counts as 1, which keeps the division below valid. For 540 × 960 pixels the
    // width is 540 * 1920 / 960 = 1080; for 1280 × 720 it is 3413.3, rounded to 3413.
    const int h = std::max(pixels.y, 1);
    const int w = std::max(
        1, static_cast<int>(std::lround(static_cast<double>(pixels.x) * kInterfaceHeight / h)));
    return {w, kInterfaceHeight};
}

GameView::GameView(game::scene::GameScene& game, const game::ItemSetting& ingredients)
    : game_(game) {
    game::scene::BuildGameMeshes(meshes_);
    game::scene::BuildGameSprites(sprites_, ingredients);
    renderer_ = std::make_unique<engine::GlRenderer>(meshes_, sprites_);
    texts_ = std::make_unique<engine::TextCache>(engine::TextCache::DefaultFontPath());
    renderer_->SetTextTexture(texts_->Texture());
    builder_ = std::make_unique<engine::DrawListBuilder>(meshes_, sprites_);
    builder_->SetTextSource(texts_.get());
    builder_->SetWorldWidgetRoots(&TankPopUps);
    engine::Scene& scene = game_.Scene();
    // The scene may already have a RenderWorld, from an earlier view for example; a second one is
    // not added.
    if (engine::RenderWorld::Of(scene) == nullptr) scene.AddSystem<engine::RenderWorld>(scene);
}

GameView::~GameView() = default;

void GameView::Build(bool flat) {
    builder_->Build(game_.Scene(), game_.GameCamera(), list_, flat);
}

void GameView::Submit(int width, int height) {
    const engine::Screen& screen = engine::Screen::Of(game_.Scene());
    texts_->SetPixelScale(static_cast<float>(height) / static_cast<float>(screen.Height()));
    renderer_->Submit(list_, width, height);
}

void GameView::Draw(int width, int height, bool flat) {
    // Texts are rendered while the list is built: the scale must be right before that.
    const engine::Screen& screen = engine::Screen::Of(game_.Scene());
    // A frame 960 pixels high on a screen 1920 high gives 0.5, so texts are made for the pixels
    // they will cover.
    texts_->SetPixelScale(static_cast<float>(height) / static_cast<float>(screen.Height()));
    Build(flat);
    renderer_->Submit(list_, width, height);
}

}  // namespace app
