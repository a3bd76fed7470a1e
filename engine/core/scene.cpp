/*
 * Runs a scene: it owns the objects, moves their components through creation, activation, start
 * and destruction, and drives the stages of a frame. A component's created_, active_ and started_
 * flags record how far it has come, and they are set before the matching callback so that
 * re-entrant calls do not repeat a step. Created components also sit in flat lists, where each
 * remembers its own index. While iterating_ is above zero those lists may grow or get null entries
 * but are not compacted, so indices held by running loops stay good. While buildDepth_ is above
 * zero, changes are queued and settled after the outermost build.
 */
#include "engine/core/scene.h"

#include "engine/core/callback_dispatch.h"
#include "engine/core/process_allocator.h"
#include "engine/log/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// While one of these exists, ComponentAttached, RefreshSubtree and SetComponentEnabled only queue
// work. It is a counter, not a flag, so a nested build going from 2 to 1 does not end the hold,
// and the destructor lowers it even if a template throws.
struct Scene::BuildBatch {
    explicit BuildBatch(Scene& s) : scene(s) { ++scene.buildDepth_; }
    ~BuildBatch() { --scene.buildDepth_; }
    Scene& scene;
};

namespace {
// The state a component ought to have; callers compare it with active_, the state it was last told
// about. It does not look at created_, which callers must check themselves.
bool ShouldBeActive(const Component& c, const GameObject& o) {
    return c.Enabled() && o.ActiveInHierarchy() && !o.IsDestroying();
}

// Visits parents before their children. FreeObject relies on this order when it frees in reverse.
template <typename F>
void ForEachInSubtree(GameObject& root, F&& f) {
    f(root);
    // Index loop: a callback may add or move children while we walk.
    Transform& t = root.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) ForEachInSubtree(t.Child(i)->Owner(), f);
}
// How far the teardown's passes read ahead: objects, then their components.
constexpr std::size_t kObjectsAhead = 32;
// Smaller than kObjectsAhead because an object's component list must be read to find the
// addresses. Object 32 is asked for at i = 0 and its components at i = 16.
constexpr std::size_t kComponentsAhead = 16;

}  // namespace

// routines_ keeps a reference to time_, so time_ has to stay declared before it in the class.
Scene::Scene() : routines_(time_), pool_(*this) { KeepFreedMemoryForTheNextScene(); }

// iterating_ is held up through the teardown, so a callback that reaches FlushDestroyed or
// CompactComponents cannot shift the entries being walked.
Scene::~Scene() {
    // Deactivate everything first so every subscription is removed, then destroy.
    ++iterating_;
    // Read ahead as the freeing below does (see FreeObjects).
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (i + kObjectsAhead < objects_.size()) {
            if (const GameObject* o = objects_[i + kObjectsAhead].get()) {
                __builtin_prefetch(o);
                __builtin_prefetch(&o->components_);
            }
        }
        if (i + kComponentsAhead < objects_.size()) {
            const GameObject* o = objects_[i + kComponentsAhead].get();
            // Objects with nothing active are skipped when their turn comes, so their components
            // are not fetched either.
            if (o != nullptr && o->activeComponents_ != 0)
                for (const auto& c : o->components_) __builtin_prefetch(c.get());
        }
        GameObject* o = objects_[i].get();
        if (o == nullptr || o->activeComponents_ == 0) continue;
        for (auto& c : o->components_) {
            if (c->active_) {
                MarkActive(*c, false);
                CallbackDispatch::Deactivate(*c);
            }
        }
    }
    // Comes before any object is freed, so routines are stopped while their owners still exist.
    routines_.StopEverything();
    // Most objects on a board have no component that acts on its destruction: those are
    // passed over on what their first line says, without reading each component again.
    for (auto& o : objects_) {
        if (!o || !CallbackDispatch::HearsDestroy(*o)) continue;
        for (auto& c : o->components_)
            if (c->created_) CallbackDispatch::Destroy(*c);
    }
    for (auto& s : systems_) s->SceneEnding();
    for (auto& o : objects_) {
        if (!o) continue;
        for (auto& s : systems_) s->ObjectDestroying(*o);
    }
    // Children are freed with their objects' entries; break parent links first.
    for (auto& o : objects_)
        if (o) o->transform_.children_.clear();
    // The lists cleared next hold plain pointers to components, which dangle from here on.
    FreeObjects();
    components_.clear();
    updaters_.clear();
    steppers_.clear();
    updatersActive_.Clear();
    steppersActive_.Clear();
    --iterating_;
    // The remembered answers point at systems, so they go before the systems do. The systems
    // themselves outlast the objects, whose destructors have all run by now.
    systemLookups_.fill(SystemLookup{});
    systems_.clear();
}

