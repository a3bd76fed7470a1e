/*
 * Picks one corner of a box by mapping the Corner value and the zUp flag to the matching named
 * function.
 */
#include "game/utilities/bounds_extension_methods.h"

#include <fmt/format.h>

#include <stdexcept>

namespace game {

engine::Vec3 BoundsExtensionMethods::FromCorner(const engine::Bounds& bounds, Corner corner,
                                                bool zUp) {
    switch (corner) {
        case Corner::TopLeft:
            return zUp ? UpTopLeft(bounds) : DownTopLeft(bounds);
        case Corner::TopRight:
            return zUp ? UpTopRight(bounds) : DownTopRight(bounds);
        case Corner::BottomLeft:
            return zUp ? UpBottomLeft(bounds) : DownBottomLeft(bounds);
        case Corner::BottomRight:
            return zUp ? UpBottomRight(bounds) : DownBottomRight(bounds);
    }
    // Reached only when a number outside 0 to 3 was cast to Corner, since each enumerator returns
    // above; the message reports that number.
    throw std::out_of_range(fmt::format(
        "BoundsExtensionMethods::FromCorner: argument 'corner' is out of range (value {})",
        static_cast<int>(corner)));
}

}  // namespace game
