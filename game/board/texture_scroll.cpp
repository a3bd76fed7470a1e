/*
 * Two small effects: one advances a texture's horizontal offset on each physics step, the other
 * restarts an animation when LevelController announces a spawned level, listening only between
 * activation and deactivation.
 */
#include "game/board/texture_scroll.h"

#include "engine/core/game_time.h"
#include "engine/render/animator.h"
#include "engine/render/renderer.h"
#include "game/flow/level_controller.h"

namespace game {

void TextureScroll::OnPhysicsStep() {
    // The offset keeps counting even with no renderer: at speed 0.1 it grows by 0.1 a second.
    scrollOffset += Time().fixedDeltaTime * scrollSpeed;
    engine::Renderer* r = rend.Get();
    if (r == nullptr) return;
    engine::Vec2 offset = r->TextureOffset();
    offset.x = scrollOffset;
    r->SetTextureOffset(offset);
}

void ObjectiveTrigger::OnActivate() {
    LevelController::LevelSpawned.Subscribe(
        engine::Callback<void(LevelData*, LevelController*)>::Bind<&ObjectiveTrigger::OnLevelSpawned>(this));
}
void ObjectiveTrigger::OnDeactivate() {
    LevelController::LevelSpawned.Unsubscribe(
        engine::Callback<void(LevelData*, LevelController*)>::Bind<&ObjectiveTrigger::OnLevelSpawned>(this));
}
void ObjectiveTrigger::OnLevelSpawned(LevelData*, LevelController*) {
    if (engine::AnimationPlayer* a = StartAnim.Get()) {
        a->Stop();
        a->Play();
    }
}

}  // namespace game
