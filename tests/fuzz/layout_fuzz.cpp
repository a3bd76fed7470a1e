// The layout text reader on arbitrary bytes: a LayoutError is the only answer allowed to bad text.

#include "game/flow/level_grid.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const game::LevelGrid grid = game::ReadLayout(text, "layouts/fuzz.txt");
        // Every cell inside the reported size must be reachable.
        std::size_t chars = 0;
        for (int y = 0; y < grid.Height(); ++y)
            for (int x = 0; x < grid.Width(); ++x)
                if (const auto& cell = grid.At(x, y)) chars += cell->size();
        if (chars > size) __builtin_trap();
    } catch (const game::LayoutError&) {
    }
    return 0;
}
