/*
 * Looks up the button's label at creation and keeps it in a Ref, which SetText reads on each call.
 */
#include "engine/ui/button_with_text.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/text_label.h"

namespace engine {

ButtonWithText::~ButtonWithText() = default;

void ButtonWithText::OnCreate() {
    Button::OnCreate();
    TextLabel* label = GetComponent<TextLabel>();
    if (label == nullptr) {
        // Children are tried in order and the first hit ends the search, so a label under an
        // earlier child wins over one under a later child.
        for (Transform* child : GetTransform().Children()) {
            label = child->Owner().GetComponentInChildren<TextLabel>();
            if (label != nullptr) break;
        }
    }
    if (label == nullptr)
        log::Error("ButtonWithText: no TextLabel found on {} or any of its children",
                   Object().Name());
    text_ = label;
}

void ButtonWithText::SetText(std::string_view text) {
    if (TextLabel* label = text_.Get()) label->text.assign(text);
}

}  // namespace engine
