/*
 * Registers a canvas with its scene's UiSystem while it is active, and reports a layout change
 * when a canvas is made or destroyed.
 */
#include "engine/ui/canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Whether a widget is a screen root depends on its canvas.
Canvas::Canvas() {
    RectTransform::LayoutChanged();
}
Canvas::~Canvas() {
    RectTransform::LayoutChanged();
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform().Parent(); t != nullptr; t = t->Parent())
        if (t->Owner().GetComponent<Canvas>() != nullptr) return false;
    return true;
}

void Canvas::OnActivate() {
    registeredWith_ = GetScene().GetSystem<UiSystem>();
    if (registeredWith_ != nullptr) registeredWith_->Register(*this);
}

void Canvas::OnDeactivate() {
    // Leaves the system it joined rather than looking one up again; the cleared pointer turns a
    // repeated call into a no-op.
    if (registeredWith_ != nullptr) registeredWith_->Unregister(*this);
    registeredWith_ = nullptr;
}

}  // namespace engine
