#include "engine/ui/image.h"

namespace engine {

Image::~Image() = default;

}  // namespace engine
