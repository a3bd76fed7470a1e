/*
 * Looks up a page's canvas, rectangle and canvas group, then guards showing and hiding behind that
 * lookup. Initialize has to succeed first: until it sets _initialized, Show and Hide log an error
 * and return. After that they hand over to the derived page's ShowImplementation or
 * HideImplementation. The remaining methods are steps for those implementations and work on the
 * stored references and transition_.
 */
#include "game/ui/ui_page.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace game {

UIPage::~UIPage() = default;

template <typename T>
T* UIPage::Require(const char* kind) const {
    T* found = Object().GetComponent<T>();
    if (found == nullptr)
        engine::log::Error("Missing {} component on UI page {}", kind, Object().Name());
    return found;
}

bool UIPage::Initialize() {
    const std::string& name = Object().Name();
    if (_initialized) {
        engine::log::Warning("{} is already initialized, cancelling initialize.", name);
        return false;
    }
    // Each lookup runs only if the one before it succeeded, so a page lacking several components
    // logs just the first one missing.
    engine::Canvas* canvas = Require<engine::Canvas>("Canvas");
    engine::RectTransform* rect =
        canvas != nullptr ? Require<engine::RectTransform>("RectTransform") : nullptr;
    engine::CanvasGroup* group =
        rect != nullptr ? Require<engine::CanvasGroup>("CanvasGroup") : nullptr;
    if (group == nullptr) return false;
    // The members are written only once all three components are found, so a failed attempt
    // changes nothing and Initialize can be called again.
    canvas_ = canvas;
    rect_ = rect;
    canvasGroup_ = group;
    _initialized = true;
    return true;
}

void UIPage::Show(bool immediate) {
    if (!_initialized) {
        engine::log::Error("Cannot open MenuPage {}, it is not initialized.", Object().Name());
        return;
    }
    ShowImplementation(immediate);
}

void UIPage::Hide(bool immediate) {
    if (!_initialized) {
        engine::log::Error("Cannot close MenuPage {}, it is not initialized.", Object().Name());
        return;
    }
    HideImplementation(immediate);
}

void UIPage::EnableCanvas() {
    if (engine::Canvas* canvas = canvas_.Get()) canvas->SetEnabled(true);
}

void UIPage::DisableCanvas() {
    if (engine::Canvas* canvas = canvas_.Get()) canvas->SetEnabled(false);
}

void UIPage::SetTouchable(bool touchable) {
    if (engine::CanvasGroup* group = canvasGroup_.Get()) {
        group->interactable = touchable;
        group->blocksRaycasts = touchable;
    }
}

void UIPage::ReplaceTransition(const engine::Tween& tween) {
    transition_.Kill();
    transition_ = tween;
}

}  // namespace game
