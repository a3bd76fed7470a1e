/*
 * Registers a layout controller with its scene's UiSystem on activation and withdraws it from that
 * same system on deactivation; without a UiSystem it stays unregistered.
 */
#include "engine/ui/layout_controller.h"

#include "engine/core/scene.h"
#include "engine/ui/ui_system.h"

namespace engine {

LayoutController::~LayoutController() = default;

void LayoutController::OnActivate() {
    registeredWith_ = GetScene().GetSystem<UiSystem>();
    if (registeredWith_ != nullptr) registeredWith_->RegisterLayout(*this);
}

void LayoutController::OnDeactivate() {
    if (registeredWith_ != nullptr) registeredWith_->UnregisterLayout(*this);
    registeredWith_ = nullptr;
}

}  // namespace engine
