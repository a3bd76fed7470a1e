#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace engine {

class Camera;
class GameObject;

// Frames the rectangle spanned by four corner markers (world positions on the board plane) on the
// orthographic camera of its own object.
//
// Every frame update the rig turns the camera to `pitchDegrees` about world x (90 = straight down,
// world +z up on the screen and world +x to the right; smaller values tilt the view towards +z),
// places it `distance` units back along its forward axis from the markers' centre, and sets the
// orthographic size so that the markers' rectangle fits inside the screen with `margin` (a
// fraction of the screen's width and height) free on every side, centred. With `damping` 0 the
// camera snaps; otherwise it eases towards the framing with that time constant in seconds.
//
// Markers moved by a frame update that runs after the rig's are picked up in the next frame; call
// Snap to frame them at once (for example right after placing them).
class CameraRig : public Component {
public:
    Ref<GameObject> bottomLeft;
    Ref<GameObject> topLeft;
    Ref<GameObject> bottomRight;
    Ref<GameObject> topRight;

    float margin = 0.05f;
    float pitchDegrees = 90.0f;
    float distance = 20.0f;
    float damping = 0.0f;

    // Frames the markers now, without damping. Does nothing while a marker or the camera is
    // missing.
    void Snap();

protected:
    void OnUpdate() override;

private:
    struct Framing {
        Vec3 position;
        Quat rotation;
        float orthographicSize;
    };
    bool ComputeFraming(const Camera& camera, Framing& out) const;
    void Apply(Camera& camera, const Framing& framing, float blend);
};

}  // namespace engine
