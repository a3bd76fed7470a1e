#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"

namespace engine {
class AnimationPlayer;
}

namespace game {

// Plays an animation on every super link.
class SuperLinkFeedback : public engine::Component {
public:
    engine::Ref<engine::AnimationPlayer> anim;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnSuperLink();

    engine::Subscriptions subscriptions_;
};

}  // namespace game
