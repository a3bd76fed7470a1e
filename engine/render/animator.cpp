/*
 * Advances a playing clip by game time until it reaches its length.
 */
#include "engine/render/animator.h"

#include "engine/core/game_time.h"

namespace engine {

void AnimationPlayer::OnUpdate() {
    if (!playing_) return;
    // Qualified because this class's own Time() hides the component's clock.
    time_ += Component::Time().deltaTime;
    if (time_ >= clipLength) {
        time_ = clipLength;
        playing_ = false;
    }
}

}  // namespace engine
