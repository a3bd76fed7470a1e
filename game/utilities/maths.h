/*
 * Changes chosen components of a vector and carries the others over untouched. The plain forms
 * take the vector by value and build the result from that copy. The Assign forms run the matching
 * plain form and store its result through the reference, so a change to a plain form reaches its
 * Assign form as well. No state is kept between calls.
 */
#pragma once

#include "engine/math/math.h"

#include <cmath>
#include <utility>

namespace game {

// Vector arithmetic by component. Every function returns a new vector, except the Assign forms,
// which change the vector passed in and return its new value.
struct Maths {
    // Deleted because the struct only groups static functions and is never meant to have an
    // instance.
    Maths() = delete;

    // 2 × value01 − 1 for a value in [0, 1]; anything else is logged and gives 0.
    static float ZeroOneRangeToMinusOneOneRange(float value01);

    static engine::Vec2 ToVector2(float f) { return {f, f}; }
    static engine::Vec3 ToVector3(float f) { return {f, f, f}; }

    // The single-component forms are the base for the overloads and Assign forms below:
    // ReplaceX({1, 2, 3}, 9) gives {9, 2, 3}.
    static engine::Vec3 ReplaceX(engine::Vec3 vec, float x) { return {x, vec.y, vec.z}; }
    static engine::Vec3 ReplaceY(engine::Vec3 vec, float y) { return {vec.x, y, vec.z}; }
    static engine::Vec3 ReplaceZ(engine::Vec3 vec, float z) { return {vec.x, vec.y, z}; }
    // Takes just the matching component of the other vector: ReplaceX({1, 2, 3}, {7, 8, 9}) gives
    // {7, 2, 3}.
    static engine::Vec3 ReplaceX(engine::Vec3 vec, const engine::Vec3& other) {
        return ReplaceX(vec, other.x);
    }
    static engine::Vec3 ReplaceY(engine::Vec3 vec, const engine::Vec3& other) {
        return ReplaceY(vec, other.y);
    }
    static engine::Vec3 ReplaceZ(engine::Vec3 vec, const engine::Vec3& other) {
        return ReplaceZ(vec, other.z);
    }
    // The two values follow the order of the letters in the name, so the second argument of
    // ReplaceXZ is z, not y.
    static engine::Vec3 ReplaceXY(engine::Vec3 vec, float x, float y) { return {x, y, vec.z}; }
    static engine::Vec3 ReplaceXZ(engine::Vec3 vec, float x, float z) { return {x, vec.y, z}; }
    static engine::Vec3 ReplaceYZ(engine::Vec3 vec, float y, float z) { return {vec.x, y, z}; }
    // One value for both components: ReplaceXY({1, 2, 3}, 0) gives {0, 0, 3}.
    static engine::Vec3 ReplaceXY(engine::Vec3 vec, float f) { return ReplaceXY(vec, f, f); }
    static engine::Vec3 ReplaceXZ(engine::Vec3 vec, float f) { return ReplaceXZ(vec, f, f); }
    static engine::Vec3 ReplaceYZ(engine::Vec3 vec, float f) { return ReplaceYZ(vec, f, f); }

    // The result is a copy of the updated vector, so chaining another Assign call on it would not
    // reach the caller's vector.
    static engine::Vec3 AssignReplaceX(engine::Vec3& vec, float x) {
        return vec = ReplaceX(vec, x);
    }
    static engine::Vec3 AssignReplaceY(engine::Vec3& vec, float y) {
        return vec = ReplaceY(vec, y);
    }
    static engine::Vec3 AssignReplaceZ(engine::Vec3& vec, float z) {
        return vec = ReplaceZ(vec, z);
    }

