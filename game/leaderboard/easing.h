#pragma once

namespace Brindlewick::FakeLeaderboard::Src::Tween {

struct Easing {
    Easing() = delete;

    // A straight line from `min` at 0 to `min` + `max` at `duration`.
    static float LinearEaseInOut(float elapsedTime, float min, float max, float duration) {
        return elapsedTime * max / duration + min;
    }
};

}  // namespace Brindlewick::FakeLeaderboard::Src::Tween