// On a big board the objects are in no cache by the teardown, and freeing them waited on each
// in turn: each is asked for well ahead of its turn, and its components a little later, once
// its own lines have come in. (The passes between, which read one line of each object, were
// only slowed by it: asking for more pushed out what the next pass needed.)
void Scene::FreeObjects() {
    // Entries are reset in place and the vector keeps its length, so the look-ahead indices hold.
    // With 40 objects, the first 8 turns ask for objects 32 to 39, and the later turns ask for
    // none.
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kObjectsAhead < count) {
            if (const GameObject* o = objects_[i + kObjectsAhead].get()) {
                __builtin_prefetch(o);
                __builtin_prefetch(&o->components_);
                __builtin_prefetch(&o->transform_.children_);
            }
        }
        if (i + kComponentsAhead < count) {
            if (const GameObject* o = objects_[i + kComponentsAhead].get())
                for (const auto& c : o->components_) __builtin_prefetch(c.get());
        }
        objects_[i].reset();
    }
    objects_.clear();
}

// Runs no component callbacks itself; components added afterwards come in through
// ComponentAttached. The object lives on the heap, so the returned reference survives growth of
// objects_.
GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& object = *owned;
    // The object's own position in objects_, which lets FreeObject clear its entry without a
    // search. CompactComponents rewrites it when entries move.
    object.sceneIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent != nullptr) {
        object.transform_.parent_ = parent;
        parent->children_.push_back(&object.transform_);
        object.RecomputeActive();
    }
    return object;
}

// The inner block ends the batch before FinishBuild runs; inside it, buildDepth_ would still be
// raised and FinishBuild would return without creating anything.
GameObject& Scene::Instantiate(const Template& tmpl, Transform* parent) {
    GameObject* created = nullptr;
    {
        BuildBatch batch(*this);
        GameObject& root = CreateObject(tmpl.name, parent);
        // Keeps the template's address, not a copy.
        root.template_ = &tmpl;
        created = &root;
        if (tmpl.build) tmpl.build(root);
    }
    FinishBuild(*created);
    return *created;
}

GameObject& Scene::Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
    GameObject* created = nullptr;
    {
        BuildBatch batch(*this);
        GameObject& root = CreateObject(tmpl.name, parent);
        root.template_ = &tmpl;
        created = &root;
        if (tmpl.build) tmpl.build(root);
        // Set after the build, so it overrides the placement the template gave the root, and
        // before FinishBuild, so creation and activation callbacks already see it.
        root.transform_.SetPosition(position);
        root.transform_.SetRotation(rotation);
    }
    FinishBuild(*created);
    return *created;
}

// Counts the component first, whatever happens next, because CreatePending trusts uncreated_. Then
// it waits for Start, waits for the end of the build, or is created at once. On an inactive object
// it stays uncreated until the object is switched on.
void Scene::ComponentAttached(Component& component) {
    ++uncreated_;
    if (!started_) return;
    GameObject& o = component.Object();
    if (buildDepth_ > 0) {
        SettleAfterBuild(o);
        return;
    }
    if (!o.ActiveInHierarchy() || o.IsDestroying()) return;
    component.created_ = true;
    --uncreated_;
    AddCreated(component);
    CallbackDispatch::Create(component);
    // Tested again because the creation callback may have disabled the component, destroyed the
    // object, or already caused the activation.
    if (!component.active_ && ShouldBeActive(component, o)) {
        MarkActive(component, true);
        CallbackDispatch::Activate(component);
        QueueStart(component);
    }
}

