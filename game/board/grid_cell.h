#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

#include <utility>

namespace engine {
class Renderer;
}

namespace game {

class Entity;

enum class CellState : int { Empty = 0, Entity = 1 };

// One pooled cell of a GridManager; holds at most one entity.
class GridCell : public engine::Component {
public:
    engine::Ref<Entity> entity;
    engine::Ref<engine::Renderer> renderer;

    engine::Vec2i GridPosition() const { return gridPosition_; }
    // Stores the position and moves the cell to world (x, 0, y).
    void Initialize(const engine::Vec2i& position);
    bool HasEntity() const { return state_ == CellState::Entity; }
    // The entity and true when one is held.
    std::pair<Entity*, bool> GetEntity() const;
    // Logs an error and changes nothing for a null entity.
    void SetEntity(Entity* e);
    void ClearEntity();
    void SetColor(const engine::Rgba& color);

    // Walking a cell as a sequence yields the cell itself once.
    GridCell* begin() { return this; }
    GridCell* end() { return this + 1; }

protected:
    void OnDespawn() override { ClearEntity(); }

private:
    engine::Vec2i gridPosition_{0, 0};
    CellState state_ = CellState::Empty;
};

}  // namespace game
