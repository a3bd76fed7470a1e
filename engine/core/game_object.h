#pragma once

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Scene;
struct Template;

// A scene object: a name, an active flag, a layer, a transform, children and components.
// Owned by its scene; watch it with Ref<GameObject>.
class alignas(64) GameObject : public Tracked {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& GetScene() const { return scene_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    void SetLayerRecursively(int layer);

    // Destruction was asked for; the object goes at the end of the frame.
    bool IsDestroying() const { return destroying_; }
    // The template this object was made from, or null.
    const Template* SourceTemplate() const { return template_; }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        owned->exactType_ = &kTypeTag<T>;
        owned->callbacks_ = CallbacksOf<T>();
        Attach(std::move(owned));
        return ref;
    }

    // A component of exactly type T if there is one, else the first one derived from T.
    template <typename T>
    T* GetComponent() const {
        // Exact type first by the tag of the class it was added as: cheap, and the common case
        // on hot paths (trigger handlers).
        const void* key = &kTypeTag<T>;
        if constexpr (!std::is_abstract_v<T>) {
            for (std::size_t i = 0; i < kQuickComponents; ++i)
                if (quickTypes_[i] == key) return static_cast<T*>(quickComponents_[i]);
            for (std::size_t i = kQuickComponents; i < components_.size(); ++i)
                if (components_[i]->exactType_ == key) return static_cast<T*>(components_[i].get());
        }
        for (const Lookup& l : lookups_)
            if (l.type == key) return static_cast<T*>(l.found);
        T* first = nullptr;
        for (const auto& c : components_) {
            auto* t = dynamic_cast<T*>(c.get());
            if (t == nullptr) continue;
            const Component& component = *c;
            if (typeid(component) == typeid(T)) {
                first = t;
                break;
            }
            if (first == nullptr) first = t;
        }
        lookups_[nextLookup_] = Lookup{key, first};
        nextLookup_ = static_cast<std::uint8_t>((nextLookup_ + 1) % lookups_.size());
        return first;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Depth first, this object first; inactive objects only with includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.Children())
            if (T* t = child->Owner().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* child : transform_.Children())
            child->Owner().GetComponentsInChildren(out, includeInactive);
    }
    // Calls f for each T that GetComponentsInChildren would list, in the same order, without a
    // list.
    template <typename T, typename F>
    void ForEachComponentInChildren(F&& f, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) f(*t);
        for (Transform* child : transform_.Children())
            child->Owner().ForEachComponentInChildren<T>(f, includeInactive);
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t != nullptr; t = t->Parent())
            if (T* c = t->Owner().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Called by Transform when the parent changes: the active-in-hierarchy flag may change.
    void OnParentChanged();

private:
    friend class Scene;
    friend class ObjectPool;
    friend class CallbackDispatch;

    template <typename T>
    static constexpr char kTypeTag = 0;

    // The frame, trigger, pool and destruction callbacks that T overrides. An override that cannot
    // be seen from here (one that is not public) counts as one: only callbacks that certainly do
    // nothing are left out.
    template <typename T>
    static constexpr std::uint8_t CallbacksOf() {
        using C = Component;
        std::uint8_t flags = 0;
        if (!requires { requires std::is_same_v<decltype(&T::OnUpdate), void (C::*)()>; })
            flags |= C::kUpdate;
        if (!requires { requires std::is_same_v<decltype(&T::OnPhysicsStep), void (C::*)()>; })
            flags |= C::kPhysicsStep;
        if (!requires {
                requires std::is_same_v<decltype(&T::OnTriggerEnter), void (C::*)(Collider&)>;
            })
            flags |= C::kTriggerEnter;
        if (!requires {
                requires std::is_same_v<decltype(&T::OnTriggerStay), void (C::*)(Collider&)>;
            })
            flags |= C::kTriggerStay;
        if (!requires {
                requires std::is_same_v<decltype(&T::OnTriggerLeave), void (C::*)(Collider&)>;
            })
            flags |= C::kTriggerLeave;
        if (!requires { requires std::is_same_v<decltype(&T::OnSpawn), void (C::*)()>; })
            flags |= C::kSpawn;
        if (!requires { requires std::is_same_v<decltype(&T::OnDespawn), void (C::*)()>; })
            flags |= C::kDespawn;
        if (!requires { requires std::is_same_v<decltype(&T::OnDestroy), void (C::*)()>; })
            flags |= C::kDestroy;
        return flags;
    }

    void Attach(std::unique_ptr<Component> component);
    void RecomputeActive();

    // Lookups by a type no component has exactly (a base class, or a type the object lacks),
    // remembered: each costs a dynamic_cast per component, which compares type names. Components
    // are only ever added, and adding one forgets them.
    struct Lookup {
        const void* type = nullptr;
        void* found = nullptr;
    };

    // The layer, state and callbacks sit just before the transform's change stamp and children:
    // physics reads them of every collider and body in every step, and a move stamps every
    // child. The scene is asked for far less often.
    int layer_ = layers::Default;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool pooledInactive_ = false;  // sitting in the pool
    std::uint8_t callbacks_ = 0;   // those of all its components
    mutable std::uint8_t nextLookup_ = 0;  // in lookups_, the next to replace
    // How many of its components are active: the scene's teardown passes over those with none
    // (most of a board, sitting in pools) without reading each component.
    std::uint32_t activeComponents_ = 0;
    Transform transform_;
    // The classes of the first components and the components, side by side: a lookup by exact
    // class (the usual one, made in every trigger handler) reads this line and the component it
    // finds, not the list and every component before it. Components are never taken away.
    static constexpr std::size_t kQuickComponents = 3;
    std::array<const void*, kQuickComponents> quickTypes_{};
    std::array<Component*, kQuickComponents> quickComponents_{};
    Scene& scene_;
    std::string name_;
    std::vector<std::unique_ptr<Component>> components_;
    const Template* template_ = nullptr;
    mutable std::array<Lookup, 4> lookups_{};
    std::size_t sceneIndex_ = 0;
};

template <typename T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace engine
