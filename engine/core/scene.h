#pragma once

#include "engine/core/bit_flags.h"
#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "engine/core/object_pool.h"
#include "engine/core/routine_runner.h"
#include "engine/core/scene_system.h"
#include "engine/core/template.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Owns the objects of one game scene and runs its frames.
//
// Start-up (Start): every creation step, then every activation, then every start step.
// One frame: input → physics steps owed by the elapsed time (component physics steps, then the
// simulation and trigger events) → start steps of new components → frame updates → routines →
// late stage (tweens) → deferred destruction → end of frame (drawing).
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A fresh hierarchy built by `tmpl`, under `parent` with the template's local placement.
    GameObject& Instantiate(const Template& tmpl, Transform* parent = nullptr);
    GameObject& Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    // Deferred to the end of the frame (or of start-up); children go with it.
    void Destroy(GameObject& object);
    // Immediate; never call from inside a callback of the object itself.
    void DestroyImmediate(GameObject& object);

    // Runs start-up. Objects and components added before it wait for it.
    void Start();
    bool Started() const { return started_; }

    void Frame(float wallSeconds);
    // Runs frames of 1/frameRate seconds until `seconds` have passed (headless play).
    void Advance(float seconds, float frameRate = 60.0f);

    void SetFocus(bool hasFocus);

    GameTime& Time() { return time_; }
    const GameTime& Time() const { return time_; }
    ObjectPool& Pool() { return pool_; }
    RoutineRunner& Routines() { return routines_; }

    template <typename T, typename... Args>
    T& AddSystem(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        systems_.push_back(std::move(owned));
        systemLookups_.fill(SystemLookup{});
        return ref;
    }
    // The first system that is a T, or null. Answers are remembered until a system is added:
    // widgets and cameras ask for the screen many times a frame, and each dynamic_cast compares
    // type names.
    template <typename T>
    T* GetSystem() const {
        const void* key = &kSystemTag<T>;
        for (const SystemLookup& l : systemLookups_)
            if (l.type == key) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                found = t;
                break;
            }
        }
        systemLookups_[nextSystemLookup_] = SystemLookup{key, found};
        nextSystemLookup_ = (nextSystemLookup_ + 1) % systemLookups_.size();
        return found;
    }

    // First object with that name (any state), or null.
    GameObject* Find(std::string_view name) const;
    // Every live object, in creation order (destroyed ones skipped).
    std::vector<GameObject*> Objects() const;
    std::size_t ObjectCount() const;

    template <typename T>
    T* FindComponent(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (!o || o->destroying_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

private:
    friend class GameObject;
    friend class ObjectPool;
    friend class Component;

    // Creation steps are held while a template builds; nested builds share one batch.
    struct BuildBatch;

    void ComponentAttached(Component& component);
    void AddCreated(Component& component);
    // Sets the component's active flag and its copy beside the frame lists.
    void MarkActive(Component& component, bool active);
    void FreeObjects();  // in the teardown, once nothing refers to another object
    void RefreshSubtree(GameObject& root);
    // Objects changed while a template builds, when the change is not to the object being built
    // (switched on or off, a component added, enabled or disabled): their components are brought
    // to where they belong once the outermost build ends.
    void SettleAfterBuild(GameObject& object);
    void FinishBuild(GameObject& built);
    void SettleBuilt();
    void Settle(GameObject& root);
    void CreatePending(GameObject& root);
    void ActivatePending(GameObject& root);
    void SetComponentEnabled(Component& component, bool enabled);
    void QueueStart(Component& component);
    void RunStartStage();
    void FlushDestroyed();
    void FreeObject(GameObject& object);
    void CompactComponents();

    GameTime time_;
    RoutineRunner routines_;
    ObjectPool pool_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // created components, creation order; null = gone
    // The created components whose class has a frame update or a physics step, in the same
    // order: most components have neither, and the frame loops need not visit them.
    std::vector<Component*> updaters_;
    std::vector<Component*> steppers_;
    // The active flags of updaters_ and steppers_, side by side: pooled objects keep their
    // components in the lists, and the frame loops skip them without touching them.
    BitFlags updatersActive_;
    BitFlags steppersActive_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> startWork_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<GameObject>> settleQueue_;  // see SettleAfterBuild
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    template <typename T>
    static constexpr char kSystemTag = 0;
    struct SystemLookup {
        const void* type = nullptr;
        void* found = nullptr;
    };
    mutable std::array<SystemLookup, 8> systemLookups_{};
    mutable std::size_t nextSystemLookup_ = 0;
    double physicsAccumulator_ = 0.0;
    int buildDepth_ = 0;
    std::size_t uncreated_ = 0;  // attached components whose creation step has not run
    int iterating_ = 0;
    bool started_ = false;
    bool componentsDirty_ = false;
    bool objectsDirty_ = false;
};

}  // namespace engine
