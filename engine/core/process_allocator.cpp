/*
 * Switches off mimalloc's decommit option through a static local, whose initialiser C++ runs once
 * even across threads.
 */
#include "engine/core/process_allocator.h"

#ifdef BELT_USES_MIMALLOC
#include <mimalloc.h>
#endif

namespace engine {

void KeepFreedMemoryForTheNextScene() {
#ifdef BELT_USES_MIMALLOC
    [[maybe_unused]] static const bool once = [] {
        mi_option_disable(mi_option_allow_decommit);
        return true;
    }();
#endif
}

}  // namespace engine
