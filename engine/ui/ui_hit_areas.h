#pragma once

#include "engine/math/math.h"
#include "engine/ui/rect.h"

#include <vector>

namespace engine {

// The rectangles that catch fingers at one moment, flattened from the canvases by
// UiSystem::CollectHitAreas: answers "is this point over a widget" for many points without a
// walk of the whole widget tree per point. It is a snapshot; it does not follow later changes.
class UiHitAreas {
public:
    // Room for a screenful of widgets and masks, so that taking a snapshot every frame (as the
    // bot does) never allocates once a page with more widgets than before is up.
    UiHitAreas() {
        areas_.reserve(64);
        clips_.reserve(16);
    }
    // What UiSystem::IsOverWidget answered for the point when the snapshot was taken.
    bool Covers(Vec2 screen) const;
    bool Empty() const { return areas_.empty(); }

private:
    friend class UiSystem;

    // A widget's placement and local rectangle; `clip` is the innermost mask above it (an index
    // into clips_) or -1.
    struct Area {
        Mat4 world;
        Rect rect;
        int clip;
    };

    void Clear() {
        areas_.clear();
        clips_.clear();
    }
    bool InsideClips(int clip, Vec2 screen) const;

    std::vector<Area> areas_;  // widgets that catch fingers
    std::vector<Area> clips_;  // masks; a mask's `clip` is the mask above it
};

}  // namespace engine
