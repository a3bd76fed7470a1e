/*
 * Finds the trail child once at creation, then toggles it for each flight; without such a child
 * both toggles do nothing.
 */
#include "game/play/flying_obj.h"

#include "engine/core/game_object.h"

namespace game {

void FlyingObj::OnCreate() {
    if (engine::Transform* trail = GetTransform().Find("Trail")) _trail = &trail->Owner();
}

void FlyingObj::StartTrail() {
    if (engine::GameObject* trail = _trail.Get()) trail->SetActive(true);
}

void FlyingObj::OnDespawn() {
    if (engine::GameObject* trail = _trail.Get()) trail->SetActive(false);
}

}  // namespace game
