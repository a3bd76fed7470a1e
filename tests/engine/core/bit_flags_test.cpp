#include "engine/core/bit_flags.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::size_t> SetIndices(const engine::BitFlags& flags) {
    std::vector<std::size_t> out;
    for (std::size_t i = flags.NextSet(0); i < flags.Size(); i = flags.NextSet(i + 1))
        out.push_back(i);
    return out;
}

// The frame loops walk set flags in order across word boundaries and long empty stretches.
TEST(BitFlagsTest, SetFlagsAreFoundInOrderAcrossWords) {
    engine::BitFlags flags;
    for (std::size_t i = 0; i < 300; ++i)
        flags.PushBack(i == 0 || i == 63 || i == 64 || i == 255 || i == 299);
    EXPECT_EQ(SetIndices(flags), (std::vector<std::size_t>{0, 63, 64, 255, 299}));
    flags.Set(63, false);
    flags.Set(130, true);
    EXPECT_EQ(SetIndices(flags), (std::vector<std::size_t>{0, 64, 130, 255, 299}));
    EXPECT_EQ(flags.NextSet(300), flags.Size());
    EXPECT_EQ(flags.NextSet(256), 299u);
}

// A list closed up keeps its first flags; the ones beyond are gone, also when it grows again.
TEST(BitFlagsTest, ShrinkingForgetsTheFlagsBeyond) {
    engine::BitFlags flags;
    for (int i = 0; i < 130; ++i) flags.PushBack(i == 3 || i == 100);
    flags.Shrink(65);
    EXPECT_EQ(flags.Size(), 65u);
    EXPECT_EQ(flags.NextSet(4), flags.Size()) << "a flag beyond the end was found";
    for (int i = 0; i < 70; ++i) flags.PushBack(false);
    EXPECT_EQ(SetIndices(flags), (std::vector<std::size_t>{3}));
    flags.Clear();
    flags.PushBack(false);
    EXPECT_EQ(flags.NextSet(0), 1u);
}

}  // namespace
