#pragma once

#include "engine/core/ref.h"
#include "engine/ui/button.h"

#include <string_view>

namespace engine {

class TextLabel;

// A button with a text label: the label on its own object, or else the first one on its active
// descendants, found when the button is created. Without any label it logs an error and Text
// stays empty; SetText then does nothing.
class ButtonWithText : public Button {
public:
    ~ButtonWithText() override;

    TextLabel* Text() const { return text_.Get(); }
    void SetText(std::string_view text);

protected:
    void OnCreate() override;

private:
    Ref<TextLabel> text_;
};

}  // namespace engine
