#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

// An orthographic camera. It looks along its object's forward axis (+z of its rotation) with its
// object's up axis (+y) pointing up on the screen and its right axis (+x) pointing right, so a
// camera turned 90 degrees about x looks straight down with world +z up and world +x right.
//
// Screen points are pixels of the scene's Screen (origin bottom-left, y up); their z is the
// distance from the camera along its forward axis. Viewport points are the same with x and y in
// 0..1. The aspect ratio always follows the scene's screen.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;  // half the visible height, in world units
    float nearClip = 0.3f;
    float farClip = 1000.0f;

    float Aspect() const;
    Vec2 ScreenSize() const;
    // Half the visible width and height in world units.
    Vec2 HalfExtents() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    // The ray through a screen point: it starts on the near plane and runs along the camera's
    // forward axis (all rays of an orthographic camera are parallel).
    Ray ScreenPointToRay(const Vec2& screen) const;

    // The camera and the screen as WorldToScreenPoint reads them, taken once to map many points
    // the same way while neither changes.
    struct ScreenMapping {
        Quat toCamera;
        Vec3 position;
        Vec2 half;
        Vec2 screen;
        Vec3 operator()(const Vec3& world) const;
    };
    ScreenMapping Mapping() const;

    // Maps world points to normalised device coordinates: x and y in -1..1 across the screen
    // (right and up), z from -1 on the near plane to +1 on the far plane. For a drawing backend.
    Mat4 ViewProjectionMatrix() const;

private:
    // World point to camera axes: x right, y up, z forward, relative to the camera's position.
    Vec3 ToCameraSpace(const Vec3& world) const;
    Vec3 FromCameraSpace(const Vec3& local) const;
};

}  // namespace engine
