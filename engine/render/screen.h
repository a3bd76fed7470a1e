#pragma once

#include "engine/core/scene.h"
#include "engine/core/scene_system.h"
#include "engine/math/math.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {

// The pixel size of the surface a scene is shown on. Screen coordinates are pixels with the origin
// at the bottom-left corner, x to the right and y up.
//
// A scene without a Screen system reads as the headless default (portrait 1080 × 1920); add one
// with scene.AddSystem<Screen>(w, h) while setting the scene up (never from inside a frame) to
// choose another size, and change it later with SetSize.
class Screen : public SceneSystem {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    Screen() = default;
    Screen(int width, int height) { SetSize(width, height); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    Vec2 Size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    float Aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    // Grows on every change of size; lets widgets notice a resize.
    std::uint64_t Revision() const { return revision_; }

    void SetSize(int width, int height) {
        if (width <= 0 || height <= 0)
            throw std::invalid_argument("Screen::SetSize: width and height must be positive, got " +
                                        std::to_string(width) + " x " + std::to_string(height));
        if (width == width_ && height == height_) return;
        width_ = width;
        height_ = height;
        ++revision_;
    }

    // The scene's screen, or the headless default when the scene has none.
    static const Screen& Of(const Scene& scene) {
        static const Screen fallback;
        const Screen* s = scene.GetSystem<Screen>();
        return s != nullptr ? *s : fallback;
    }

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    std::uint64_t revision_ = 0;
};

}  // namespace engine
