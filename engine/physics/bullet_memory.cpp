/*
 * Routes Bullet's aligned allocations and frees through one shared BlockPool, created on first
 * use.
 */
#include "engine/physics/bullet_memory.h"

#include "engine/core/block_pool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>

namespace engine::physics_detail {

namespace {
void* Allocate(std::size_t size, int alignment) {
    return BulletMemory().Allocate(size, static_cast<std::size_t>(alignment));
}
void Release(void* block) {
    BulletMemory().Release(block);
}
}  // namespace

BlockPool& BulletMemory() {
    static BlockPool* pool = new BlockPool;
    return *pool;
}

bool InstallBulletMemory() {
    // The static's initializer runs once, so later calls return true without setting the hooks
    // again.
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&Allocate, &Release);
        return true;
    }();
    return installed;
}

}  // namespace engine::physics_detail
