#pragma once

#include "engine/math/math.h"

#include <array>
#include <initializer_list>

namespace engine {

// A path of cubic Bézier segments whose first segment starts wherever the moved value is when
// the path tween begins. Each segment is given by its two control points and its end point;
// segment i > 0 starts at the end of segment i − 1. So the points after the start come in
// threes: control 1, control 2, end.
//
// Fixed capacity, so that building a path for every jump allocates nothing.
class BezierPath {
public:
    static constexpr int kMaxSegments = 8;

    struct Segment {
        Vec3 control1{0.0f};
        Vec3 control2{0.0f};
        Vec3 end{0.0f};
    };

    BezierPath() = default;
    // Points in threes (control 1, control 2, end); throws std::invalid_argument when their
    // count is not a multiple of three or exceeds the capacity.
    BezierPath(std::initializer_list<Vec3> points);

    // Throws std::length_error beyond kMaxSegments segments.
    BezierPath& AddSegment(const Vec3& control1, const Vec3& control2, const Vec3& end);
    int SegmentCount() const { return count_; }
    bool Empty() const { return count_ == 0; }
    const Segment& GetSegment(int index) const {
        return segments_[static_cast<std::size_t>(index)];
    }
    Vec3 End(const Vec3& start) const {
        return count_ > 0 ? segments_[static_cast<std::size_t>(count_ - 1)].end : start;
    }

    // Point at parameter t (0..1) of segment `index`, the path starting at `start`.
    Vec3 Evaluate(const Vec3& start, int index, float t) const;

    // Velocity with respect to t of segment `index`, and the arc length between t0 and t1
    // (5-point Gauss–Legendre; exact to float precision for the short spans it is used on).
    Vec3 Derivative(const Vec3& start, int index, float t) const;
    float ArcLength(const Vec3& start, int index, float t0, float t1) const;
    // The parameter in [t0, t1] at which the arc from t0 reaches `arc` (Newton's method).
    float ParameterAtArc(const Vec3& start, int index, float t0, float t1, float arc) const;

    static Vec3 Cubic(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
        const float u = 1.0f - t;
        return (u * u * u) * p0 + (3.0f * u * u * t) * p1 + (3.0f * u * t * t) * p2 +
               (t * t * t) * p3;
    }

private:
    std::array<Segment, kMaxSegments> segments_{};
    int count_ = 0;
};

}  // namespace engine