// Gives the component its index in each list it belongs to. The flag lists grow in step with
// updaters_ and steppers_, so bit n always describes entry n.
void Scene::AddCreated(Component& c) {
    c.slot_ = static_cast<std::uint32_t>(components_.size());
    components_.push_back(&c);
    if (c.callbacks_ & Component::kUpdate) {
        c.updateSlot_ = static_cast<std::uint32_t>(updaters_.size());
        updaters_.push_back(&c);
        updatersActive_.PushBack(c.active_);
    }
    if (c.callbacks_ & Component::kPhysicsStep) {
        c.stepSlot_ = static_cast<std::uint32_t>(steppers_.size());
        steppers_.push_back(&c);
        steppersActive_.PushBack(c.active_);
    }
}

void Scene::MarkActive(Component& c, bool active) {
    // The object's count moves only on a real change; the teardown skips objects whose count is
    // zero.
    if (c.active_ != active) {
        if (active)
            ++c.object_->activeComponents_;
        else
            --c.object_->activeComponents_;
    }
    c.active_ = active;
    // Comparing the entry with the component rejects slots that were never assigned, as for a
    // class without kUpdate, or a component not yet created.
    if (c.updateSlot_ < updaters_.size() && updaters_[c.updateSlot_] == &c)
        updatersActive_.Set(c.updateSlot_, active);
    if (c.stepSlot_ < steppers_.size() && steppers_[c.stepSlot_] == &c)
        steppersActive_.Set(c.stepSlot_, active);
}

// Brings a subtree in line after its root was switched on or off. Before Start it only recomputes
// the flags, and Start does the rest.
void Scene::RefreshSubtree(GameObject& root) {
    root.RecomputeActive();
    if (!started_) return;
    if (buildDepth_ > 0) {
        SettleAfterBuild(root);
        return;
    }
    if (!root.ActiveInHierarchy()) {
        // Everything below went inactive: deactivate, and stop the routines of those objects.
        ForEachInSubtree(root, [this](GameObject& o) {
            // By index, because a callback may add a component and make the vector reallocate.
            for (std::size_t i = 0; i < o.components_.size(); ++i) {
                Component& c = *o.components_[i];
                if (c.active_) {
                    MarkActive(c, false);
                    CallbackDispatch::Deactivate(c);
                }
            }
            routines_.StopAllOn(o);
        });
        return;
    }
    // The whole subtree is created before any of it is activated, so an activation callback finds
    // its neighbours' creation steps done.
    CreatePending(root);
    ActivatePending(root);
}

// Once the outermost build is over: what it built, then what it changed elsewhere.
void Scene::FinishBuild(GameObject& built) {
    // A nested build leaves here. Its components were queued by ComponentAttached, and the
    // outermost build settles them.
    if (!started_ || buildDepth_ > 0) return;
    CreatePending(built);
    ActivatePending(built);
    SettleBuilt();
}

// Only the last entry is compared, so the order A, B, A queues A twice. The second pass finds the
// flags already set and does nothing more.
void Scene::SettleAfterBuild(GameObject& object) {
    // A template adds its components one after another: one entry per object is enough.
    if (!settleQueue_.empty() && settleQueue_.back().Get() == &object) return;
    settleQueue_.emplace_back(object);
}

// A callback that instantiates enters this function again. That inner run walks the whole queue
// and clears it, after which the outer loop sees size 0 and stops.
void Scene::SettleBuilt() {
    // Index loop: settling may build again and queue more.
    for (std::size_t i = 0; i < settleQueue_.size(); ++i)
        if (GameObject* o = settleQueue_[i].Get()) Settle(*o);
    settleQueue_.clear();
}

// Switches off first, then creates, then activates. buildDepth_ is 0 here, so RefreshSubtree acts
// at once and does not queue the object again.
void Scene::Settle(GameObject& root) {
    if (!root.ActiveInHierarchy()) {
        RefreshSubtree(root);  // deactivates everything below
        return;
    }
    ForEachInSubtree(root, [this](GameObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.active_ && !ShouldBeActive(c, o)) {
                MarkActive(c, false);
                CallbackDispatch::Deactivate(c);
            }
        }
    });
    CreatePending(root);
    ActivatePending(root);
}

