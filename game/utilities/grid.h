#pragma once

#include "engine/math/math.h"

namespace game {

// Grid cells of 1 unit. Front positions lie in the x-y plane (z = 0), Top positions in the x-z
// plane (y = 0).
struct Grid {
    Grid() = delete;

    static engine::Vec3 ToWorldPositionFront(engine::Vec2i p, float offset) {
        return {static_cast<float>(p.x) + offset, static_cast<float>(p.y) + offset, 0.0f};
    }
    static engine::Vec3 ToWorldPositionFrontCenter(engine::Vec2i p) {
        return ToWorldPositionFront(p, 0.5f);
    }
    static engine::Vec3 ToWorldPositionTop(engine::Vec2i p, float offset) {
        return {static_cast<float>(p.x) + offset, 0.0f, static_cast<float>(p.y) + offset};
    }
    static engine::Vec3 ToWorldPositionTopCenter(engine::Vec2i p) {
        return ToWorldPositionTop(p, 0.5f);
    }
    // The cell holding the point: floors of the coordinates. Coordinates beyond the int range
    // give the nearest int, NaN gives 0.
    static engine::Vec2i ToGridPositionFront(const engine::Vec3& w);
    static engine::Vec2i ToGridPositionTop(const engine::Vec3& w);
};

}  // namespace game
