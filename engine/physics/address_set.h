#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A set of addresses, only compared, never followed: open addressing in one array that keeps
// its capacity when cleared, so that steady use allocates nothing.
class AddressSet {
public:
    void Clear() {
        if (count_ == 0) return;
        for (auto& slot : slots_) slot = nullptr;
        count_ = 0;
    }

    void Insert(const void* p) {
        if (p == nullptr) return;
        if (2 * (count_ + 1) > slots_.size()) Grow();
        if (Place(slots_, p)) ++count_;
    }

    // Room for `count` addresses without growing.
    void Reserve(std::size_t count) {
        while (2 * count > slots_.size()) Grow();
    }

    bool Contains(const void* p) const {
        if (count_ == 0 || p == nullptr) return false;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(p) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == p) return true;
            if (slots_[i] == nullptr) return false;
        }
    }

private:
    static std::size_t Hash(const void* p) {
        auto x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        return static_cast<std::size_t>(x);
    }

    // False when it was there already.
    static bool Place(std::vector<const void*>& slots, const void* p) {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = Hash(p) & mask;; i = (i + 1) & mask) {
            if (slots[i] == p) return false;
            if (slots[i] == nullptr) {
                slots[i] = p;
                return true;
            }
        }
    }

    void Grow() {
        std::vector<const void*> bigger(slots_.empty() ? 64 : 2 * slots_.size(), nullptr);
        for (const void* p : slots_)
            if (p != nullptr) Place(bigger, p);
        slots_.swap(bigger);
    }

    std::vector<const void*> slots_;
    std::size_t count_ = 0;
};

}  // namespace engine
