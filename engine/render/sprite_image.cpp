/*
 * Draws smooth-edged shapes into an image of four bytes a pixel, colour premultiplied by alpha,
 * row 0 at the top. Each drawing method asks a shape for the signed distance from a pixel's centre
 * to its edge, negative inside, and turns it into coverage, which Blend lays over what is already
 * there. Later calls therefore cover earlier ones. The sdf functions supply the distances in
 * pixels.
 */
#include "engine/render/sprite_image.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Negative sizes become 0 and give an empty image; otherwise every pixel starts transparent.
SpriteImage::SpriteImage(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

// Nothing checks the range, so x and y must lie inside the image. The colour comes back
// premultiplied: half-transparent white reads about 0.5 in all four channels.
Rgba SpriteImage::At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f,
            pixels_[i + 3] / 255.0f};
}

void SpriteImage::Blend(int x, int y, const Rgba& color, float coverage) {
    const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x)) *
                          4;
    // Premultiplied colour lets one formula serve colour and alpha: half-transparent white over
    // opaque black gives 0.5 + 0 × 0.5 = 0.5 in colour and 0.5 + 1 × 0.5 = 1 in alpha.
    const float src[4] = {color.r * a, color.g * a, color.b * a, a};
    for (int c = 0; c < 4; ++c) {
        const float dst = pixels_[i + static_cast<std::size_t>(c)] / 255.0f;
        const float out = src[c] + dst * (1.0f - a);
        pixels_[i + static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>(std::lround(std::clamp(out, 0.0f, 1.0f) * 255.0f));
    }
}

void SpriteImage::Fill(const Shape& shape, const Rgba& color) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const float d = shape(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            // Coverage falls across one pixel: full at 0.5 inside, half on the edge, none at 0.5
            // outside.
            Blend(x, y, color, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void SpriteImage::Shadow(const Shape& shape, const Rgba& color, float blur, Vec2 offset) {
    const float b = std::max(blur, 1.0f);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const float d =
                shape(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - offset);
            // The ramp is `b` pixels wide, centred on the edge, then eased at both ends. With blur
            // 8, a pixel 2 outside gets t = 0.25 and coverage 0.0625 × 2.5, about 0.16.
            const float t = std::clamp(0.5f - d / b, 0.0f, 1.0f);
            Blend(x, y, color, t * t * (3.0f - 2.0f * t));
        }
}

void SpriteImage::Outline(const Shape& shape, const Rgba& color, float width) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const float d = shape(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            const float inside = std::clamp(0.5f - d, 0.0f, 1.0f);
            // Cuts away what lies deeper than `width`, so the line stays within the shape. With
            // width 3, d = -1 is fully covered, d = -3 half and d = -4 not at all.
            const float band = std::clamp(0.5f + (d + width), 0.0f, 1.0f);
            Blend(x, y, color, std::min(inside, band));
        }
}

void SpriteImage::FillGradient(const Shape& shape, const Rgba& top, const Rgba& bottom) {
    for (int y = 0; y < height_; ++y) {
        // The gradient spans the image's height, not the shape's. A single row takes the top
        // colour, which avoids 0 / 0.
        const Rgba c =
            Lerp(top, bottom,
                 height_ > 1 ? static_cast<float>(y) / static_cast<float>(height_ - 1) : 0.0f);
        for (int x = 0; x < width_; ++x) {
            const float d = shape(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            Blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
    }
}

namespace sdf {
float RoundedBox(Vec2 p, Vec2 centre, Vec2 halfSize, float radius) {
    // Folded into one quadrant and measured from the corner circle's centre. With half size 29 and
    // radius 16, the box's middle has q = -13 and the distance is -13 - 16 = -29.
    const Vec2 q = glm::abs(p - centre) - halfSize + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Circle(Vec2 p, Vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

float Segment(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 pa = p - a;
    const Vec2 ba = b - a;
    // How far along from a to b the nearest point lies, clamped so that the ends are round. The
    // floor on the divisor turns a == b into a circle.
    const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Distance to the edges, negative inside (either winding).
    const Vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    const Vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    // The three corners must differ, because an edge of no length would divide by zero.
    const Vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
    const Vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
    const Vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
    // Evens out the winding, so that the y parts below are all positive only when p is inside.
    // Their x parts are squared distances, of which the smallest wins.
    const float s = e0.x * e2.y - e0.y * e2.x > 0.0f ? 1.0f : -1.0f;
    const Vec2 d = glm::min(glm::min(Vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                     Vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                            Vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * (d.y < 0.0f ? -1.0f : 1.0f);
}

float Star(Vec2 p, Vec2 centre, float outer, float inner, int points) {
    // The star as a polygon: the distance to its outline, signed by a point-in-polygon test.
    const int n = std::max(points, 2) * 2;
    float best = 1e9f;
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        auto vertex = [&](int k) {
            // Corners alternate between outer and inner. Five points give 10 corners, 36 degrees
            // apart, the first straight up since y grows downwards.
            const float a = -kPi * 0.5f + kPi * static_cast<float>(k) / static_cast<float>(n / 2);
            const float r = (k % 2 == 0) ? outer : inner;
            return centre + Vec2(std::cos(a), std::sin(a)) * r;
        };
        const Vec2 a = vertex(i);
        const Vec2 b = vertex((i + 1) % n);
        best = std::min(best, Segment(p, a, b, 0.0f));
        // Each edge crossed by a ray from p towards +x flips the answer. The first test also rules
        // out level edges, so the division is never by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside ? -best : best;
}

float Arc(Vec2 p, Vec2 centre, float radius, float thickness, float a0, float a1) {
    const Vec2 d = p - centre;
    // atan2 answers from -pi to pi and the loop only raises the angle, so a0 must be at least -pi.
    // With a0 = 3, an angle of -3 becomes about 3.28.
    float a = std::atan2(d.y, d.x);
    while (a < a0) a += 2.0f * kPi;
    if (a <= a1) return std::abs(glm::length(d) - radius) - thickness;
    // Outside the sweep the nearer end point decides, which rounds the ends. `thickness` is half
    // the stroke's width.
    const Vec2 e0 = centre + Vec2(std::cos(a0), std::sin(a0)) * radius;
    const Vec2 e1 = centre + Vec2(std::cos(a1), std::sin(a1)) * radius;
    return std::min(glm::length(p - e0), glm::length(p - e1)) - thickness;
}
}  // namespace sdf

}  // namespace engine
