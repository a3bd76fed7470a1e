#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace test {

// A private asset folder for one test, removed afterwards; starts as a copy of a fixture tree
// so that a test only writes the file it breaks.
class TempAssets {
public:
    explicit TempAssets(const std::filesystem::path& copyFrom = {}) {
        std::random_device device;
        dir_ = std::filesystem::temp_directory_path() /
               ("belt_assets_" + std::to_string(device()) + "_" + std::to_string(device()));
        std::filesystem::create_directories(dir_);
        if (!copyFrom.empty())
            std::filesystem::copy(copyFrom, dir_, std::filesystem::copy_options::recursive);
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    std::string Path(const std::string& relative) const { return (dir_ / relative).string(); }

    void Write(const std::string& relative, const std::string& text) const {
        const auto path = dir_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void Remove(const std::string& relative) const { std::filesystem::remove(dir_ / relative); }

private:
    std::filesystem::path dir_;
};

inline std::filesystem::path GoodTree() {
    return std::filesystem::path(BELT_TEST_DATA_DIR) / "content" / "good";
}

}  // namespace test