void Scene::CreatePending(GameObject& root) {
    // The count covers the whole scene, so a single uncreated component anywhere brings back the
    // full walk.
    if (uncreated_ == 0) return;  // the common case for pooled objects coming back
    ForEachInSubtree(root, [this](GameObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            // The object is tested for each component, as an earlier creation callback may have
            // switched it off. Enabled() is not tested: a disabled component on an active object
            // is created too, just not activated.
            if (c.created_ || !o.ActiveInHierarchy() || o.IsDestroying()) continue;
            c.created_ = true;
            --uncreated_;
            AddCreated(c);
            CallbackDispatch::Create(c);
        }
    });
}

void Scene::ActivatePending(GameObject& root) {
    ForEachInSubtree(root, [this](GameObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (!c.created_ || c.active_ || !ShouldBeActive(c, o)) continue;
            MarkActive(c, true);
            CallbackDispatch::Activate(c);
            QueueStart(c);
        }
    });
}

// The new state is read through Enabled(), not the parameter, so the component's own flag must be
// changed before this call.
void Scene::SetComponentEnabled(Component& c, bool /*enabled*/) {
    if (!started_) return;
    GameObject& o = c.Object();
    if (buildDepth_ > 0) {
        SettleAfterBuild(o);
        return;
    }
    if (c.active_ && !ShouldBeActive(c, o)) {
        MarkActive(c, false);
        CallbackDispatch::Deactivate(c);
    } else if (!c.active_ && ShouldBeActive(c, o)) {
        if (!c.created_) {
            c.created_ = true;
            --uncreated_;
            AddCreated(c);
            CallbackDispatch::Create(c);
        }
        // The creation callback may have disabled the component again or activated it already.
        if (!c.active_ && ShouldBeActive(c, o)) {
            MarkActive(c, true);
            CallbackDispatch::Activate(c);
            QueueStart(c);
        }
    }
}

// A component starts once in its life: switching it off and on again after its start queues
// nothing. The queue holds weak references, so one destroyed while waiting reads as null.
void Scene::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
}

void Scene::RunStartStage() {
    // Components made by a start step are started in the same stage.
    while (!startQueue_.empty()) {
        // startWork_ is empty here, so new components go to a fresh queue while this batch is
        // walked. If A's start step adds B, B is picked up by the next turn of the while loop.
        std::swap(startWork_, startQueue_);
        for (std::size_t i = 0; i < startWork_.size(); ++i) {
            Component* c = startWork_[i].Get();
            if (c == nullptr) continue;
            // Cleared even when the component is now inactive, so that its next activation can
            // queue it again.
            c->startQueued_ = false;
            if (c->started_ || !c->active_) continue;
            c->started_ = true;
            CallbackDispatch::Start(*c);
        }
        startWork_.clear();
    }
}

void Scene::Start() {
    if (started_) return;
    // Set before the loops, so objects made by callbacks are handled as they are added. That is
    // why count can be fixed below.
    started_ = true;
    ++iterating_;
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* o = objects_[i].get();
        // Only roots are visited here; the subtree walk reaches their children.
        if (o == nullptr || o->transform_.Parent() != nullptr) continue;
        CreatePending(*o);
    }
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* o = objects_[i].get();
        if (o == nullptr || o->transform_.Parent() != nullptr) continue;
        ActivatePending(*o);
    }
    RunStartStage();
    --iterating_;
    // Frees what callbacks destroyed during start-up. iterating_ must be lowered first, or this
    // returns at once.
    FlushDestroyed();
}

