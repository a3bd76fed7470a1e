/*
 * Chains each callback list to its live handles in a doubly linked list, so either side can die
 * first. A connected handle sits in exactly one chain; an empty one has a null host_.
 */
#include "engine/core/subscription.h"

namespace engine {

Subscription::Subscription(SubscriptionHost& host, const void* target, ErasedThunk thunk)
    : host_(&host), target_(target), thunk_(thunk) {
    host.Link(*this);
}

void Subscription::Reset() {
    SubscriptionHost* host = host_;
    if (host == nullptr) return;
    // Unlinked and emptied first, so RemoveEntry runs with the handle already out of the chain.
    host->Unlink(*this);
    host_ = nullptr;
    host->RemoveEntry(target_, thunk_);
}

// Releases nothing this handle held, so a connected one must be Reset first, as move assignment
// does.
void Subscription::TakeOver(Subscription& other) noexcept {
    host_ = other.host_;
    target_ = other.target_;
    thunk_ = other.thunk_;
    prev_ = other.prev_;
    next_ = other.next_;
    if (host_ != nullptr) {
        // Step into the other handle's place in the chain.
        if (prev_ != nullptr) {
            prev_->next_ = this;
        } else {
            host_->head_ = this;
        }
        if (next_ != nullptr) next_->prev_ = this;
    }
    other.host_ = nullptr;
    other.prev_ = other.next_ = nullptr;
}

SubscriptionHost::~SubscriptionHost() {
    for (Subscription* s = head_; s != nullptr;) {
        // Saved first, since s->next_ is cleared below and the walk would end early.
        Subscription* next = s->next_;
        s->host_ = nullptr;
        s->prev_ = s->next_ = nullptr;
        s = next;
    }
}

void SubscriptionHost::Link(Subscription& s) noexcept {
    s.prev_ = nullptr;
    s.next_ = head_;
    if (head_ != nullptr) head_->prev_ = &s;
    head_ = &s;
}

void SubscriptionHost::Unlink(Subscription& s) noexcept {
    if (s.prev_ != nullptr) {
        s.prev_->next_ = s.next_;
    } else {
        head_ = s.next_;
    }
    if (s.next_ != nullptr) s.next_->prev_ = s.prev_;
    s.prev_ = s.next_ = nullptr;
}

}  // namespace engine
