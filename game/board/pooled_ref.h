#pragma once

#include "engine/core/ref.h"

#include <cstdint>

namespace game {

// A weak handle to a pooled board object (a carrier or an ingredient) that also reads empty once
// the object has gone back to the pool, and stays empty when the pool hands the same object out
// again: that is another carrier, another ingredient. `T` counts its lives in `Life()`.
template <typename T>
class PooledRef {
public:
    PooledRef() = default;
    PooledRef(std::nullptr_t) {}
    PooledRef(T* target) : ref_(target), life_(target != nullptr ? target->Life() : 0) {}

    T* Get() const {
        T* t = ref_.Get();
        return t != nullptr && t->Life() == life_ ? t : nullptr;
    }
    // Throws engine::EmptyRefError when empty, as engine::Ref does.
    T* operator->() const {
        T* t = Get();
        if (t == nullptr) throw engine::EmptyRefError();
        return t;
    }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = PooledRef(); }

private:
    engine::Ref<T> ref_;
    std::uint32_t life_ = 0;
};

}  // namespace game
