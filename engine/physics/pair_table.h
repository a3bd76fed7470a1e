#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Pair keys (never 0) to indices, by open addressing in one array that keeps its capacity when
// refilled, so that steady use allocates nothing.
class PairTable {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Empties the table and makes room for `count` keys.
    void Reset(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < 2 * count) capacity *= 2;
        if (capacity > slots_.size()) {
            slots_.resize(capacity);
            shift_ = 64;
            for (std::size_t c = capacity; c > 1; c /= 2) --shift_;
        }
        if (count_ > 0) {
            for (Slot& s : slots_) s = Slot{};
        }
        count_ = 0;
    }

    // Each key at most once, at most `count` keys since the last Reset.
    void Insert(std::uint64_t key, std::uint32_t index) {
        std::size_t i = Home(key);
        while (slots_[i].key != 0) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = Slot{key, index};
        ++count_;
    }

    std::uint32_t Find(std::uint64_t key) const {
        if (count_ == 0) return kNone;
        for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].key == key) return slots_[i].index;
            if (slots_[i].key == 0) return kNone;
        }
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t index = kNone;
    };

    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    std::vector<Slot> slots_;
    int shift_ = 64;
    std::size_t count_ = 0;
};

}  // namespace engine
