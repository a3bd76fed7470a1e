#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#ifdef BELT_USES_MIMALLOC
#include <mimalloc.h>
#endif

namespace {

// Linking the allocator is not enough: it must be the one that answers. If the C library's own
// malloc came first, every block would still come from glibc and nothing would say so.
TEST(ProcessAllocator, ServesNewMallocAndTheCLibraryAlike) {
#ifndef BELT_USES_MIMALLOC
    GTEST_SKIP() << "built with the C library's allocator";
#else
    auto object = std::make_unique<std::array<char, 384>>();
    void* block = std::malloc(48);
    char* copy = strdup("a name longer than a short string holds");
    ASSERT_NE(block, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(mi_is_in_heap_region(object.get()));
    EXPECT_TRUE(mi_is_in_heap_region(block));
    EXPECT_TRUE(mi_is_in_heap_region(copy)) << "the C library's own allocations bypass it";
    std::free(copy);
    std::free(block);
#endif
}

// Handing a big board's pages back while the next level loads made tearing down a small board
// after a big one four times slower; a scene keeps them instead.
TEST(ProcessAllocator, KeepsWhatAFinishedSceneFreedOnceAnyScenesExist) {
#ifndef BELT_USES_MIMALLOC
    GTEST_SKIP() << "built with the C library's allocator";
#else
    { engine::Scene scene; }
    EXPECT_FALSE(mi_option_is_enabled(mi_option_allow_decommit));
#endif
}

}  // namespace
