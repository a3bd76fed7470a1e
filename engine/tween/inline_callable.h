#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine::detail {

// A callable stored in place, so that binding getters, setters and callbacks to a pooled tween
// never allocates (std::function would, for anything larger than two pointers). It is called
// through a thunk with one opaque argument pointer whose meaning the binder chooses (the value
// to set, the place to write a value read, or nothing). It neither copies nor moves: it lives
// inside a pooled node whose address never changes.
template <std::size_t Capacity>
class InlineCallable {
public:
    using Thunk = void (*)(void* self, void* arg);
    static constexpr std::size_t kCapacity = Capacity;
    static constexpr std::size_t kAlign = alignof(void*);

    InlineCallable() = default;
    InlineCallable(const InlineCallable&) = delete;
    InlineCallable& operator=(const InlineCallable&) = delete;
    ~InlineCallable() { Reset(); }

    template <typename F>
    void Emplace(F&& f, Thunk thunk) {
        using D = std::decay_t<F>;
        static_assert(sizeof(D) <= Capacity,
                      "tween callable too large for its in-place storage: capture a pointer or a "
                      "Ref instead of values, or fewer values");
        static_assert(alignof(D) <= kAlign, "tween callable needs a stricter alignment");
        Reset();
        ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
        thunk_ = thunk;
        if constexpr (!std::is_trivially_destructible_v<D>)
            destroy_ = [](void* p) { static_cast<D*>(p)->~D(); };
    }

    void Reset() {
        if (destroy_ != nullptr) destroy_(storage_);
        destroy_ = nullptr;
        thunk_ = nullptr;
    }

    explicit operator bool() const { return thunk_ != nullptr; }
    void Call(void* arg) { thunk_(storage_, arg); }

private:
    Thunk thunk_ = nullptr;
    void (*destroy_)(void*) = nullptr;
    alignas(kAlign) unsigned char storage_[Capacity];
};

// Thunks for the three roles a callable plays in a tween.
template <typename T, typename D>
void SetterThunk(void* self, void* arg) {
    (*static_cast<D*>(self))(*static_cast<const T*>(arg));
}
template <typename T, typename D>
void GetterThunk(void* self, void* out) {
    *static_cast<T*>(out) = static_cast<T>((*static_cast<D*>(self))());
}
template <typename D>
void CallbackThunk(void* self, void*) {
    (*static_cast<D*>(self))();
}

}  // namespace engine::detail
