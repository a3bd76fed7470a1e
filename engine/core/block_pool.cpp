/*
 * Serves blocks from per-class free lists, each block preceded by a header that Release reads to
 * learn where the block goes back. Allocate pops the head of a class's list and calls Grow to
 * carve a new slab when that list is empty; Release pushes the block back on the same list.
 * Requests that fit no class get their own operator new call, marked by a size class of -1.
 */
#include "engine/core/block_pool.h"

#include <algorithm>
#include <new>

namespace engine {

namespace {
// In front of every block: where its memory came from, and the class it goes back to.
struct alignas(BlockPool::kAlignment) Header {
    void* base;              // what operator new returned, for unpooled blocks
    std::int32_t sizeClass;  // -1: unpooled
    std::uint32_t check;
};
// The header fills exactly one alignment step, so a block that starts right after an aligned
// header is aligned too.
static_assert(sizeof(Header) == BlockPool::kAlignment);
constexpr std::uint32_t kCheck = 0xB10C5EEDu;
constexpr std::size_t kSlabBytes = 32 * 1024;

Header* HeaderOf(void* block) {
    return static_cast<Header*>(block) - 1;
}
}  // namespace

// Frees the slabs whole, so blocks still handed out from them become invalid here; unpooled blocks
// are not tracked and stay allocated.
BlockPool::~BlockPool() {
    while (slabs_ != nullptr) {
        Slab* next = slabs_->next;
        ::operator delete(slabs_);
        slabs_ = next;
    }
}

BlockPool& BlockPool::RoutineFrames() {
    // Never destroyed: a frame may still be freed by a static destructor at exit.
    static BlockPool* pool = new BlockPool;
    return *pool;
}

// Picks the smallest class that fits, relying on ascending sizes: 100 bytes gives index 5 (128), 0
// gives index 0, 2049 gives -1.
int BlockPool::ClassOf(std::size_t size) {
    for (std::size_t i = 0; i < kClassCount; ++i)
        if (size <= kClassSizes[i]) return static_cast<int>(i);
    return -1;
}

void BlockPool::Grow(int sizeClass) {
    const std::size_t stride = sizeof(Header) + kClassSizes[static_cast<std::size_t>(sizeClass)];
    // For the 2048 class the stride is 2064, so with a 16-byte Slab this gives 32752 / 2064 = 15
    // blocks.
    const std::size_t count = std::max<std::size_t>(4, (kSlabBytes - sizeof(Slab)) / stride);
    auto* slab = static_cast<Slab*>(::operator new(sizeof(Slab) + count * stride));
    static_assert(sizeof(Slab) % kAlignment == 0);
    slab->next = slabs_;
    slabs_ = slab;
    ++slabCount_;
    auto* bytes = reinterpret_cast<unsigned char*>(slab + 1);
    // Handed out from the front of the slab first.
    for (std::size_t i = count; i-- > 0;) {
        auto* header = reinterpret_cast<Header*>(bytes + i * stride);
        header->base = nullptr;
        header->sizeClass = sizeClass;
        header->check = kCheck;
        auto* block = reinterpret_cast<FreeBlock*>(header + 1);
        block->next = free_[static_cast<std::size_t>(sizeClass)];
        free_[static_cast<std::size_t>(sizeClass)] = block;
    }
    freeCount_[static_cast<std::size_t>(sizeClass)] += count;
}

void BlockPool::Reserve(std::size_t size, std::size_t count) {
    Reserve({{size, count}});
}

void BlockPool::Reserve(std::initializer_list<Need> needs) {
    // Needs are summed before growing: 3 blocks of 100 and 5 of 120 both fall in the 128 class and
    // ask for 8 free blocks.
    std::array<std::size_t, kClassCount> wanted{};
    for (const Need& need : needs) {
        const int sizeClass = ClassOf(need.size);
        if (sizeClass >= 0) wanted[static_cast<std::size_t>(sizeClass)] += need.count;
    }
    for (std::size_t sizeClass = 0; sizeClass < kClassCount; ++sizeClass)
        while (freeCount_[sizeClass] < wanted[sizeClass]) Grow(static_cast<int>(sizeClass));
}

void* BlockPool::Allocate(std::size_t size, std::size_t alignment) {
    ++live_;
    const int sizeClass = alignment <= kAlignment ? ClassOf(size) : -1;
    if (sizeClass < 0) {
        const std::size_t extra = alignment > kAlignment ? alignment : 0;
        void* base = ::operator new(sizeof(Header) + size + extra);
        auto address = reinterpret_cast<std::uintptr_t>(base) + sizeof(Header);
        // Rounding up keeps room for the header below the block: with alignment 64 and base
        // 0x1000, 0x1010 becomes 0x1040 and the header sits at 0x1030.
        if (extra > 0) address = (address + alignment - 1) / alignment * alignment;
        auto* header = reinterpret_cast<Header*>(address) - 1;
        header->base = base;
        header->sizeClass = -1;
        header->check = kCheck;
        return header + 1;
    }
    FreeBlock*& head = free_[static_cast<std::size_t>(sizeClass)];
    if (head == nullptr) Grow(sizeClass);
    FreeBlock* block = head;
    head = block->next;
    --freeCount_[static_cast<std::size_t>(sizeClass)];
    return block;
}

void BlockPool::Release(void* block) noexcept {
    if (block == nullptr) return;
    Header* header = HeaderOf(block);
    if (header->check != kCheck) return;  // not one of ours: leaked rather than corrupt the lists
    --live_;
    if (header->sizeClass < 0) {
        ::operator delete(header->base);
        return;
    }
    // The list link overwrites the block's first bytes, while the header in front stays intact for
    // the next use.
    auto* freed = static_cast<FreeBlock*>(block);
    FreeBlock*& head = free_[static_cast<std::size_t>(header->sizeClass)];
    freed->next = head;
    head = freed;
    ++freeCount_[static_cast<std::size_t>(header->sizeClass)];
}

}  // namespace engine
