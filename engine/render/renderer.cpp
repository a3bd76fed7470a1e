/*
 * Lists renderers and line renderers with the scene's RenderWorld while they are active. Without
 * one, world_ stays null and leaving does nothing; a RenderWorld created later collects the active
 * components itself.
 */
#include "engine/render/renderer.h"

#include "engine/core/scene.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_world.h"

namespace engine {

Renderer::~Renderer() {
    if (world_ != nullptr) world_->Remove(*this);
}

void Renderer::OnActivate() {
    if (RenderWorld* world = RenderWorld::Of(GetScene())) world->Add(*this);
}

void Renderer::OnDeactivate() {
    if (world_ != nullptr) world_->Remove(*this);
}

LineRenderer::~LineRenderer() {
    if (world_ != nullptr) world_->Remove(*this);
}

void LineRenderer::OnActivate() {
    if (RenderWorld* world = RenderWorld::Of(GetScene())) world->Add(*this);
}

void LineRenderer::OnDeactivate() {
    if (world_ != nullptr) world_->Remove(*this);
}

}  // namespace engine
