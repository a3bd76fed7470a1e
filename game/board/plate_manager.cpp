/*
 * Switches a plate's ring on or off and swaps its material, doing nothing while the renderer
 * reference is empty; SetCircle also resets the material, so a super-link look has to be set after
 * it.
 */
#include "game/board/plate_manager.h"

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace game {

void PlateManager::SetCircle(bool toBeSet) {
    engine::Renderer* ring = selecCircle.Get();
    if (ring == nullptr) return;
    ring->Object().SetActive(toBeSet);
    ring->SetMaterial(selecMaterials[0]);
}

void PlateManager::SetSuperLink(bool isSuperLink) {
    if (engine::Renderer* ring = selecCircle.Get()) ring->SetMaterial(selecMaterials[isSuperLink ? 1 : 0]);
}

}  // namespace game
