#include "engine/core/game_time.h"

#include <algorithm>

namespace engine {

void GameTime::BeginFrame(float wallSeconds) {
    wallSeconds = std::max(0.0f, wallSeconds);
    unscaledDeltaTime = wallSeconds;
    deltaTime = std::min(wallSeconds, maximumDeltaTime) * timeScale;
    smoothDeltaTime = frameCount == 0 ? deltaTime : smoothDeltaTime + (deltaTime - smoothDeltaTime) * 0.2f;
    // While time stands still the average would only creep towards zero; let it reach it.
    if (deltaTime == 0.0f && smoothDeltaTime < 1e-6f) smoothDeltaTime = 0.0f;
    time += deltaTime;
    unscaledTime += wallSeconds;
    ++frameCount;
}

}  // namespace engine
