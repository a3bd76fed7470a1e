#pragma once

#include "app/game_view.h"
#include "engine/platform/window.h"
#include "support/game_scene_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace display {

// The hidden window (and its GL context) that every display test draws with.
engine::Window& SharedWindow();

// A picture read back from GL: RGBA rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    engine::Rgba AtTopDown(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
    }
    // At an interface point (origin bottom-left, y up) of an interface `interface` big.
    engine::Rgba AtInterface(engine::Vec2 p, engine::Vec2 interface) const {
        const int x = static_cast<int>(p.x * static_cast<float>(width) / interface.x);
        const int y = static_cast<int>(p.y * static_cast<float>(height) / interface.y);
        return AtTopDown(std::clamp(x, 0, width - 1), std::clamp(height - 1 - y, 0, height - 1));
    }
};

inline float ColorDistance(const engine::Rgba& a, const engine::Rgba& b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// The real game scene (tests/data/play levels, or the shipped ones) drawn into a 540 × 960
// off-screen target, with its interface of 1080 × 1920 as the window would have it.
class DisplayFixture : public game::testing::GameSceneFixture {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    void SetUp() override {
        SharedWindow();
        GameSceneFixture::SetUp();
    }
    void TearDown() override {
        view.reset();
        target.reset();
        GameSceneFixture::TearDown();
    }
    void Show() {
        view = std::make_unique<app::GameView>(*game, content->Ingredients());
        target = std::make_unique<engine::OffscreenTarget>(kWidth, kHeight);
    }
    Picture Draw(bool flat = false) {
        target->Bind();
        view->Draw(kWidth, kHeight, flat);
        Picture p{kWidth, kHeight, engine::Window::ReadPixels(kWidth, kHeight)};
        engine::OffscreenTarget::BindScreen();
        return p;
    }
    engine::Vec2 Interface() const { return engine::Vec2(1080.0f, 1920.0f); }

    std::unique_ptr<app::GameView> view;
    std::unique_ptr<engine::OffscreenTarget> target;
};

}  // namespace display
