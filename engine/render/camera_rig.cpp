/*
 * Works out where an orthographic camera must stand, and how much it must show, to fit four
 * markers on the screen, then moves the camera there. ComputeFraming only calculates; Apply writes
 * the result to the camera's transform and size. Snap applies it in full, while the frame update
 * applies a share that depends on the damping.
 */
#include "engine/render/camera_rig.h"

#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "engine/render/camera.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

bool CameraRig::ComputeFraming(const Camera& camera, Framing& out) const {
    const std::array<GameObject*, 4> markers{bottomLeft.Get(), topLeft.Get(), bottomRight.Get(),
                                             topRight.Get()};
    std::array<Vec3, 4> points;
    Vec3 centre(0.0f);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        if (markers[i] == nullptr) return false;
        points[i] = markers[i]->GetTransform().Position();
        centre += points[i] * 0.25f;
    }

    const Quat rotation = AngleAxis(pitchDegrees, vec3::Right);
    const Vec3 right = rotation * vec3::Right;
    const Vec3 up = rotation * vec3::Up;
    const Vec3 forward = rotation * vec3::Forward;

    // Extent of the markers across the view plane, measured from their centre.
    Vec2 lo(0.0f);
    // The offsets from the mean add up to zero, so zero lies within their extent and starting both
    // bounds there adds no width.
    Vec2 hi(0.0f);
    for (const Vec3& p : points) {
        const Vec3 d = p - centre;
        const Vec2 q(glm::dot(d, right), glm::dot(d, up));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    // The mean of the corners need not be the middle of their extent, as with a trapezoid, so this
    // offset recentres the view.
    const Vec2 mid = (lo + hi) * 0.5f;
    const Vec2 half = (hi - lo) * 0.5f;

    const float usable = 1.0f - 2.0f * std::clamp(margin, 0.0f, 0.45f);
    const float aspect = camera.Aspect();
    // The larger need wins: half extents 8 by 3 at aspect 2 need max(3, 8 / 2) = 4, and a margin
    // of 0.1 leaves 0.8 usable, so the size is 5.
    float size = std::max(half.y, half.x / aspect) / usable;
    if (!(size > 1e-4f)) size = 1e-4f;  // all markers on one point: keep a valid camera

    out.rotation = rotation;
    out.position = centre + right * mid.x + up * mid.y - forward * distance;
    out.orthographicSize = size;
    return true;
}

void CameraRig::Apply(Camera& camera, const Framing& framing, float blend) {
    Transform& t = camera.GetTransform();
    // A full blend assigns the values directly, so no interpolation rounding remains.
    if (blend >= 1.0f) {
        t.SetPosition(framing.position);
        t.SetRotation(framing.rotation);
        camera.orthographicSize = framing.orthographicSize;
        return;
    }
    t.SetPosition(glm::mix(t.Position(), framing.position, blend));
    t.SetRotation(glm::slerp(t.Rotation(), framing.rotation, blend));
    camera.orthographicSize = Lerp(camera.orthographicSize, framing.orthographicSize, blend);
}

void CameraRig::Snap() {
    Camera* camera = GetComponent<Camera>();
    Framing framing;
    if (camera == nullptr || !ComputeFraming(*camera, framing)) return;
    Apply(*camera, framing, 1.0f);
}

void CameraRig::OnUpdate() {
    Camera* camera = GetComponent<Camera>();
    Framing framing;
    if (camera == nullptr || !ComputeFraming(*camera, framing)) return;
    const float dt = Time().deltaTime;
    // The exponential makes easing independent of the frame rate: two steps of dt / 2 cover as
    // much as one of dt. With dt equal to damping, about 63% of the remaining way is covered.
    const float blend = damping > 0.0f ? 1.0f - std::exp(-dt / damping) : 1.0f;
    Apply(*camera, framing, blend);
}

}  // namespace engine
