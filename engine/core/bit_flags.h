#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// One flag per index, packed 64 to a word, so that a loop over a long list with few flags set
// skips the rest a word at a time.
class BitFlags {
public:
    std::size_t Size() const { return size_; }
    void PushBack(bool value) {
        if (size_ % 64 == 0) words_.push_back(0);
        ++size_;
        Set(size_ - 1, value);
    }
    void Clear() {
        words_.clear();
        size_ = 0;
    }
    // Keeps the first `size` flags.
    void Shrink(std::size_t size) {
        if (size >= size_) return;
        size_ = size;
        words_.resize((size + 63) / 64);
        if (size % 64 != 0) words_.back() &= (std::uint64_t{1} << (size % 64)) - 1;
    }
    bool Get(std::size_t i) const { return ((words_[i / 64] >> (i % 64)) & 1u) != 0; }
    void Set(std::size_t i, bool value) {
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        if (value) {
            words_[i / 64] |= bit;
        } else {
            words_[i / 64] &= ~bit;
        }
    }
    // The first index from `from` on whose flag is set, or Size() when there is none.
    std::size_t NextSet(std::size_t from) const {
        std::size_t word = from / 64;
        if (word >= words_.size()) return size_;
        std::uint64_t bits = words_[word] >> (from % 64);
        if (bits != 0) return from + static_cast<std::size_t>(std::countr_zero(bits));
        for (++word; word < words_.size(); ++word)
            if (words_[word] != 0)
                return word * 64 + static_cast<std::size_t>(std::countr_zero(words_[word]));
        return size_;
    }

private:
    std::vector<std::uint64_t> words_;
    std::size_t size_ = 0;
};

}  // namespace engine
