/*
 * Checks a pool that hands out memory blocks from slabs by watching two counters, the blocks that
 * are out and the slabs held. The tests fill the pool, note the slab count, then free and take
 * blocks again and expect that count to stand still. The last test applies the same measure to the
 * pool that coroutine frames come from, driven through a scene.
 */
#include "engine/core/block_pool.h"
#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace engine {
namespace {

bool Aligned(const void* p, std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

TEST(BlockPoolTest, FreedBlocksAreReusedWithoutNewSlabs) {
    BlockPool pool;
    struct Case {
        std::size_t size;
        std::size_t alignment;
    };
    const Case cases[] = {{0, 16},    {1, 16},    {16, 16},        {17, 16}, {200, 16},
                          {2048, 16}, {2049, 16}, {64 * 1024, 16}, {40, 64}, {3, 128}};
    // One pool serves all ten cases, so a block left out by one of them would spoil the next one's
    // count of 300.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, aligned to " << c.alignment);
        std::vector<void*> blocks;
        for (int i = 0; i < 300; ++i) {
            void* p = pool.Allocate(c.size, c.alignment);
            ASSERT_TRUE(Aligned(p, c.alignment));
            std::memset(p, 0xAB, c.size);  // the whole size is usable (ASan checks the rest)
            blocks.push_back(p);
        }
        EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size())
            << "no block twice";
        EXPECT_EQ(pool.LiveCount(), 300u);
        const std::size_t slabs = pool.SlabCount();
        // Freed and taken again, in another order, many times: the pool does not grow.
        for (int round = 0; round < 5; ++round) {
            // Every second block goes back, 150 of the 300, so the freed ones lie between blocks
            // still in use.
            for (std::size_t i = 0; i < blocks.size(); i += 2) pool.Release(blocks[i]);
            for (std::size_t i = 0; i < blocks.size(); i += 2)
                blocks[i] = pool.Allocate(c.size, c.alignment);
        }
        EXPECT_EQ(pool.SlabCount(), slabs);
        for (void* p : blocks) pool.Release(p);
        EXPECT_EQ(pool.LiveCount(), 0u);
    }
    pool.Release(nullptr);
    EXPECT_EQ(pool.LiveCount(), 0u);
}

TEST(BlockPoolTest, ReservedBlocksAreTakenWithoutNewSlabs) {
    BlockPool pool;
    pool.Reserve(96, 1000);
    const std::size_t slabs = pool.SlabCount();
    EXPECT_GT(slabs, 1u) << "a thousand blocks take more than one slab";
    // Blocks of the same class, some freed and taken again: none needs a slab.
    std::vector<void*> blocks;
    // i % 17 runs from 0 to 16, so the sizes go from 80 to 96 and must all fit what was reserved
    // for 96.
    for (int i = 0; i < 1000; ++i) blocks.push_back(pool.Allocate(80 + i % 17));
    for (int i = 0; i < 500; ++i) pool.Release(blocks[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 500; ++i) blocks[static_cast<std::size_t>(i)] = pool.Allocate(96);
    EXPECT_EQ(pool.SlabCount(), slabs);
    // With them taken, room for as many again needs slabs; once there is room, nothing.
    pool.Reserve(96, 1000);
    const std::size_t grown = pool.SlabCount();
    EXPECT_GT(grown, slabs);
    pool.Reserve(96, 1000);
    pool.Reserve(64 * 1024, 10);  // above the classes: not kept, nothing to do
    EXPECT_EQ(pool.SlabCount(), grown);
    for (void* p : blocks) pool.Release(p);
    EXPECT_EQ(pool.LiveCount(), 0u);
}

TEST(BlockPoolTest, NeedsReservedTogetherAddUpWhereTheirSizesShareAClass) {
    BlockPool pool;
    // 72 and 88 share a class, which needs 600 + 400 = 1000 blocks; room for the larger need alone
    // would run out after 600.
    pool.Reserve({{72, 600}, {88, 400}, {24, 10}});
    const std::size_t slabs = pool.SlabCount();
    std::vector<void*> blocks;
    for (int i = 0; i < 600; ++i) blocks.push_back(pool.Allocate(72));
    for (int i = 0; i < 400; ++i) blocks.push_back(pool.Allocate(88));
    for (int i = 0; i < 10; ++i) blocks.push_back(pool.Allocate(24));
    EXPECT_EQ(pool.SlabCount(), slabs) << "room for all thousand of the shared class";
    for (void* p : blocks) pool.Release(p);
}

TEST(BlockPoolTest, RoutineFramesComeFromThePoolAndGoBackWhenRoutinesEnd) {
    struct Host : Component {};
    Scene scene;
    Host& host = scene.CreateObject("host").AddComponent<Host>();
    scene.Start();
    BlockPool& frames = BlockPool::RoutineFrames();
    auto wait = []() -> Routine { co_await WaitSeconds{0.1f}; };
    // A coroutine lambda reaches its captures through the closure object, so both lambdas are
    // named locals that outlive the routines they start.
    auto nested = [wait]() -> Routine {
        co_await wait();
        co_await NextFrame{};
    };
    // The pool is not this test's own, so later counts are compared with this one and not with
    // zero.
    const std::size_t live = frames.LiveCount();
    for (int i = 0; i < 50; ++i) host.StartRoutine(nested());
    EXPECT_GE(frames.LiveCount(), live + 50);
    // Thirty frames of 1/60 s, enough for the 0.1 s wait and the extra frame after it.
    scene.Advance(0.5f, 60.0f);
    EXPECT_EQ(frames.LiveCount(), live) << "every frame, nested ones too, went back";
    const std::size_t slabs = frames.SlabCount();
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < 50; ++i) host.StartRoutine(nested());
        // A routine cut short must give its frame back too, or the final live count would be ten
        // too high.
        RoutineHandle stopped = host.StartRoutine(nested());
        host.StopRoutine(stopped);
        scene.Advance(0.5f, 60.0f);
    }
    EXPECT_EQ(frames.SlabCount(), slabs) << "later routines reuse the frames of earlier ones";
    EXPECT_EQ(frames.LiveCount(), live);
}

}  // namespace
}  // namespace engine
