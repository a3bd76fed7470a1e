/*
 * Both queries use the finger's current position; a finger with no input system is over no widget.
 */
#include "engine/input/finger.h"

#include "engine/input/input_system.h"
#include "engine/render/camera.h"

namespace engine {

bool Finger::IsOverWidget() const {
    return system_ != nullptr && system_->IsOverWidget(position_);
}

Ray Finger::GetRay(const Camera& camera) const {
    return camera.ScreenPointToRay(position_);
}

}  // namespace engine
