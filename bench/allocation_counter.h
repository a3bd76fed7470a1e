#pragma once

// Counts every heap allocation of the benchmark binary by replacing the global operator new
// and delete. Include it in exactly one source file of a benchmark binary; read
// `bench::gAllocations` before and after the part measured.

#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {
// Process-wide by nature: every allocation of the program goes through the operators below.
inline std::uint64_t gAllocations = 0;

inline void* CountedAlloc(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
inline void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
    ++gAllocations;
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace bench

// Kept out of line: inlined into their callers, GCC takes malloc/free for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) { return bench::CountedAlloc(size); }
[[gnu::noinline]] void* operator new[](std::size_t size) { return bench::CountedAlloc(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++bench::gAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++bench::gAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t a) {
    return bench::CountedAlignedAlloc(size, a);
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t a) {
    return bench::CountedAlignedAlloc(size, a);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
