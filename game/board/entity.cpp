/*
 * Keeps an entity's grid position and world position in step, one unit per cell with grid y along
 * world z, and passes visibility and colour to its renderer if there is one.
 */
#include "game/board/entity.h"

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace game {

void Entity::SetGridPosition(const engine::Vec2i& position) {
    _gridPosition = position;
    GetTransform().SetPosition(
        engine::Vec3(static_cast<float>(position.x), 0.0f, static_cast<float>(position.y)));
}

void Entity::SetVisibility(bool visible) {
    if (engine::Renderer* r = renderer.Get()) r->SetEnabled(visible);
}

void Entity::SetColor(const engine::Rgba& color) {
    if (engine::Renderer* r = renderer.Get()) r->SetColor(color);
}

}  // namespace game
