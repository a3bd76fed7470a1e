#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Renderer;
class AnimationPlayer;
}  // namespace engine

namespace game {

class LevelController;
class LevelData;

// Scrolls a renderer's texture sideways, in texture units per second of physics time.
class TextureScroll : public engine::Component {
public:
    engine::Ref<engine::Renderer> rend;
    float scrollSpeed = 0.1f;
    float scrollOffset = 0.0f;

protected:
    void OnPhysicsStep() override;
};

// Replays an animation from its start whenever a level is spawned.
class ObjectiveTrigger : public engine::Component {
public:
    engine::Ref<engine::AnimationPlayer> StartAnim;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnLevelSpawned(LevelData* level, LevelController* controller);
};

}  // namespace game
