#pragma once

#include "engine/math/math.h"
#include "game/utilities/corner.h"

namespace game {

// Corners of an axis-aligned box. Up and Down pick the y of max and min, Top and Bottom the z of
// max and min, Left and Right the x of min and max.
struct BoundsExtensionMethods {
    BoundsExtensionMethods() = delete;

    static engine::Vec3 UpTopLeft(const engine::Bounds& b) { return {b.min.x, b.max.y, b.max.z}; }
    static engine::Vec3 UpTopRight(const engine::Bounds& b) { return {b.max.x, b.max.y, b.max.z}; }
    static engine::Vec3 UpBottomLeft(const engine::Bounds& b) {
        return {b.min.x, b.max.y, b.min.z};
    }
    static engine::Vec3 UpBottomRight(const engine::Bounds& b) {
        return {b.max.x, b.max.y, b.min.z};
    }
    static engine::Vec3 DownTopLeft(const engine::Bounds& b) { return {b.min.x, b.min.y, b.max.z}; }
    static engine::Vec3 DownTopRight(const engine::Bounds& b) {
        return {b.max.x, b.min.y, b.max.z};
    }
    static engine::Vec3 DownBottomLeft(const engine::Bounds& b) {
        return {b.min.x, b.min.y, b.min.z};
    }
    static engine::Vec3 DownBottomRight(const engine::Bounds& b) {
        return {b.max.x, b.min.y, b.min.z};
    }

    // The Up corner of that name with zUp, else the Down one. Throws std::out_of_range naming
    // the argument `corner` for a value that is not a Corner.
    static engine::Vec3 FromCorner(const engine::Bounds& bounds, Corner corner, bool zUp);
};

}  // namespace game
