/*
 * Defines the label's destructor out of line; the label is plain data.
 */
#include "engine/ui/text_label.h"

namespace engine {

TextLabel::~TextLabel() = default;

}  // namespace engine
