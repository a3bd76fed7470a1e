#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace engine {
class Renderer;
}

namespace game {

enum class EntityType : int { Red = 1, Blue = 2, Yellow = 3, Green = 4, Pink = 5, Cyan = 6 };

// Something a grid cell can hold. Pooled; concrete kinds derive from it.
class Entity : public engine::Component {
public:
    EntityType Type = EntityType::Red;
    engine::Ref<engine::Renderer> renderer;

    engine::Vec2i GridPosition() const { return _gridPosition; }
    // Stores the position and moves the entity to world (x, 0, y).
    void SetGridPosition(const engine::Vec2i& position);
    void SetVisibility(bool visible);
    void SetColor(const engine::Rgba& color);

protected:
    void OnSpawn() override {}
    void OnDespawn() override { _gridPosition = {-1, -1}; }

private:
    engine::Vec2i _gridPosition{-1, -1};
};

}  // namespace game
