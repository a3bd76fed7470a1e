#pragma once

namespace engine {

class GameObject;

// A facility the scene drives at fixed points of every frame (input, physics, tweens, drawing).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // First thing in a frame: deliver input events.
    virtual void InputStage() {}
    // Once per physics step, after the components' physics-step callbacks.
    virtual void PhysicsStage(float /*fixedDelta*/) {}
    // After the frame updates and routines: tweens.
    virtual void LateStage(float /*deltaTime*/) {}
    // After deferred destruction: drawing.
    virtual void EndOfFrameStage() {}
    // An object is about to be freed; drop any pointer to it.
    virtual void ObjectDestroying(GameObject& /*object*/) {}
    // The whole scene is going: every component has been deactivated and told of its
    // destruction; ObjectDestroying follows for every object.
    virtual void SceneEnding() {}
};

}  // namespace engine
