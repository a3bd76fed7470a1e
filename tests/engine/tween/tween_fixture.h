#pragma once

#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"

#include <gtest/gtest.h>

namespace engine::testing {

// A started scene with a tween system, driven in frames of 1/64 s: such frames add up exactly
// in floats, so "after 0.5 s" means exactly 32 frames.
class TweenTest : public ::testing::Test {
protected:
    static constexpr float kFps = 64.0f;
    static constexpr float kFrame = 1.0f / kFps;

    TweenTest() : tweens(scene.AddSystem<TweenSystem>(scene)) { scene.Start(); }

    void Run(float seconds) { scene.Advance(seconds, kFps); }
    void Frame() { scene.Frame(kFrame); }

    static auto Get(float& v) {
        return [&v] { return v; };
    }
    static auto Set(float& v) {
        return [&v](float x) { v = x; };
    }

    Scene scene;
    TweenSystem& tweens;
};

}  // namespace engine::testing
