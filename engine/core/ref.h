#pragma once

#include <cstdint>
#include <stdexcept>
#include <type_traits>

namespace engine {

namespace detail {
// Shared between a tracked object and the Refs that watch it. The object holds one count;
// the block is freed when the last holder lets go.
struct LifeBlock {
    bool alive = true;
    std::uint32_t holders = 1;
};
inline void Release(LifeBlock* block) {
    if (block != nullptr && --block->holders == 0) delete block;
}
}  // namespace detail

// Base of everything a Ref<T> can watch (scene objects and components).
class Tracked {
public:
    Tracked() : life_(new detail::LifeBlock) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() {
        life_->alive = false;
        detail::Release(life_);
    }
    detail::LifeBlock* LifeBlockOf() const { return life_; }

private:
    detail::LifeBlock* life_;
};

class EmptyRefError : public std::logic_error {
public:
    EmptyRefError() : std::logic_error("an empty reference was used") {}
};

// A weak handle: reads as empty once its target is destroyed; never dangles.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    Ref(T& target) { Assign(&target); }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) {
        if (U* p = other.Get()) Assign(p);
    }
    Ref(const Ref& other) : target_(other.target_), life_(other.life_) {
        if (life_ != nullptr) ++life_->holders;
    }
    Ref(Ref&& other) noexcept : target_(other.target_), life_(other.life_) {
        other.target_ = nullptr;
        other.life_ = nullptr;
    }
    Ref& operator=(Ref other) noexcept {
        std::swap(target_, other.target_);
        std::swap(life_, other.life_);
        return *this;
    }
    ~Ref() { detail::Release(life_); }

    T* Get() const { return (life_ != nullptr && life_->alive) ? target_ : nullptr; }
    // Throws EmptyRefError rather than touching freed memory; callbacks catch and log it.
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    T& Checked() const {
        T* p = Get();
        if (p == nullptr) throw EmptyRefError();
        return *p;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool Empty() const { return Get() == nullptr; }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    void Assign(T* target) {
        if (target == nullptr) return;
        target_ = target;
        life_ = static_cast<const Tracked*>(target)->LifeBlockOf();
        ++life_->holders;
    }

    T* target_ = nullptr;
    detail::LifeBlock* life_ = nullptr;
};

}  // namespace engine
