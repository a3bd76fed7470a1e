#include "engine/physics/physics_world.h"

#include "engine/core/callback_dispatch.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

#include <algorithm>

// The trigger overlaps from one step to the next: which pairs enter, stay and leave, the leaves
// owed by colliders that left the world, and the callbacks.

namespace engine {

// The pairs found now against those of the last step, in key order: pairs found again stay,
// the others enter; the last step's pairs not found again leave.
void PhysicsWorld::UpdateOverlaps() {
    const std::vector<Overlap>& found = overlapPass_.Run(overlaps_);
    const std::vector<std::uint32_t>& last = overlapPass_.Last();
    counters_.entries = overlapPass_.Entries();
    counters_.pairsTested = overlapPass_.PairsTested();
    counters_.exactTests = overlapPass_.ExactTests();

    events_.clear();
    stepLeaves_.clear();
    // Mostly every pair found again and no other: the list stays as it is, and every pair stays.
    bool same = found.size() == overlaps_.size();
    for (std::size_t f = 0; same && f < found.size(); ++f)
        same = last[f] != OverlapPass::kNone && !overlaps_[last[f]].dead;
    if (same) {
        for (std::size_t i = 0; i < overlaps_.size(); ++i) events_.push_back(Event{Phase::Stay, i});
        return;
    }

    matched_.assign(overlaps_.size(), OverlapPass::kNone);
    entering_.clear();
    for (std::uint32_t f = 0; f < found.size(); ++f) {
        const std::uint32_t l = last[f];
        if (l != OverlapPass::kNone && !overlaps_[l].dead) {
            matched_[l] = f;
        } else {
            entering_.push_back(f);
        }
    }
    // Usually few: the rest keep the order of the last step.
    std::sort(entering_.begin(), entering_.end(),
              [&found](std::uint32_t l, std::uint32_t r) { return found[l].key < found[r].key; });

    next_.clear();
    std::size_t i = 0;
    std::size_t e = 0;
    while (i < overlaps_.size() || e < entering_.size()) {
        if (i < overlaps_.size() && overlaps_[i].dead) {
            ++i;
            continue;
        }
        if (e >= entering_.size() ||
            (i < overlaps_.size() && overlaps_[i].key < found[entering_[e]].key)) {
            if (matched_[i] == OverlapPass::kNone) {
                stepLeaves_.push_back(LeaveOf(overlaps_[i]));
            } else {
                next_.push_back(overlaps_[i]);
                events_.push_back(Event{Phase::Stay, next_.size() - 1});
            }
            ++i;
        } else {
            next_.push_back(found[entering_[e++]]);
            events_.push_back(Event{Phase::Enter, next_.size() - 1});
        }
    }
    std::swap(overlaps_, next_);
    overlapPass_.Remember(overlaps_);
    byLaterValid_ = false;
}

// Overlaps a leaving collider was part of end now; those already announced owe a leave. Found
// in key order without a walk over every overlap: those where it is the earlier-registered side
// form one run of overlaps_; those where it is the later one come from an index by that side.
void PhysicsWorld::EndOverlapsOf(Collider& c) {
    const std::uint64_t serial = c.serial_;
    auto end = [this](Overlap& o) {
        if (o.dead) return;
        o.dead = true;
        if (o.announcedA || o.announcedB) Owe(LeaveOf(o));
    };
    if (!byLaterValid_) {
        byLater_.resize(overlaps_.size());
        for (std::uint32_t i = 0; i < byLater_.size(); ++i) byLater_[i] = i;
        std::sort(byLater_.begin(), byLater_.end(), [this](std::uint32_t l, std::uint32_t r) {
            const std::uint64_t kl = overlaps_[l].key;
            const std::uint64_t kr = overlaps_[r].key;
            return (kl << 32 | kl >> 32) < (kr << 32 | kr >> 32);
        });
        byLaterValid_ = true;
    }
    // Its earlier partners all have smaller serials, so these keys come first.
    auto later = std::lower_bound(
        byLater_.begin(), byLater_.end(), serial,
        [this](std::uint32_t i, std::uint64_t s) { return (overlaps_[i].key & 0xFFFFFFFFu) < s; });
    for (; later != byLater_.end() && (overlaps_[*later].key & 0xFFFFFFFFu) == serial; ++later)
        end(overlaps_[*later]);
    auto first = std::lower_bound(overlaps_.begin(), overlaps_.end(), serial << 32,
                                  [](const Overlap& o, std::uint64_t k) { return o.key < k; });
    for (; first != overlaps_.end() && (first->key >> 32) == serial; ++first) end(*first);
}

// ---- trigger callbacks -----------------------------------------------------------------------

void PhysicsWorld::DeliverEvents() {
    ++delivering_;
    for (std::size_t i = 0; i < stepLeaves_.size(); ++i) DeliverLeave(stepLeaves_[i]);
    stepLeaves_.clear();
    for (const Event& e : events_) {
        for (int side = 0; side < 2; ++side) {
            if (overlaps_[e.index].dead) break;
            Overlap& o = overlaps_[e.index];
            if (e.phase == Phase::Enter) (side == 0 ? o.announcedA : o.announcedB) = true;
            Collider& receiver = side == 0 ? *o.a : *o.b;
            Collider& other = side == 0 ? *o.b : *o.a;
            GameObject& object = receiver.Object();
            if (e.phase == Phase::Enter ? !CallbackDispatch::HearsTriggerEnter(object)
                                        : !CallbackDispatch::HearsTriggerStay(object))
                continue;
            // While the overlap is current both colliders are registered, so both are alive.
            for (std::size_t k = 0; k < object.Components().size(); ++k) {
                if (overlaps_[e.index].dead || !Eligible(object)) break;
                Component& comp = *object.Components()[k];
                if (!comp.IsActiveAndEnabled()) continue;
                if (e.phase == Phase::Enter) {
                    CallbackDispatch::TriggerEnter(comp, other);
                } else {
                    CallbackDispatch::TriggerStay(comp, other);
                }
            }
        }
    }
    events_.clear();
    --delivering_;
}

PhysicsWorld::Leave PhysicsWorld::LeaveOf(const Overlap& o) {
    Leave leave{Ref<Collider>(o.a), Ref<Collider>(o.b), o.announcedA, o.announcedB, false};
    leave.lifeA = o.a->life_;
    leave.lifeB = o.b->life_;
    return leave;
}

bool PhysicsWorld::SameLives(const Leave& leave) {
    const Collider* a = leave.a.Get();
    const Collider* b = leave.b.Get();
    return a != nullptr && b != nullptr && a->life_ == leave.lifeA && b->life_ == leave.lifeB;
}

void PhysicsWorld::DeliverLeave(Leave& leave) {
    for (int side = 0; side < 2; ++side) {
        if (!(side == 0 ? leave.toA : leave.toB)) continue;
        // A pooled object taken again, or a collider switched off and on, is not told about the
        // life it had before; nor is anyone told about that life as if it were the new one.
        if (!SameLives(leave)) return;
        GameObject& object = (side == 0 ? leave.a : leave.b)->Object();
        if (!CallbackDispatch::HearsTriggerLeave(object)) continue;
        for (std::size_t k = 0;; ++k) {
            // A callback may have destroyed either collider, or given either a new life.
            if (!SameLives(leave) || !Eligible(object)) break;
            Collider* a = leave.a.Get();
            Collider* b = leave.b.Get();
            if (k >= object.Components().size()) break;
            Component& comp = *object.Components()[k];
            if (comp.IsActiveAndEnabled())
                CallbackDispatch::TriggerLeave(comp, side == 0 ? *b : *a);
        }
    }
}

void PhysicsWorld::Owe(const Leave& leave) {
    leaves_.push_back(leave);
    LinkLeave(static_cast<std::uint32_t>(leaves_.size() - 1));
}

// Puts a leave at the head of the chains of both its colliders (those still alive).
void PhysicsWorld::LinkLeave(std::uint32_t index) {
    Leave& leave = leaves_[index];
    for (int side = 0; side < 2; ++side) {
        Collider* c = (side == 0 ? leave.a : leave.b).Get();
        std::uint32_t& next = side == 0 ? leave.nextA : leave.nextB;
        next = kNoLeave;
        if (c == nullptr) continue;
        owedObjects_.Insert(&c->Object());
        if (c->owedEpoch_ == leavesEpoch_) next = c->owedHead_;
        c->owedHead_ = index;
        c->owedEpoch_ = leavesEpoch_;
    }
}

void PhysicsWorld::CompactLeaves() {
    if (delivering_ > 0) return;
    ++leavesEpoch_;
    leavesDone_ = 0;
    leaves_.erase(
        std::remove_if(leaves_.begin(), leaves_.end(), [](const Leave& l) { return l.done; }),
        leaves_.end());
    // The set only filters: an object in it whose leaves are all delivered is looked at and
    // passed over. Clearing it on every compaction would wipe the whole table each time while
    // a big board is torn down.
    if (leaves_.empty()) owedObjects_.Clear();
    for (std::uint32_t i = 0; i < leaves_.size(); ++i) LinkLeave(i);
}

void PhysicsWorld::DeliverLeaves() {
    ++delivering_;
    // Index loop: a leave may switch off more colliders and owe more leaves.
    for (std::size_t i = 0; i < leaves_.size(); ++i) DeliverOwed(i);
    --delivering_;
    CompactLeaves();
}

void PhysicsWorld::DeliverOwed(std::size_t index) {
    if (leaves_[index].done) return;
    leaves_[index].done = true;
    ++leavesDone_;
    // A copy: callbacks may owe more leaves and move the list.
    Leave copy = leaves_[index];
    DeliverLeave(copy);
}

// The leaves owed to the colliders of one object, in the order they were owed: those owed
// while they are delivered come after the others.
void PhysicsWorld::DeliverLeavesOf(const GameObject& object) {
    ++delivering_;
    for (;;) {
        owedScratch_.clear();
        for (const auto& comp : object.Components()) {
            // Only a registered collider can be owed a leave, and its class is among these.
            if (!IsColliderClass(comp->ClassKey())) continue;
            const auto* c = static_cast<const Collider*>(comp.get());
            if (c->owedEpoch_ != leavesEpoch_) continue;
            for (std::uint32_t i = c->owedHead_; i != kNoLeave;) {
                const Leave& leave = leaves_[i];
                if (!leave.done) owedScratch_.push_back(i);
                i = leave.a.Get() == c ? leave.nextA : leave.nextB;
            }
        }
        if (owedScratch_.empty()) break;
        std::sort(owedScratch_.begin(), owedScratch_.end());
        owedScratch_.erase(std::unique(owedScratch_.begin(), owedScratch_.end()),
                           owedScratch_.end());
        for (std::size_t k = 0; k < owedScratch_.size(); ++k) DeliverOwed(owedScratch_[k]);
    }
    --delivering_;
    // Done leaves are dropped once they are the larger part, so that tearing down many objects
    // does not walk the list again for each.
    if (2 * leavesDone_ > leaves_.size()) CompactLeaves();
}

// With every component inactive nobody can hear a leave still owed: they are dropped, and the
// objects' destruction that follows has none to look for.
void PhysicsWorld::SceneEnding() {
    for (Leave& leave : leaves_) leave.done = true;
    CompactLeaves();
}

void PhysicsWorld::ObjectDestroying(GameObject& object) {
    // The other side hears of it now, while the leaving collider still exists.
    if (leaves_.size() > leavesDone_ && owedObjects_.Contains(&object)) DeliverLeavesOf(object);
}

}  // namespace engine
