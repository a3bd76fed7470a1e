#include "engine/ui/canvas_group.h"

namespace engine {

CanvasGroup::~CanvasGroup() = default;

}  // namespace engine
