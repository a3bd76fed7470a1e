/*
 * Keeps an object's active flags, layer and component tables in step, and tells its scene when
 * activity or components change.
 */
#include "engine/core/game_object.h"

#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : transform_(*this), scene_(scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_.RefreshSubtree(*this);
}

void GameObject::SetLayerRecursively(int layer) {
    layer_ = layer;
    for (Transform* child : transform_.Children()) child->Owner().SetLayerRecursively(layer);
}

void GameObject::OnParentChanged() { scene_.RefreshSubtree(*this); }

void GameObject::RecomputeActive() {
    const Transform* parent = transform_.Parent();
    // Reads the parent's stored flag, so the parent must be up to date first; the recursion below
    // therefore runs from the top down.
    activeInHierarchy_ = activeSelf_ && (parent == nullptr || parent->Owner().activeInHierarchy_);
    for (Transform* child : transform_.Children()) child->Owner().RecomputeActive();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    component->transform_ = &transform_;
    callbacks_ |= component->callbacks_;
    // The size before push_back is the new component's index: the third fills quick slot 2, the
    // fourth gets none.
    if (components_.size() < kQuickComponents) {
        quickTypes_[components_.size()] = component->exactType_;
        quickComponents_[components_.size()] = component.get();
    }
    Component& c = *component;
    components_.push_back(std::move(component));
    // A remembered null or derived match may be wrong once this component is in the list.
    lookups_.fill(Lookup{});
    scene_.ComponentAttached(c);
}

}  // namespace engine
