#pragma once

namespace engine {

// Asks the process's allocator to keep the memory a torn-down scene gave back, for the next
// scene, instead of handing it to the system page by page. Left to decide, mimalloc does that a
// few milliseconds after a big board is freed, in whatever runs then: the next level's load or
// its first frames. Every Scene calls this; only the first call does anything, and nothing at
// all without mimalloc (glibc keeps freed memory in its heap anyway).
void KeepFreedMemoryForTheNextScene();

}  // namespace engine
