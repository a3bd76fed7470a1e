// The preferences store opening a file of arbitrary bytes, then reading and writing the keys the
// game uses. Whatever the file holds, the store must answer or log, never crash or leak.

#include "engine/prefs/prefs.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::ScratchDir() / "prefs.sqlite";
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(file.string() + suffix);
    fuzz::WriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));

    engine::Prefs::Open(file.string());
    // Mixed without overflow: stored values may be anything an int holds.
    std::uint32_t mix = 0;
    for (const char* key : {"GlobalLevelIndex", "LastLoadedLevelIndex", "brindlewick.player.rank",
                            "ProgressionData_Level01_Easy__Unlocked", ""}) {
        mix = mix * 31u + static_cast<std::uint32_t>(engine::Prefs::GetInt(key, 3));
        mix += engine::Prefs::HasKey(key) ? 1u : 0u;
    }
    const int sum = static_cast<int>(mix & 0x7fffffffu);
    engine::Prefs::SetInt("GlobalLevelIndex", sum);
    engine::Prefs::DeleteKey("LastLoadedLevelIndex");
    if (engine::Prefs::GetInt("GlobalLevelIndex") != sum) __builtin_trap();
    engine::Prefs::Flush();
    engine::Prefs::Close();
    return 0;
}
