#pragma once

#include "engine/math/math.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// A picture drawn in code: RGBA, 8 bits a channel, premultiplied by alpha, row 0 at the top.
// Shapes are described by signed distance functions (negative inside, in pixels), which gives
// smooth edges, outlines and soft shadows from one description.
class SpriteImage {
public:
    using Shape = std::function<float(Vec2)>;  // signed distance in pixels at a pixel centre

    SpriteImage() = default;
    SpriteImage(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    std::uint8_t* Data() { return pixels_.data(); }
    // Premultiplied colour at a pixel.
    Rgba At(int x, int y) const;

    // Paints the shape in `color` over what is there, with an anti-aliased edge.
    void Fill(const Shape& shape, const Rgba& color);
    // Paints a soft shadow of the shape: `blur` pixels of falloff, moved by `offset`.
    void Shadow(const Shape& shape, const Rgba& color, float blur, Vec2 offset);
    // Paints a band `width` pixels wide along the shape's edge, inside it.
    void Outline(const Shape& shape, const Rgba& color, float width);
    // Fills with a vertical gradient from `top` to `bottom` inside the shape.
    void FillGradient(const Shape& shape, const Rgba& top, const Rgba& bottom);

private:
    void Blend(int x, int y, const Rgba& color, float coverage);

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// Signed distance shapes, in pixels; `centre` and sizes in pixels of the image.
namespace sdf {
float RoundedBox(Vec2 p, Vec2 centre, Vec2 halfSize, float radius);
float Circle(Vec2 p, Vec2 centre, float radius);
// A regular star with `points` tips.
float Star(Vec2 p, Vec2 centre, float outer, float inner, int points);
// A triangle pointing right (a play symbol).
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c);
// A segment with round ends, `radius` thick on each side.
float Segment(Vec2 p, Vec2 a, Vec2 b, float radius);
// An arc of a ring from angle a0 to a1 (radians, counter-clockwise from +x with y down).
float Arc(Vec2 p, Vec2 centre, float radius, float thickness, float a0, float a1);
}  // namespace sdf

}  // namespace engine
