#pragma once

#include "engine/core/callback.h"
#include "engine/core/subscription.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// The ordered list behind events, hooks and query hooks.
//
// A raise walks the list as it was when the raise began: a change made while a raise is under way
// installs a new list and keeps the old one alive until the outermost raise ends, so callbacks
// added or removed during a raise only affect later raises. Outside a raise the list is changed in
// place, so steady-state subscribe/raise never allocates once capacity is reached.
template <typename Signature>
class CallbackList;

template <typename R, typename... Args>
class CallbackList<R(Args...)> : public SubscriptionHost {
public:
    using CallbackType = Callback<R(Args...)>;

    CallbackList() : list_(std::make_unique<List>()) {}
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    // Appends at the end.
    void Add(const CallbackType& callback) {
        Writable().push_back(callback);
    }
    // Appends at the end; the entry stays until the returned handle is reset or dropped.
    [[nodiscard]] Subscription Connect(const CallbackType& callback) {
        Add(callback);
        return MakeSubscription(callback.target_, reinterpret_cast<ErasedThunk>(callback.thunk_));
    }
    // Takes out the last entry equal to `callback`; does nothing when there is none.
    //
    // The entry becomes a hole that raises skip, and the holes are closed once they are half the
    // list: a pool despawning a thousand listeners one by one would otherwise shift the list a
    // thousand times.
    void Remove(const CallbackType& callback) {
        if (callback.thunk_ == nullptr) return;  // would match a hole
        const List& current = *list_;
        for (std::size_t i = current.size(); i-- > 0;) {
            if (current[i] == callback) {
                List& list = Writable();
                list[i].thunk_ = nullptr;
                ++holes_;
                if (raising_ == 0 && holes_ * 2 > list.size()) CloseHoles(list);
                return;
            }
        }
    }
    // Room for `count` entries, holes included, so that adding up to that many never allocates
    // (a hook every pooled object joins while it is out of its pool). Ignored during a raise.
    void Reserve(std::size_t count) {
        if (raising_ == 0) list_->reserve(count);
    }
    bool Empty() const { return list_->size() == holes_; }
    std::size_t Count() const { return list_->size() - holes_; }
    bool Contains(const CallbackType& callback) const {
        if (callback.thunk_ == nullptr) return false;
        for (const CallbackType& c : *list_)
            if (c == callback) return true;
        return false;
    }

protected:
    // Calls every callback in order with the same arguments.
    void InvokeAll(Args... args) const {
        const List* list = list_.get();
        const std::size_t n = list->size();
        if (n == holes_) return;
        if (n == 1) {
            // Nothing is read from the list after this call, so a change made by the callback
            // cannot disturb the raise: no need to guard the list.
            const CallbackType only = list->front();
            only(args...);
            return;
        }
        RaiseScope scope(*this);
        const CallbackType* entries = list->data();
        // `list` stays alive and unchanged during the raise: changes made meanwhile go to a copy.
        for (std::size_t i = 0; i < n; ++i)
            if (entries[i].thunk_ != nullptr) entries[i](args...);
    }

    // Calls every callback in order; the answer is the last callback's, or nothing when empty.
    std::optional<R> AskAll(Args... args) const
        requires(!std::is_void_v<R>)
    {
        if (Empty()) return std::nullopt;
        RaiseScope scope(*this);
        const List& list = *list_;
        std::optional<R> answer;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].thunk_ != nullptr) answer = list[i](args...);
        return answer;
    }

private:
    using List = std::vector<CallbackType>;

    void RemoveEntry(const void* target, ErasedThunk thunk) override {
        Remove(CallbackType(const_cast<void*>(target),
                            reinterpret_cast<typename CallbackType::Thunk>(thunk)));
    }

    struct RaiseScope {
        explicit RaiseScope(const CallbackList& l) : owner(l) { ++owner.raising_; }
        ~RaiseScope() {
            if (--owner.raising_ == 0 && owner.hasRetired_) owner.ReleaseRetired();
        }
        const CallbackList& owner;
    };

    List& Writable() {
        if (raising_ > 0) {
            auto fresh = std::make_unique<List>(*list_);
            retired_.push_back(std::move(list_));
            hasRetired_ = true;
            list_ = std::move(fresh);
        }
        return *list_;
    }

    void ReleaseRetired() const {
        retired_.clear();
        hasRetired_ = false;
    }

    void CloseHoles(List& list) {
        std::size_t kept = 0;
        for (const CallbackType& c : list)
            if (c.thunk_ != nullptr) list[kept++] = c;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
        holes_ = 0;
    }

    std::unique_ptr<List> list_;
    std::size_t holes_ = 0;  // removed entries not yet closed up
    mutable int raising_ = 0;
    mutable bool hasRetired_ = false;
    mutable std::vector<std::unique_ptr<List>> retired_;
};

// An event: only its owning class raises it; anyone subscribes and unsubscribes.
template <typename Owner, typename... Args>
class Event : public CallbackList<void(Args...)> {
    using Base = CallbackList<void(Args...)>;

public:
    using Base::Add;
    using Base::Remove;
    void Subscribe(const typename Base::CallbackType& c) { Base::Add(c); }
    void Unsubscribe(const typename Base::CallbackType& c) { Base::Remove(c); }

private:
    friend Owner;
    friend struct EventTestAccess;
    void Raise(Args... args) const { Base::InvokeAll(args...); }
};

// Lets tests raise an event whose owner they do not drive. Never used by the game.
struct EventTestAccess {
    template <typename Owner, typename... Args, typename... Values>
    static void Raise(const Event<Owner, Args...>& event, Values&&... values) {
        event.Raise(std::forward<Values>(values)...);
    }
};

// A hook: a public list that any part may add to, remove from and invoke.
template <typename... Args>
class Hook : public CallbackList<void(Args...)> {
    using Base = CallbackList<void(Args...)>;

public:
    void Invoke(Args... args) const { Base::InvokeAll(args...); }
};

// A query hook: like a hook, and the caller receives the last callback's answer.
template <typename R, typename... Args>
class QueryHook : public CallbackList<R(Args...)> {
    using Base = CallbackList<R(Args...)>;

public:
    std::optional<R> Ask(Args... args) const { return Base::AskAll(args...); }
};

}  // namespace engine
