#pragma once

#include "engine/core/ref.h"
#include "engine/math/math.h"

#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class Transform;
struct Template;

// Keeps despawned objects for reuse. Spawn takes an inactive instance of the same template
// when there is one (else instantiates), places it and activates it, then sends the spawn
// notice to its components; Despawn sends the despawn notice, deactivates and keeps it.
class ObjectPool {
public:
    explicit ObjectPool(Scene& scene) : scene_(scene) {}

    GameObject& Spawn(const Template& tmpl, const Vec3& position, const Quat& rotation,
                      Transform* parent = nullptr);
    GameObject& Spawn(const Template& tmpl, Transform* parent = nullptr);
    // An object that did not come from the pool is destroyed instead, with a warning.
    void Despawn(GameObject& object);
    bool IsSpawned(const GameObject& object) const;
    // Makes `count` inactive instances ready so that later spawns do not instantiate.
    void Prewarm(const Template& tmpl, int count);
    // Makes inactive instances until the pool has made `total` of this template in all, so that
    // a level that can need `total` at once never instantiates while it plays.
    void WarmUpTo(const Template& tmpl, int total);
    std::size_t InactiveCount(const Template& tmpl) const;
    // Calls `f(GameObject&)` for every instance of the template waiting in the pool (to give
    // them room they will need, say).
    template <typename F>
    void ForEachInactive(const Template& tmpl, F&& f) {
        auto it = inactive_.find(&tmpl);
        if (it == inactive_.end()) return;
        for (const Ref<GameObject>& r : it->second.inactive)
            if (GameObject* o = r.Get()) f(*o);
    }

private:
    using FreeList = std::vector<Ref<GameObject>>;
    struct Kept {
        FreeList inactive;
        std::size_t made = 0;  // instances the pool made; the list has room for all of them
    };
    GameObject* TakeInactive(const Template& tmpl);
    // The free list of a template; the last one used is remembered (map nodes never move).
    FreeList& ListFor(const Template& tmpl);
    Kept& KeptFor(const Template& tmpl);
    // Counts a new instance; growing the list now means that despawning never allocates.
    void Made(const Template& tmpl, std::size_t count);
    Scene& scene_;
    std::unordered_map<const Template*, Kept> inactive_;
    const Template* lastTemplate_ = nullptr;
    Kept* lastKept_ = nullptr;
};

}  // namespace engine
