#pragma once

namespace engine {
class BlockPool;
}

namespace engine::physics_detail {

// Every block Bullet allocates comes from this pool: bodies that leave the world and come back
// (pooled ingredients thrown into a tank, then reset) reuse the freed proxies and tree nodes
// instead of allocating new ones. Installed before main, before Bullet allocates anything; never
// destroyed, as Bullet objects may be freed at exit.
BlockPool& BulletMemory();
// Installs it (once); returns true.
bool InstallBulletMemory();

}  // namespace engine::physics_detail
