/*
 * Checks the conversion between asset paths and absolute paths, where the data path replaces the
 * leading Assets folder. The data path is shared state of FileManagement, so the fixture swaps in
 * a fixed one for a test and puts the old one back.
 */
#include "game/utilities/file_management.h"

#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

using engine::log::Level;

class FileManagementTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = FileManagement::DataPath();
        // The trailing slash is there to be stripped: DataPath gives the path back without it.
        FileManagement::SetDataPath("/opt/belt/data/");
    }
    void TearDown() override { FileManagement::SetDataPath(saved_); }

private:
    std::string saved_;
};

TEST_F(FileManagementTest, AbsolutePathDropsEveryAssets) {
    EXPECT_EQ(FileManagement::DataPath(), "/opt/belt/data");
    // Both occurrences of the word go: what remains is /My/level.txt, which is appended to the
    // data path.
    EXPECT_EQ(FileManagement::ToAbsolutePath("Assets/MyAssets/level.txt"),
              "/opt/belt/data/My/level.txt");
    EXPECT_EQ(FileManagement::ToAbsolutePath("Assets/Levels/l1.toml"),
              "/opt/belt/data/Levels/l1.toml");
}

TEST_F(FileManagementTest, RelativePathStartsAtTheFirstAssets) {
    EXPECT_EQ(FileManagement::ToRelativePath("/home/user/project/Assets/Levels"), "Assets/Levels");
    EXPECT_EQ(FileManagement::ToRelativePath("/a/Assets/b/Assets/c"), "Assets/b/Assets/c");
}

TEST_F(FileManagementTest, PathsOutsideTheAssetRootAreErrors) {
    engine::log::Capture capture;
    EXPECT_EQ(FileManagement::ToAbsolutePath("Levels/level.txt"), "");
    EXPECT_EQ(FileManagement::ToAbsolutePath("/home/user/Assets/level.txt"), "");
    EXPECT_EQ(FileManagement::ToRelativePath("/home/user/project/levels"), "");
    // Two failures come from ToAbsolutePath and one from ToRelativePath; having the folder further
    // along the path is not enough for the former.
    ASSERT_EQ(capture.CountLevel(Level::Error), 3);
    EXPECT_EQ(capture.CountContaining(Level::Error, "must start with \"Assets\""), 2);
    EXPECT_EQ(capture.CountContaining(Level::Error, "'/home/user/project/levels'"), 1);
    EXPECT_EQ(capture.CountContaining(Level::Error, "does not contain \"Assets\""), 1);
}

TEST(FileManagement, DefaultDataPathIsAnAbsoluteAssetsFolder) {
    const std::string& path = FileManagement::DataPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_TRUE(path.ends_with("assets")) << path;
}

}  // namespace
}  // namespace game
