#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Pair keys to indices, by open addressing in one array that keeps its capacity when refilled,
// so that steady use allocates nothing. Emptying it only moves on its generation: a slot of an
// older generation is free.
class PairTable {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Empties the table and makes room for `count` keys.
    void Reset(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < 2 * count) capacity *= 2;
        if (capacity > slots_.size()) {
            slots_.assign(capacity, Slot{});
            generation_ = 0;
            shift_ = 64;
            for (std::size_t c = capacity; c > 1; c /= 2) --shift_;
        }
        if (++generation_ == 0) {
            for (Slot& s : slots_) s = Slot{};
            generation_ = 1;
        }
        count_ = 0;
    }

    // Room for `count` keys, keeping those in it.
    void Reserve(std::size_t count) {
        if (Capacity() >= count) return;
        std::vector<Slot> kept;
        kept.reserve(count_);
        for (const Slot& s : slots_)
            if (s.generation == generation_) kept.push_back(s);
        Reset(count);
        for (const Slot& s : kept) Insert(s.key, s.index);
    }
    // Keys it takes, from one Reset to the next, without growing.
    std::size_t Capacity() const { return slots_.size() / 2; }

    // Each key at most once, at most `count` keys since the last Reset.
    void Insert(std::uint64_t key, std::uint32_t index) {
        std::size_t i = Home(key);
        while (slots_[i].generation == generation_) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = Slot{key, index, generation_};
        ++count_;
    }

    std::uint32_t Find(std::uint64_t key) const {
        if (count_ == 0) return kNone;
        for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (s.generation != generation_) return kNone;
            if (s.key == key) return s.index;
        }
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t index = kNone;
        std::uint32_t generation = 0;
    };

    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    std::vector<Slot> slots_;
    std::uint32_t generation_ = 0;
    int shift_ = 64;
    std::size_t count_ = 0;
};

}  // namespace engine
