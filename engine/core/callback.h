#pragma once

#include <utility>

namespace engine {

template <typename Signature>
class Callback;
template <typename Signature>
class CallbackList;

// A callback is an operation bound to one target, or a free function. Two callbacks are equal
// exactly when they have the same target and the same operation, which is what removal from a
// callback list compares. Copying one never allocates.
template <typename R, typename... Args>
class Callback<R(Args...)> {
public:
    using Thunk = R (*)(void*, Args...);

    // Member function `Method` of `target`.
    template <auto Method, typename T>
    static Callback Bind(T* target) {
        return Callback(const_cast<void*>(static_cast<const void*>(target)),
                        [](void* t, Args... args) -> R {
                            return (static_cast<T*>(t)->*Method)(std::forward<Args>(args)...);
                        });
    }

    // A free (or static) function.
    template <auto Function>
    static Callback Free() {
        return Callback(nullptr, [](void*, Args... args) -> R {
            return Function(std::forward<Args>(args)...);
        });
    }

    // A function object that outlives the callback (a lambda held by a test or a component).
    template <typename F>
    static Callback Of(F* functor) {
        return Callback(static_cast<void*>(functor), [](void* t, Args... args) -> R {
            return (*static_cast<F*>(t))(std::forward<Args>(args)...);
        });
    }

    R operator()(Args... args) const { return thunk_(target_, std::forward<Args>(args)...); }

    const void* Target() const { return target_; }
    friend bool operator==(const Callback& a, const Callback& b) {
        return a.target_ == b.target_ && a.thunk_ == b.thunk_;
    }

private:
    template <typename>
    friend class CallbackList;

    Callback(void* target, Thunk thunk) : target_(target), thunk_(thunk) {}
    void* target_;
    Thunk thunk_;
};

}  // namespace engine
