#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace engine {

// Keeps freed blocks for reuse, by size class, so that things made and dropped again and again
// (routine frames, the physics engine's proxies, tree nodes and arrays) cost no heap allocation
// once the pool holds as many as are alive at once. Memory comes from the global operator new in
// slabs and is kept until the pool goes; blocks above the largest class go straight to operator
// new. Every block is 16-byte aligned. Single-threaded, like the rest of the runtime.
class BlockPool {
public:
    static constexpr std::size_t kAlignment = 16;
    static constexpr std::size_t kLargestPooled = 2048;

    BlockPool() = default;
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // `alignment` beyond 16 is served from the unpooled path.
    void* Allocate(std::size_t size, std::size_t alignment = kAlignment);
    // A block of this pool, or null.
    void Release(void* block) noexcept;
    // At least `count` blocks of `size` bytes are free: that many can be taken without a new
    // slab. Sizes above the largest class are not kept, and are ignored.
    void Reserve(std::size_t size, std::size_t count);
    // As much at once: needs whose sizes share a class add up.
    struct Need {
        std::size_t size;
        std::size_t count;
    };
    void Reserve(std::initializer_list<Need> needs);

    // Slabs taken from operator new so far: steady use takes no more.
    std::size_t SlabCount() const { return slabCount_; }
    // Blocks handed out and not released.
    std::size_t LiveCount() const { return live_; }

    // The pool of routine (coroutine) frames. Process-wide by design: frames are allocated
    // without a context, and it is never destroyed, so that frames freed at exit still find it.
    static BlockPool& RoutineFrames();

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t kClassCount = 12;
    static constexpr std::array<std::uint32_t, kClassCount> kClassSizes = {
        16, 32, 48, 64, 96, 128, 192, 256, 384, 512, 1024, 2048};

    static int ClassOf(std::size_t size);
    void Grow(int sizeClass);

    std::array<FreeBlock*, kClassCount> free_{};
    std::array<std::size_t, kClassCount> freeCount_{};
    struct Slab {
        Slab* next;
        std::size_t pad;
    };
    Slab* slabs_ = nullptr;
    std::size_t slabCount_ = 0;
    std::size_t live_ = 0;
};

}  // namespace engine