    static engine::Vec3 Offset(engine::Vec3 vec, const engine::Vec3& offset) {
        return vec + offset;
    }
    // Adds to one component; a negative amount moves the other way: OffsetX({1, 2, 3}, -4) gives
    // {-3, 2, 3}.
    static engine::Vec3 OffsetX(engine::Vec3 vec, float x) { return {vec.x + x, vec.y, vec.z}; }
    static engine::Vec3 OffsetY(engine::Vec3 vec, float y) { return {vec.x, vec.y + y, vec.z}; }
    static engine::Vec3 OffsetZ(engine::Vec3 vec, float z) { return {vec.x, vec.y, vec.z + z}; }
    static engine::Vec3 AssignOffsetX(engine::Vec3& vec, float x) { return vec = OffsetX(vec, x); }
    static engine::Vec3 AssignOffsetY(engine::Vec3& vec, float y) { return vec = OffsetY(vec, y); }
    static engine::Vec3 AssignOffsetZ(engine::Vec3& vec, float z) { return vec = OffsetZ(vec, z); }

    static engine::Vec3 Scale(engine::Vec3 vec, float f) { return vec * f; }
    // Multiplies one component, where Scale multiplies the whole vector: ScaleX({1, 2, 3}, 2)
    // gives {2, 2, 3}.
    static engine::Vec3 ScaleX(engine::Vec3 vec, float f) { return {vec.x * f, vec.y, vec.z}; }
    static engine::Vec3 ScaleY(engine::Vec3 vec, float f) { return {vec.x, vec.y * f, vec.z}; }
    static engine::Vec3 ScaleZ(engine::Vec3 vec, float f) { return {vec.x, vec.y, vec.z * f}; }
    static engine::Vec3 AssignScaleX(engine::Vec3& vec, float f) { return vec = ScaleX(vec, f); }
    static engine::Vec3 AssignScaleY(engine::Vec3& vec, float f) { return vec = ScaleY(vec, f); }
    static engine::Vec3 AssignScaleZ(engine::Vec3& vec, float f) { return vec = ScaleZ(vec, f); }

    // Drops the sign of one component and keeps the signs of the others: AbsoluteX({-1, -2, 3})
    // gives {1, -2, 3}.
    static engine::Vec3 AbsoluteX(engine::Vec3 vec) { return {std::fabs(vec.x), vec.y, vec.z}; }
    static engine::Vec3 AbsoluteY(engine::Vec3 vec) { return {vec.x, std::fabs(vec.y), vec.z}; }
    static engine::Vec3 AbsoluteZ(engine::Vec3 vec) { return {vec.x, vec.y, std::fabs(vec.z)}; }

    // Flips one sign, so applying it twice restores the vector.
    static engine::Vec3 InvertX(engine::Vec3 vec) { return {-vec.x, vec.y, vec.z}; }
    static engine::Vec3 InvertY(engine::Vec3 vec) { return {vec.x, -vec.y, vec.z}; }
    static engine::Vec3 InvertZ(engine::Vec3 vec) { return {vec.x, vec.y, -vec.z}; }
    static engine::Vec3 AssignInvertX(engine::Vec3& vec) { return vec = InvertX(vec); }
    static engine::Vec3 AssignInvertY(engine::Vec3& vec) { return vec = InvertY(vec); }
    static engine::Vec3 AssignInvertZ(engine::Vec3& vec) { return vec = InvertZ(vec); }

    // Each swap undoes itself. For {1, 2, 3}, SwapXY gives {2, 1, 3}, SwapYZ gives {1, 3, 2} and
    // SwapZX gives {3, 2, 1}.
    static engine::Vec3 SwapXY(engine::Vec3 vec) { return {vec.y, vec.x, vec.z}; }
    static engine::Vec3 SwapYZ(engine::Vec3 vec) { return {vec.x, vec.z, vec.y}; }
    static engine::Vec3 SwapZX(engine::Vec3 vec) { return {vec.z, vec.y, vec.x}; }
    // The swap reads from a by-value copy, so storing into vec cannot overwrite a component before
    // it is read.
    static engine::Vec3 AssignSwapXY(engine::Vec3& vec) { return vec = SwapXY(vec); }
    static engine::Vec3 AssignSwapYZ(engine::Vec3& vec) { return vec = SwapYZ(vec); }
    static engine::Vec3 AssignSwapZX(engine::Vec3& vec) { return vec = SwapZX(vec); }
};

}  // namespace game
