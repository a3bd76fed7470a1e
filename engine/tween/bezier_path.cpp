/*
 * Samples a chain of cubic curves whose very first point is not stored: callers pass it as start
 * to Evaluate, Derivative and the arc methods. AddSegment fills the fixed array in order, and each
 * later segment begins at the end of the one before it. ArcLength integrates the speed given by
 * Derivative, and ParameterAtArc inverts ArcLength, which lets a caller move along the curve by
 * distance instead of by t.
 */
#include "engine/tween/bezier_path.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

BezierPath::BezierPath(std::initializer_list<Vec3> points) {
    if (points.size() % 3 != 0)
        throw std::invalid_argument(fmt::format(
            "BezierPath: {} points given; a path takes its points in threes (control 1, "
            "control 2, end)",
            points.size()));
    const Vec3* p = points.begin();
    for (std::size_t i = 0; i < points.size(); i += 3) AddSegment(p[i], p[i + 1], p[i + 2]);
}

BezierPath& BezierPath::AddSegment(const Vec3& control1, const Vec3& control2, const Vec3& end) {
    if (count_ >= kMaxSegments)
        throw std::length_error(
            fmt::format("BezierPath: more than {} segments", static_cast<int>(kMaxSegments)));
    segments_[static_cast<std::size_t>(count_++)] = Segment{control1, control2, end};
    return *this;
}

Vec3 BezierPath::Evaluate(const Vec3& start, int index, float t) const {
    // index must lie in 0..SegmentCount() − 1; only an empty path accepts any index.
    if (count_ == 0) return start;
    const Vec3& p0 = index == 0 ? start : segments_[static_cast<std::size_t>(index - 1)].end;
    const Segment& s = segments_[static_cast<std::size_t>(index)];
    return Cubic(p0, s.control1, s.control2, s.end, t);
}

Vec3 BezierPath::Derivative(const Vec3& start, int index, float t) const {
    if (count_ == 0) return Vec3(0.0f);
    const Vec3& p0 = index == 0 ? start : segments_[static_cast<std::size_t>(index - 1)].end;
    const Segment& s = segments_[static_cast<std::size_t>(index)];
    const float u = 1.0f - t;
    return (3.0f * u * u) * (s.control1 - p0) + (6.0f * u * t) * (s.control2 - s.control1) +
           (3.0f * t * t) * (s.end - s.control2);
}

float BezierPath::ArcLength(const Vec3& start, int index, float t0, float t1) const {
    static constexpr float kNodes[5] = {-0.9061798459f, -0.5384693101f, 0.0f, 0.5384693101f,
                                        0.9061798459f};
    static constexpr float kWeights[5] = {0.2369268851f, 0.4786286705f, 0.5688888889f,
                                          0.4786286705f, 0.2369268851f};
    // The nodes lie in [−1, 1], and half and mid map them to [t0, t1]. For t0 = 0.2 and t1 = 0.4
    // they are 0.1 and 0.3, so the middle node samples the speed at t = 0.3.
    const float half = 0.5f * (t1 - t0);
    const float mid = 0.5f * (t1 + t0);
    float sum = 0.0f;
    for (int k = 0; k < 5; ++k)
        sum += kWeights[k] * glm::length(Derivative(start, index, mid + half * kNodes[k]));
    return sum * half;
}

float BezierPath::ParameterAtArc(const Vec3& start, int index, float t0, float t1,
                                 float arc) const {
    const float total = ArcLength(start, index, t0, t1);
    // Written as a negation so that a NaN length leaves here too, as does a span of no length.
    if (!(total > 0.0f)) return t1;
    float lo = t0, hi = t1;
    // The first guess takes the speed as constant: an arc of 3 out of 12 over [0, 0.2] starts at t
    // = 0.05.
    float t = t0 + (t1 - t0) * std::clamp(arc / total, 0.0f, 1.0f);
    for (int i = 0; i < 6; ++i) {
        const float f = ArcLength(start, index, t0, t) - arc;
        if (std::fabs(f) <= 1e-6f * total) break;
        if (f > 0.0f)
            hi = t;
        else
            lo = t;
        // Speed is the slope of the arc length in t, so f / speed is the Newton step; near zero it
        // would leap away, and the bracket is halved instead.
        const float speed = glm::length(Derivative(start, index, t));
        float next = speed > 1e-12f ? t - f / speed : 0.5f * (lo + hi);
        if (!(next > lo && next < hi)) next = 0.5f * (lo + hi);  // keep Newton inside the bracket
        t = next;
    }
    return t;
}

}  // namespace engine
