// A whole asset folder from bytes, loaded and checked as check-levels does. The input is cut at
// NUL bytes (which no asset file may hold) into the files below, in this order; files past the
// end of the input are left out, so missing files are part of the search too.

#include "game/content/check_levels.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string_view>

namespace {

constexpr const char* kFiles[] = {
    "level_list.toml",       "levels/level_a.toml", "levels/level_b.toml",
    "maps/map_a.toml",       "layouts/map_a.txt",   "zooms/zoom_a.toml",
    "recipes/recipe_a.toml", "blocks/belts.toml",   "layouts/map_b.txt",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dir = fuzz::ScratchDir() / "assets";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const char* name : kFiles) {
        if (rest.empty()) break;
        const std::size_t cut = rest.find('\0');
        fuzz::WriteFile(dir / name, rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    std::ostringstream report;
    game::content::CheckLevels(dir, report);
    return 0;
}
