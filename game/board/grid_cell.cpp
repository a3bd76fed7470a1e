/*
 * Places a cell in the world and tracks what it holds; the entity reference and the state are set
 * and cleared together.
 */
#include "game/board/grid_cell.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "game/board/entity.h"

namespace game {

void GridCell::Initialize(const engine::Vec2i& position) {
    gridPosition_ = position;
    GetTransform().SetPosition(
        engine::Vec3(static_cast<float>(position.x), 0.0f, static_cast<float>(position.y)));
}

std::pair<Entity*, bool> GridCell::GetEntity() const {
    // The flag follows the state and not the reference, so the pointer needs its own null check.
    if (state_ == CellState::Entity) return {entity.Get(), true};
    return {nullptr, false};
}

void GridCell::SetEntity(Entity* e) {
    if (e == nullptr) {
        engine::log::Error("Cannot set null as new entity to Cell '{{name}}'");
        return;
    }
    entity = engine::Ref<Entity>(e);
    state_ = CellState::Entity;
}

void GridCell::ClearEntity() {
    // Only lets go of the entity; returning it to its pool is left to others.
    entity.Reset();
    state_ = CellState::Empty;
}

void GridCell::SetColor(const engine::Rgba& color) {
    if (engine::Renderer* r = renderer.Get()) r->SetColor(color);
}

}  // namespace game