void Scene::Frame(float wallSeconds) {
    if (!started_) Start();
    time_.BeginFrame(wallSeconds);
    ++iterating_;
    for (auto& s : systems_) s->InputStage();

    // Time not used up by whole steps carries over. With a step of 0.02, a frame of 0.05 runs two
    // steps and leaves 0.01. The test for step > 0 keeps a zero step from looping forever.
    physicsAccumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    // A tiny tolerance so that 50 frames of 0.02 s give exactly 50 steps.
    while (step > 0.0 && physicsAccumulator_ + 1e-7 >= step) {
        physicsAccumulator_ -= step;
        time_.fixedTime += step;
        time_.inPhysicsStep = true;
        // The flags are read afresh after every call: a callback may switch components on or
        // off, or add them.
        for (std::size_t i = steppersActive_.NextSet(0); i < steppers_.size();
             i = steppersActive_.NextSet(i + 1)) {
            Component* c = steppers_[i];
            // Physics comes before the start stage, so a component activated late in the last
            // frame is active but not started, and is passed over here.
            if (c != nullptr && c->active_ && c->started_) CallbackDispatch::PhysicsStep(*c);
        }
        for (auto& s : systems_) s->PhysicsStage(time_.fixedDeltaTime);
        time_.inPhysicsStep = false;
    }
    // The tolerance can leave a tiny debt: 0.01999995 counts as a full step of 0.02 and ends just
    // below zero.
    if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;

    // Runs before the updates, so a component's start step precedes its first update. One
    // activated during the updates waits for the next frame's start stage.
    RunStartStage();
    for (std::size_t i = updatersActive_.NextSet(0); i < updaters_.size();
         i = updatersActive_.NextSet(i + 1)) {
        Component* c = updaters_[i];
        if (c != nullptr && c->active_ && c->started_) CallbackDispatch::Update(*c);
    }
    routines_.Step();
    for (auto& s : systems_) s->LateStage(time_.deltaTime);
    --iterating_;
    FlushDestroyed();
    // Comes after the deferred destruction, so systems no longer meet the objects freed this
    // frame.
    for (auto& s : systems_) s->EndOfFrameStage();
}

void Scene::Advance(float seconds, float frameRate) {
    if (frameRate <= 0.0f || seconds <= 0.0f) return;
    // Rounds to whole frames: 0.51 seconds at 60 gives 30.6, so 31 frames, and 0.005 seconds gives
    // none.
    const long long frames = std::llround(static_cast<double>(seconds) * frameRate);
    const float dt = 1.0f / frameRate;
    for (long long i = 0; i < frames; ++i) Frame(dt);
}

void Scene::SetFocus(bool hasFocus) {
    ++iterating_;
    // Components created by a callback are appended and visited too; those freed meanwhile read as
    // null.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c != nullptr && c->active_) CallbackDispatch::Focus(*c, hasFocus);
    }
    --iterating_;
}

// The whole subtree is marked at once, so Find, Objects and ObjectCount skip it straight away, but
// its callbacks wait for FreeObject. Only the top object is queued, and a later call on one of its
// children returns early.
void Scene::Destroy(GameObject& object) {
    if (object.destroying_) return;
    ForEachInSubtree(object, [](GameObject& o) { o.destroying_ = true; });
    destroyQueue_.emplace_back(&object);
}

// If Destroy had queued the object earlier, that weak entry reads as null when the queue is
// flushed.
void Scene::DestroyImmediate(GameObject& object) {
    ForEachInSubtree(object, [](GameObject& o) { o.destroying_ = true; });
    FreeObject(object);
    CompactComponents();
}

void Scene::FlushDestroyed() {
    if (iterating_ > 0) return;
    while (!destroyQueue_.empty()) {
        // Taken out of the member first, because destruction callbacks may queue more objects
        // while this batch is walked. The outer loop then handles those.
        std::vector<Ref<GameObject>> work = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : work)
            if (GameObject* o = ref.Get()) FreeObject(*o);
        if (destroyQueue_.empty()) {
            work.clear();
            destroyQueue_ = std::move(work);  // keep the capacity
        }
    }
    CompactComponents();
}

