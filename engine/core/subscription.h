#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class SubscriptionHost;

// Owns one entry of a callback list: dropping, resetting or overwriting it takes the entry out
// again. A component that keeps its subscriptions as members cannot forget to unsubscribe, and
// writes each binding once. Move-only.
//
// Taking the entry out works like the list's Remove: the last entry equal to the callback goes,
// and a change made during a raise only affects later raises. A handle whose list has been
// destroyed is empty, so the two may die in either order.
class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept { TakeOver(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeOver(other);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Takes the entry out of its list; the handle is empty afterwards. Harmless when empty.
    void Reset();
    bool Connected() const { return host_ != nullptr; }
    explicit operator bool() const { return Connected(); }

private:
    friend class SubscriptionHost;
    using ErasedThunk = void (*)();

    Subscription(SubscriptionHost& host, const void* target, ErasedThunk thunk);
    void TakeOver(Subscription& other) noexcept;

    SubscriptionHost* host_ = nullptr;
    // Neighbours in the host's chain of live handles.
    Subscription* prev_ = nullptr;
    Subscription* next_ = nullptr;
    // The callback, without its signature: its target and operation.
    const void* target_ = nullptr;
    ErasedThunk thunk_ = nullptr;
};

// Several subscriptions dropped together, as a component holds the ones it makes when it
// becomes active. Reset keeps the storage, so a component that is deactivated and activated
// again allocates nothing the second time.
class Subscriptions {
public:
    Subscriptions& operator+=(Subscription subscription) {
        list_.push_back(std::move(subscription));
        return *this;
    }
    // Takes every entry out, the newest first.
    void Reset() {
        while (!list_.empty()) list_.pop_back();
    }
    std::size_t Count() const { return list_.size(); }

private:
    std::vector<Subscription> list_;
};

// The part of a callback list that keeps track of the handles into it. Not copyable or movable:
// the handles point at it.
class SubscriptionHost {
public:
    SubscriptionHost(const SubscriptionHost&) = delete;
    SubscriptionHost& operator=(const SubscriptionHost&) = delete;

protected:
    using ErasedThunk = Subscription::ErasedThunk;

    SubscriptionHost() = default;
    // Every handle still pointing here becomes empty.
    ~SubscriptionHost();

    Subscription MakeSubscription(const void* target, ErasedThunk thunk) {
        return Subscription(*this, target, thunk);
    }

private:
    friend class Subscription;
    // Takes out the last entry with this target and operation.
    virtual void RemoveEntry(const void* target, ErasedThunk thunk) = 0;

    void Link(Subscription& s) noexcept;
    void Unlink(Subscription& s) noexcept;

    Subscription* head_ = nullptr;
};

}  // namespace engine
