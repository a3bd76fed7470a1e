#pragma once

#include "engine/core/component.h"
#include "engine/render/gradient.h"

#include <vector>

namespace engine {

class RenderWorld;

// A line through world points, coloured along its length by a gradient.
class LineRenderer : public Component {
public:
    ~LineRenderer() override;

    int PositionCount() const { return static_cast<int>(points_.size()); }
    // Growing keeps the existing points; new ones start at the origin.
    void SetPositionCount(int count) { points_.resize(count > 0 ? static_cast<std::size_t>(count) : 0); }
    // Room for `count` points, so that growing the line up to them takes no memory.
    void ReservePositions(std::size_t count) { points_.reserve(count); }
    Vec3 GetPosition(int index) const { return points_.at(static_cast<std::size_t>(index)); }
    void SetPosition(int index, const Vec3& p) { points_.at(static_cast<std::size_t>(index)) = p; }
    const std::vector<Vec3>& Points() const { return points_; }

    const Gradient& ColorGradient() const { return gradient_; }
    void SetColorGradient(const Gradient& g) { gradient_ = g; }
    float WidthMultiplier() const { return widthMultiplier_; }
    void SetWidthMultiplier(float w) { widthMultiplier_ = w; }
    float width = 0.1f;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class RenderWorld;
    RenderWorld* world_ = nullptr;
    std::vector<Vec3> points_;
    Gradient gradient_;
    float widthMultiplier_ = 1.0f;
};

}  // namespace engine
