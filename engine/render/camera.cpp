/*
 * Converts points between world, camera, viewport and screen space for an orthographic view, and
 * builds the matching matrix for drawing. A world point is first expressed in the camera's axes,
 * then as a fraction of the visible area, then in pixels; the opposite functions undo these steps
 * in reverse order. Screen size and aspect are read from the scene's Screen when asked for, so
 * only a ScreenMapping held by a caller can go out of date.
 */
#include "engine/render/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/screen.h"

namespace engine {

float Camera::Aspect() const {
    return Screen::Of(GetScene()).Aspect();
}

Vec2 Camera::ScreenSize() const {
    return Screen::Of(GetScene()).Size();
}

Vec2 Camera::HalfExtents() const {
    return {orthographicSize * Aspect(), orthographicSize};
}

Vec3 Camera::ToCameraSpace(const Vec3& world) const {
    // The camera's scale never distorts the view, so only position and rotation count.
    const Transform& t = GetTransform();
    return glm::inverse(t.Rotation()) * (world - t.Position());
}

Vec3 Camera::FromCameraSpace(const Vec3& local) const {
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

namespace {
// The view's centre lands on 0.5 and its edges on 0 and 1: with half.x = 8, c.x = 4 gives 0.5 +
// 0.5 * 4 / 8 = 0.75. Depth passes through in world units.
Vec3 ViewportOf(const Vec3& c, const Vec2& half) {
    return {0.5f + 0.5f * c.x / half.x, 0.5f + 0.5f * c.y / half.y, c.z};
}
}  // namespace

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    return ViewportOf(ToCameraSpace(world), HalfExtents());
}

Camera::ScreenMapping Camera::Mapping() const {
    const Transform& t = GetTransform();
    return {glm::inverse(t.Rotation()), t.Position(), HalfExtents(), ScreenSize()};
}

Vec3 Camera::ScreenMapping::operator()(const Vec3& world) const {
    const Vec3 v = ViewportOf(toCamera * (world - position), half);
    return {v.x * screen.x, v.y * screen.y, v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    const Vec2 half = HalfExtents();
    return FromCameraSpace(
        {(viewport.x - 0.5f) * 2.0f * half.x, (viewport.y - 0.5f) * 2.0f * half.y, viewport.z});
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return Mapping()(world);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Vec2 size = ScreenSize();
    return ViewportToWorldPoint({screen.x / size.x, screen.y / size.y, screen.z});
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    Ray ray;
    // The near clip distance serves as the point's z, which puts the origin on the near plane.
    ray.origin = ScreenToWorldPoint({screen.x, screen.y, nearClip});
    ray.direction = GetTransform().Forward();
    return ray;
}

Mat4 Camera::ViewProjectionMatrix() const {
    const Transform& t = GetTransform();
    // The translation applies first, then the inverse rotation, the same order as in
    // ToCameraSpace.
    const Mat4 view =
        glm::mat4_cast(glm::inverse(t.Rotation())) * glm::translate(Mat4(1.0f), -t.Position());
    const Vec2 half = HalfExtents();
    const float depth = farClip - nearClip;
    // Camera axes (x right, y up, z forward) straight to device coordinates.
    Mat4 projection(1.0f);
    projection[0][0] = 1.0f / half.x;
    projection[1][1] = 1.0f / half.y;
    projection[2][2] = 2.0f / depth;
    // Together with the scale above, z = nearClip gives (2 * near - far - near) / depth = -1, and
    // z = farClip gives +1.
    projection[3][2] = -(farClip + nearClip) / depth;
    return projection * view;
}

}  // namespace engine
