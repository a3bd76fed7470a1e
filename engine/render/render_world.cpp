/*
 * Keeps the lists of active renderers, lines and effects for one scene. Components add and remove
 * themselves as they change state, and the constructor collects those that were active before it
 * ran. Each listed component points back here through world_, set by Insert and cleared by Erase,
 * so whichever side is destroyed first detaches the other.
 */
#include "engine/render/render_world.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/renderer.h"

namespace engine {

template <typename T>
void RenderWorld::Insert(std::vector<T*>& list, T* item) {
    item->world_ = this;
    // A duplicate would outlive its component, because Erase removes just one entry.
    for (T* x : list)
        if (x == item) return;
    list.push_back(item);
}
template <typename T>
void RenderWorld::Erase(std::vector<T*>& list, T* item) {
    item->world_ = nullptr;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != item) continue;
        // The last item fills the gap, so the lists keep no order: removing A from [A, B, C]
        // leaves [C, B].
        list[i] = list.back();
        list.pop_back();
        return;
    }
}

void RenderWorld::Add(Renderer& r) {
    Insert(renderers_, &r);
}
void RenderWorld::Remove(Renderer& r) {
    Erase(renderers_, &r);
}
void RenderWorld::Add(LineRenderer& l) {
    Insert(lines_, &l);
}
void RenderWorld::Remove(LineRenderer& l) {
    Erase(lines_, &l);
}
void RenderWorld::Add(ParticleEffect& e) {
    Insert(effects_, &e);
}
void RenderWorld::Remove(ParticleEffect& e) {
    Erase(effects_, &e);
}

RenderWorld::RenderWorld(Scene& scene) : scene_(scene) {
    renderers_.reserve(1024);
    lines_.reserve(8);
    effects_.reserve(64);
    for (GameObject* o : scene.Objects()) {
        for (const auto& c : o->Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* r = dynamic_cast<Renderer*>(c.get())) Add(*r);
            if (auto* l = dynamic_cast<LineRenderer*>(c.get())) Add(*l);
            if (auto* e = dynamic_cast<ParticleEffect*>(c.get())) Add(*e);
        }
    }
}

RenderWorld::~RenderWorld() {
    // Components can outlive this system, and their destructors call Remove through any world_
    // that isn't null.
    for (Renderer* r : renderers_) r->world_ = nullptr;
    for (LineRenderer* l : lines_) l->world_ = nullptr;
    for (ParticleEffect* e : effects_) e->world_ = nullptr;
}

RenderWorld* RenderWorld::Of(Scene& scene) {
    return scene.GetSystem<RenderWorld>();
}

}  // namespace engine
