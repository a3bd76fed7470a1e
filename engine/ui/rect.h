#pragma once

#include "engine/math/math.h"

namespace engine {

// An axis-aligned rectangle: its lower-left corner and its size.
struct Rect {
    Vec2 min{0.0f};
    Vec2 size{0.0f};

    static Rect FromMinMax(const Vec2& lo, const Vec2& hi) { return {lo, hi - lo}; }
    Vec2 Max() const { return min + size; }
    Vec2 Center() const { return min + size * 0.5f; }
    float Width() const { return size.x; }
    float Height() const { return size.y; }
    // Edges included.
    bool Contains(const Vec2& p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    // The part both rectangles cover; a zero size when they do not meet.
    Rect Intersect(const Rect& o) const {
        const Vec2 lo = glm::max(min, o.min);
        const Vec2 hi = glm::min(Max(), o.Max());
        if (hi.x <= lo.x || hi.y <= lo.y) return {lo, Vec2(0.0f)};
        return FromMinMax(lo, hi);
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
