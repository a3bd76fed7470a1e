#pragma once

#include "engine/math/math.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Belt Bistro";
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool hidden = false;  // off-screen work: screenshots, tests
    bool vsync = true;
};

// An SDL2 window with an OpenGL ES 3.0 context made current on it.
class Window {
public:
    // Throws std::runtime_error with SDL's reason when there is no display or no GLES 3 context.
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The drawable size in pixels.
    Vec2i PixelSize() const;
    // The size in window points (what mouse positions are measured in).
    Vec2i Size() const;
    std::uint32_t Id() const;
    SDL_Window* Handle() const { return window_; }
    void Swap();
    // Makes this window's GL context the current one (another window may have taken it).
    void MakeCurrent();
    // The GL renderer's name ("llvmpipe ..." under Xvfb).
    std::string RendererName() const;

    // Reads the bound framebuffer's pixels, `width` × `height`, as RGBA rows from the top.
    static std::vector<std::uint8_t> ReadPixels(int width, int height);

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

// A framebuffer with a colour and a depth buffer, for drawing a frame that is not shown.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    void Bind() const;
    static void BindScreen();
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    unsigned framebuffer_ = 0;
    unsigned color_ = 0;
    unsigned depth_ = 0;
    int width_;
    int height_;
};

// Writes RGBA rows (from the top) as a PNG; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba);

}  // namespace engine
