#include "game/utilities/auto_rotate.h"

#include "engine/core/game_time.h"
#include "engine/core/transform.h"

namespace game {

void AutoRotate::OnUpdate() {
    // Normalising a zero axis would fill the rotation with NaN.
    if (glm::dot(rotationAxis, rotationAxis) <= 0.0f) return;
    GetTransform().Rotate(rotationAxis, rotationSpeed * Time().deltaTime, true);
}

}  // namespace game