// Works in passes over the whole subtree: deactivation, destruction callbacks, notice to the
// systems, then freeing. Each callback therefore runs while every object of the subtree still
// exists.
void Scene::FreeObject(GameObject& root) {
    ++iterating_;
    ForEachInSubtree(root, [this](GameObject& o) {
        for (auto& c : o.components_) {
            if (c->active_) {
                MarkActive(*c, false);
                CallbackDispatch::Deactivate(*c);
            }
        }
        routines_.StopAllOn(o);
    });
    ForEachInSubtree(root, [](GameObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            // A component that was never created hears nothing of its destruction.
            if (c.created_) CallbackDispatch::Destroy(c);
        }
    });
    --iterating_;
    // Collect the subtree, then free children before parents.
    std::vector<GameObject*> doomed;
    ForEachInSubtree(root, [&doomed](GameObject& o) { doomed.push_back(&o); });
    for (GameObject* o : doomed)
        for (auto& s : systems_) s->ObjectDestroying(*o);
    // Only the top object needs unlinking from a parent that lives on.
    if (Transform* parent = root.transform_.Parent()) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root.transform_),
                       siblings.end());
        root.transform_.parent_ = nullptr;
    }
    // The list has parents first, so going backwards frees children first: root, A, A1, B is freed
    // as B, A1, A, root.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        GameObject* o = *it;
        for (auto& c : o->components_) {
            // Keeps uncreated_ exact; left too high, CreatePending would never take its early exit
            // again.
            if (!c->created_) --uncreated_;
            if (c->slot_ < components_.size() && components_[c->slot_] == c.get()) {
                // The entry is nulled, not erased, so other components' slots and any running loop
                // stay correct until CompactComponents closes the gap.
                components_[c->slot_] = nullptr;
                componentsDirty_ = true;
            }
            if (c->updateSlot_ < updaters_.size() && updaters_[c->updateSlot_] == c.get()) {
                updaters_[c->updateSlot_] = nullptr;
                updatersActive_.Set(c->updateSlot_, false);
            }
            if (c->stepSlot_ < steppers_.size() && steppers_[c->stepSlot_] == c.get()) {
                steppers_[c->stepSlot_] = nullptr;
                steppersActive_.Set(c->stepSlot_, false);
            }
        }
        // The children are already freed, so these pointers are dropped before the object's own
        // destruction.
        o->transform_.children_.clear();
        objects_[o->sceneIndex_].reset();
        objectsDirty_ = true;
    }
}

// Closes the gaps without changing the order, so callbacks keep running in creation order. For
// example A, null, B, C becomes A, B, C with slots 0, 1, 2.
void Scene::CompactComponents() {
    if (iterating_ > 0) return;
    if (componentsDirty_) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < components_.size(); ++r) {
            if (components_[r] == nullptr) continue;
            components_[r]->slot_ = static_cast<std::uint32_t>(w);
            components_[w++] = components_[r];
        }
        components_.resize(w);
        auto compact = [](std::vector<Component*>& list, BitFlags& active,
                          std::uint32_t Component::*slot) {
            std::size_t kept = 0;
            for (std::size_t r = 0; r < list.size(); ++r) {
                Component* c = list[r];
                if (c == nullptr) continue;
                c->*slot = static_cast<std::uint32_t>(kept);
                // The flag moves with its component. kept never exceeds r, so no flag is
                // overwritten before it has been read.
                active.Set(kept, active.Get(r));
                list[kept++] = c;
            }
            list.resize(kept);
            active.Shrink(kept);
        };
        compact(updaters_, updatersActive_, &Component::updateSlot_);
        compact(steppers_, steppersActive_, &Component::stepSlot_);
        componentsDirty_ = false;
    }
    if (objectsDirty_) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < objects_.size(); ++r) {
            if (!objects_[r]) continue;
            objects_[r]->sceneIndex_ = w;
            // Moves ownership only; the object stays at its address, so references to it remain
            // valid.
            if (w != r) objects_[w] = std::move(objects_[r]);
            ++w;
        }
        objects_.resize(w);
        objectsDirty_ = false;
    }
}

GameObject* Scene::Find(std::string_view name) const {
    // Entries can be null between a free and the next compaction, hence the test before each use.
    for (const auto& o : objects_)
        if (o && !o->destroying_ && o->name_ == name) return o.get();
    return nullptr;
}

// A snapshot of plain pointers: each is good only until its object is freed.
std::vector<GameObject*> Scene::Objects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o && !o->destroying_) out.push_back(o.get());
    return out;
}

// Differs from objects_.size(): five entries with one null and one being destroyed count as 3.
std::size_t Scene::ObjectCount() const {
    std::size_t n = 0;
    for (const auto& o : objects_) n += (o && !o->destroying_) ? 1 : 0;
    return n;
}

}  // namespace engine
