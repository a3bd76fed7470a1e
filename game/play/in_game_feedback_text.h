#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/ui/sprite.h"

#include <optional>
#include <vector>

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace game {

// A praise picture for a medium-long link, never the same one twice in a row.
class InGameFeedbackText : public engine::Component {
public:
    static inline engine::Hook<> ShowSpriteFeedback;

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Image> imageToChange;
    std::vector<engine::Sprite> sprites;
    std::optional<engine::Sprite> _lastShownSprite;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnShowSpriteFeedback();

    engine::Subscriptions subscriptions_;
};

}  // namespace game
