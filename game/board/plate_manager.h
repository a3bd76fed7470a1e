#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/mesh.h"

#include <array>

namespace engine {
class Renderer;
}

namespace game {

// The selection plate under an ingredient: a ring shown while the ingredient is linked.
class PlateManager : public engine::Component {
public:
    engine::Ref<engine::Renderer> selecCircle;
    // 0: the ordinary ring; 1: the super-link ring.
    std::array<engine::Material, 2> selecMaterials;

    // Shows or hides the ring, with the ordinary material.
    void SetCircle(bool toBeSet);
    void SetSuperLink(bool isSuperLink);
};

}  // namespace game
