#pragma once

#include "game/content/table_reader.h"
#include "game/ui/tutorial_overlay.h"

#include <memory>

namespace game::content {

// Reads one tutorials/*.toml file (docs/assets.md, "Tutorial overlay"). Records every problem in
// `reader`; null when there was any, and then no level shows that overlay.
std::unique_ptr<TutorialOverlay> ReadTutorialOverlay(TableReader& reader);

}  // namespace game::content
