#pragma once

#include <cstdint>

namespace engine {

// Game time of one scene. Deltas are seconds; `deltaTime` is scaled by `timeScale`.
struct GameTime {
    static constexpr float kDefaultFixedDelta = 0.02f;

    float deltaTime = 0.0f;           // scaled duration of the current frame
    float unscaledDeltaTime = 0.0f;   // wall duration of the current frame
    float smoothDeltaTime = 0.0f;     // scaled, smoothed over recent frames
    float fixedDeltaTime = kDefaultFixedDelta;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;  // longer frames are cut so physics cannot spiral
    double time = 0.0;                // scaled seconds since the scene started
    double unscaledTime = 0.0;
    double fixedTime = 0.0;           // scaled time of the last physics step
    std::uint64_t frameCount = 0;
    bool inPhysicsStep = false;

    // The delta a callback should use: the fixed step inside physics steps, else the frame's.
    float Delta() const { return inPhysicsStep ? fixedDeltaTime : deltaTime; }

    void BeginFrame(float wallSeconds);
};

}  // namespace engine
