#pragma once

// Shared by the fuzz targets: a quiet log and a scratch folder of this process.

#include "engine/log/log.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

// Log lines are the expected answer to bad input; printing them would only slow the run.
inline void SilenceLog() {
    engine::log::SetSink([](engine::log::Level, std::string_view) {});
}

// A folder of this process: under $BELT_FUZZ_SCRATCH when set (scripts/fuzz.sh sets it and
// removes it afterwards), else under /dev/shm or the temporary folder; made on first use.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (const char* given = std::getenv("BELT_FUZZ_SCRATCH"); given != nullptr && *given) {
            base = given;
        } else if (!std::filesystem::is_directory(base, ec)) {
            base = std::filesystem::temp_directory_path();
        }
        std::filesystem::path made = base / ("belt-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return dir;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
