#pragma once

#include "engine/core/scene_system.h"

#include <vector>

namespace engine {

class LineRenderer;
class ParticleEffect;
class Renderer;
class Scene;

// What a scene has to draw: the active renderers, lines and particle effects, kept as they
// activate and deactivate so that drawing a frame visits them without searching the scene.
// Add it with scene.AddSystem<RenderWorld>(scene); it picks up what is already active.
class RenderWorld : public SceneSystem {
public:
    explicit RenderWorld(Scene& scene);
    ~RenderWorld() override;

    const std::vector<Renderer*>& Renderers() const { return renderers_; }
    const std::vector<LineRenderer*>& Lines() const { return lines_; }
    const std::vector<ParticleEffect*>& Effects() const { return effects_; }

    // Called by the components themselves.
    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Add(LineRenderer& l);
    void Remove(LineRenderer& l);
    void Add(ParticleEffect& e);
    void Remove(ParticleEffect& e);

    // The scene's render world, or null.
    static RenderWorld* Of(Scene& scene);

private:
    template <typename T>
    void Insert(std::vector<T*>& list, T* item);
    template <typename T>
    static void Erase(std::vector<T*>& list, T* item);

    Scene& scene_;
    std::vector<Renderer*> renderers_;
    std::vector<LineRenderer*> lines_;
    std::vector<ParticleEffect*> effects_;
};

}  // namespace engine
