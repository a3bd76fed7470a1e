/*
 * Recycles template instances through one free list per template, used as a stack. A spawn pops
 * the newest usable entry or instantiates, then notifies the subtree once the object is active; a
 * despawn notifies first, then deactivates, detaches and pushes. The object's pooledInactive_ flag
 * tells which side it is on. The lists hold weak references, so an object destroyed while it waits
 * is skipped instead of handed out.
 */
#include "engine/core/object_pool.h"

#include "engine/core/callback_dispatch.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"

#include <algorithm>

namespace engine {
namespace {
void NotifySubtree(GameObject& o, bool spawned) {
    // Asked once per object: when false, the component loop is skipped, but the children are still
    // visited.
    const bool hears = spawned ? CallbackDispatch::HearsSpawn(o) : CallbackDispatch::HearsDespawn(o);
    for (std::size_t i = 0; hears && i < o.Components().size(); ++i) {
        Component& c = *o.Components()[i];
        if (!c.IsCreated()) continue;
        if (spawned) {
            CallbackDispatch::Spawn(c);
        } else {
            CallbackDispatch::Despawn(c);
        }
    }
    Transform& t = o.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) NotifySubtree(t.Child(i)->Owner(), spawned);
}
}  // namespace

ObjectPool::Kept& ObjectPool::KeptFor(const Template& tmpl) {
    // Entries are not erased from inactive_, so the remembered pointer stays valid while other
    // templates are added.
    if (lastTemplate_ != &tmpl) {
        lastKept_ = &inactive_[&tmpl];
        lastTemplate_ = &tmpl;
    }
    return *lastKept_;
}

ObjectPool::FreeList& ObjectPool::ListFor(const Template& tmpl) {
    return KeptFor(tmpl).inactive;
}

void ObjectPool::Made(const Template& tmpl, std::size_t count) {
    Kept& kept = KeptFor(tmpl);
    kept.made += count;
    // Growth at least doubles, so single spawns seldom reallocate: with capacity 4 and made at 5,
    // it reserves max(5, 8) = 8.
    if (kept.inactive.capacity() < kept.made)
        kept.inactive.reserve(std::max(kept.made, 2 * kept.inactive.capacity()));
}

GameObject* ObjectPool::TakeInactive(const Template& tmpl) {
    FreeList& list = ListFor(tmpl);
    while (!list.empty()) {
        GameObject* o = list.back().Get();
        // Popped before the test, so a dead or dying entry leaves the list for good.
        list.pop_back();
        if (o != nullptr && !o->IsDestroying()) return o;
    }
    return nullptr;
}

GameObject& ObjectPool::Spawn(const Template& tmpl, const Vec3& position, const Quat& rotation,
                              Transform* parent) {
    GameObject* o = TakeInactive(tmpl);
    if (o == nullptr) {
        o = &scene_.Instantiate(tmpl, position, rotation, parent);
        Made(tmpl, 1);
    } else {
        o->pooledInactive_ = false;
        // Parent and pose are set before activation, so that callbacks see the final place.
        o->GetTransform().SetParent(parent, false);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetRotation(rotation);
        o->SetActive(true);
    }
    NotifySubtree(*o, true);
    return *o;
}

GameObject& ObjectPool::Spawn(const Template& tmpl, Transform* parent) {
    GameObject* o = TakeInactive(tmpl);
    if (o == nullptr) {
        o = &scene_.Instantiate(tmpl, parent);
        Made(tmpl, 1);
    } else {
        o->pooledInactive_ = false;
        o->GetTransform().SetParent(parent, false);
        o->SetActive(true);
    }
    NotifySubtree(*o, true);
    return *o;
}

void ObjectPool::Despawn(GameObject& object) {
    if (object.pooledInactive_) return;  // already back in the pool
    if (object.SourceTemplate() == nullptr) {
        log::Warning("'{}' was not made from a template; destroying it instead of pooling it",
                     object.Name());
        scene_.Destroy(object);
        return;
    }
    // The notice goes out while the object is still active and under its parent.
    NotifySubtree(object, false);
    object.SetActive(false);
    // Out of its parent's list of children: a parent would otherwise collect every instance
    // ever put back under it, and take them down with it when it goes.
    object.GetTransform().SetParent(nullptr, false);
    object.pooledInactive_ = true;
    ListFor(*object.SourceTemplate()).emplace_back(&object);
}

bool ObjectPool::IsSpawned(const GameObject& object) const {
    return object.SourceTemplate() != nullptr && !object.pooledInactive_;
}

void ObjectPool::Prewarm(const Template& tmpl, int count) {
    // Counted up front so the list grows once for the whole batch; a negative count must not reach
    // the unsigned cast.
    if (count > 0) Made(tmpl, static_cast<std::size_t>(count));
    FreeList& list = ListFor(tmpl);
    for (int i = 0; i < count; ++i) {
        GameObject& o = scene_.Instantiate(tmpl, nullptr);
        o.SetActive(false);
        o.pooledInactive_ = true;
        list.emplace_back(&o);
    }
}

void ObjectPool::WarmUpTo(const Template& tmpl, int total) {
    const std::size_t made = KeptFor(tmpl).made;
    // `made` includes instances now in use: a total of 10 with 7 made adds 3, however many of the
    // 7 are waiting.
    if (total > 0 && static_cast<std::size_t>(total) > made)
        Prewarm(tmpl, static_cast<int>(static_cast<std::size_t>(total) - made));
}

std::size_t ObjectPool::InactiveCount(const Template& tmpl) const {
    auto it = inactive_.find(&tmpl);
    if (it == inactive_.end()) return 0;
    std::size_t n = 0;
    // Expired references stay listed until TakeInactive pops them, so the list's size could be too
    // high.
    for (const auto& r : it->second.inactive) n += r ? 1 : 0;
    return n;
}

}  // namespace engine
