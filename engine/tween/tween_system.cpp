/*
 * Owns the pool of tweens and sequences and plays them once per LateStage call. NewNode hands out
 * a slot and lists it in active_; each frame it takes a short path in LateStage or goes through
 * Advance, then RenderLeaf for a value or RenderLoop and its children for a sequence. The first
 * render captures the start value, and later ones pass eased values to the setter. Getters,
 * setters and callbacks may call back into the system, so renders watch the root's epoch, and
 * slots are freed only while busy_ is 0.
 */
#include "engine/tween/tween_system.h"

#include "engine/core/callback_dispatch.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/tween/punch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {

using detail::kNoNode;

namespace {

// The Quat constructor takes w first, while the Vec4 form keeps it last; ToVec4 is the exact
// reverse.
Quat ToQuat(const Vec4& v) {
    return Quat(v.w, v.x, v.y, v.z);
}
Vec4 ToVec4(const Quat& q) {
    return Vec4(q.x, q.y, q.z, q.w);
}

// Where a time inside a nested node (after its delay) falls: loop and position in it.
// A negative time is "before the beginning", position −1.
void Locate(float x, int loops, float duration, int& loop, float& pos) {
    if (x < 0.0f) {
        loop = 0;
        pos = -1.0f;
    } else if (duration <= 0.0f) {
        // A node of no length is over as soon as it begins, so it sits in its last loop at
        // position 0.
        loop = loops - 1;
        pos = 0.0f;
    } else {
        const float k = std::floor(x / duration);
        // From the end of the last loop onwards the position stays at duration. With duration 0.5
        // and 3 loops, x = 1.2 gives loop 2 at 0.2, and x = 1.5 gives loop 2 at 0.5. The
        // comparison is made in float, before the cast, so a huge k does not reach int.
        if (k >= static_cast<float>(loops)) {
            loop = loops - 1;
            pos = duration;
        } else {
            loop = static_cast<int>(k);
            pos = x - k * duration;
        }
    }
}

}  // namespace

// ---- setup ---------------------------------------------------------------------------------

TweenSystem::TweenSystem(Scene& scene) : scene_(scene) {}

TweenSystem::~TweenSystem() = default;

// Gives null when the scene has no tween system; Of throws std::logic_error instead.
TweenSystem* TweenSystem::Find(Scene& scene) {
    return scene.GetSystem<TweenSystem>();
}

TweenSystem& TweenSystem::Of(Scene& scene) {
    if (TweenSystem* s = Find(scene)) return *s;
    throw std::logic_error(
        "the scene has no TweenSystem (add one with scene.AddSystem<TweenSystem>(scene))");
}

// Unset falls back to OutQuad. The default is read when a tween is made or its ease is set to
// Unset, so changing it leaves existing tweens as they are.
void TweenSystem::SetDefaultEase(Ease ease) {
    defaultEase_ = ease == Ease::Unset ? Ease::OutQuad : ease;
}

// Slots live in separately allocated chunks that stay where they are when chunks_ grows, which is
// why the code below can hold a Node reference across a callback that makes new tweens. The pool
// grows by whole chunks until it has at least count slots, and it does not shrink for a smaller
// count.
void TweenSystem::Reserve(std::size_t count) {
    while (Capacity() < count) {
        const auto base = static_cast<std::uint32_t>(Capacity());
        chunks_.push_back(std::make_unique<Chunk>());
        // Room for an authored easing curve in every slot: the first curve a pooled slot is
        // given during play must not allocate (a longer curve still grows its slot once).
        for (Cold& cold : chunks_.back()->cold) cold.curve.reserve(kCurveKeys);
        free_.reserve(Capacity());
        // Lowest slot on top, so slots fill in order and iteration stays close to linear.
        for (std::uint32_t k = kChunkSize; k-- > 0;) free_.push_back(base + k);
    }
    if (active_.capacity() < count) active_.reserve(count);
    if (pendingFree_.capacity() < count) pendingFree_.reserve(count);
    // Path tables for one slot in eight, with room for a path of every segment at the default
    // sampling: path tweens begun in play take no memory.
    const std::size_t paths = Capacity() / 8;
    freePaths_.reserve(paths);
    while (paths_.size() < paths) {
        paths_.emplace_back().cumulative.reserve(kReservedPathSamples);
        // Inserted at the front because tables are taken from the back: the lowest new index is
        // handed out first, and tables already waiting keep their turn.
        freePaths_.insert(freePaths_.begin(), static_cast<std::uint32_t>(paths_.size() - 1));
    }
}

std::size_t TweenSystem::LiveCount() const {
    return Capacity() - free_.size();
}

// Takes a free slot and resets the fields a former user may have left; FreeNode has already
// cleared the callables, the curve and the target. The generation is left alone, since it tells
// old handles from new ones, and it goes into active_ together with the slot.
std::uint32_t TweenSystem::NewNode(Kind kind, float duration, bool topLevel) {
    if (free_.empty()) Reserve(Capacity() + kChunkSize);
    const std::uint32_t i = free_.back();
    free_.pop_back();
    Node& n = N(i);
    n.state = State::Playing;
    n.kind = kind;
    // A sequence starts out Linear, so its children play at their own pace until it is given an
    // ease.
    n.ease = kind == Kind::Sequence ? Ease::Linear : defaultEase_;
    n.loopType = LoopType::Restart;
    n.flags = detail::kFresh | detail::kAutoKill;
    n.loop = 0;
    // Negative, NaN and infinite durations become 0, a length the playing code handles separately.
    n.duration = duration > 0.0f && std::isfinite(duration) ? duration : 0.0f;
    n.position = 0.0f;
    n.from = n.to = 0.0f;
    Warm& w = W(i);
    w.a = w.b = Vec4(0.0f);
    w.epoch = 0;
    w.loops = 1;
    w.delay = 0.0f;
    w.delayElapsed = 0.0f;
    Cold& c = C(i);
    c.c = Vec4(0.0f);
    Links& l = L(i);
    l.start = 0.0f;
    l.parent = kNoNode;
    l.firstChild = l.lastChild = l.next = l.prev = kNoNode;
    c.lastInsert = 0.0f;
    c.path = kNoNode;
    if (topLevel) active_.push_back({i, n.generation});
    return i;
}

// Reuses a returned table or adds one at the end. The arc lengths stay empty until Capture,
// because they depend on where the value is when the path begins. samples is held to 1..256, as
// Capture divides by it.
std::uint32_t TweenSystem::NewPathRecord(const BezierPath& path, int samples) {
    std::uint32_t index;
    if (!freePaths_.empty()) {
        index = freePaths_.back();
        freePaths_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(paths_.size());
        paths_.emplace_back();
        freePaths_.reserve(paths_.size());  // room to hand every table back
    }
    detail::PathRecord& r = paths_[index];
    r.path = path;
    r.samples = std::clamp(samples, 1, 256);
    r.length = 0.0f;
    r.cumulative.clear();
    return index;
}

engine::Sequence TweenSystem::Sequence() {
    // The class name is qualified here because inside TweenSystem the plain name means this
    // method.
    const std::uint32_t i = NewNode(Kind::Sequence, 0.0f, true);
    return engine::Sequence(*this, i, N(i).generation);
}

// ---- shortcuts -----------------------------------------------------------------------------

Tween TweenSystem::Move(Transform& t, const Vec3& end, float duration) {
    // The lambdas hold a raw pointer to the transform, so the owner is set as the target:
    // RenderLeaf tests the target before it calls getter or setter, and a tween whose owner is
    // gone is discarded without touching the pointer. The other shortcuts follow the same pattern.
    Transform* p = &t;
    return To([p] { return p->Position(); }, [p](const Vec3& v) { p->SetPosition(v); }, end,
              duration)
        .SetTarget(t.Owner());
}

Tween TweenSystem::MoveAxis(Transform& t, int axis, float end, float duration) {
    Transform* p = &t;
    return To([p, axis] { return p->Position()[axis]; },
              [p, axis](float v) {
                  // Reads the whole position afresh and changes one component, so tweens on the
                  // other axes and code that moves the object are not overwritten.
                  Vec3 w = p->Position();
                  w[axis] = v;
                  p->SetPosition(w);
              },
              end, duration)
        .SetTarget(t.Owner());
}

Tween TweenSystem::LocalMove(Transform& t, const Vec3& end, float duration) {
    Transform* p = &t;
    return To([p] { return p->LocalPosition(); }, [p](const Vec3& v) { p->SetLocalPosition(v); },
              end, duration)
        .SetTarget(t.Owner());
}

Tween TweenSystem::LocalMoveAxis(Transform& t, int axis, float end, float duration) {
    Transform* p = &t;
    return To([p, axis] { return p->LocalPosition()[axis]; },
              [p, axis](float v) {
                  // As in MoveAxis, the other two components keep their present values.
                  Vec3 l = p->LocalPosition();
                  l[axis] = v;
                  p->SetLocalPosition(l);
              },
              end, duration)
        .SetTarget(t.Owner());
}

Tween TweenSystem::Scale(Transform& t, const Vec3& end, float duration) {
    Transform* p = &t;
    return To([p] { return p->LocalScale(); }, [p](const Vec3& v) { p->SetLocalScale(v); }, end,
              duration)
        .SetTarget(t.Owner());
}

Tween TweenSystem::ScaleUniform(Transform& t, float end, float duration) {
    // Only the end is uniform: each axis starts from its own current scale, so an uneven scale
    // evens out on the way.
    return Scale(t, Vec3(end), duration);
}

Tween TweenSystem::LocalRotate(Transform& t, const Vec3& eulerEnd, float duration,
                               RotateMode mode) {
    Transform* p = &t;
    return ToRotation([p] { return p->LocalRotation(); },
                      [p](const Quat& q) { p->SetLocalRotation(q); }, eulerEnd, duration, mode)
        .SetTarget(t.Owner());
}

Tween TweenSystem::LocalRotateQuaternion(Transform& t, const Quat& end, float duration) {
    Transform* p = &t;
    return To([p] { return p->LocalRotation(); }, [p](const Quat& q) { p->SetLocalRotation(q); },
              end, duration)
        .SetTarget(t.Owner());
}

Tween TweenSystem::RotateAroundLocal(Transform& t, const Vec3& axis, float degrees,
                                     float duration) {
    Transform* p = &t;
    return RotateAround([p] { return p->LocalRotation(); },
                        [p](const Quat& q) { p->SetLocalRotation(q); }, axis, degrees, duration)
        .SetTarget(t.Owner());
}

Tween TweenSystem::PunchPosition(Transform& t, const Vec3& strength, float duration, int vibrato,
                                 float elasticity) {
    // strength is an offset and not an end value. PunchWave gives 0 at t = 1, so a punch whose
    // easing ends at 1 finishes where Capture found the position.
    Transform* p = &t;
    return Punch([p] { return p->LocalPosition(); }, [p](const Vec3& v) { p->SetLocalPosition(v); },
                 strength, duration, vibrato, elasticity)
        .SetTarget(t.Owner());
}

Tween TweenSystem::PunchScale(Transform& t, const Vec3& strength, float duration, int vibrato,
                              float elasticity) {
    Transform* p = &t;
    return Punch([p] { return p->LocalScale(); }, [p](const Vec3& v) { p->SetLocalScale(v); },
                 strength, duration, vibrato, elasticity)
        .SetTarget(t.Owner());
}

Tween TweenSystem::PunchRotation(Transform& t, const Vec3& strength, float duration, int vibrato,
                                 float elasticity) {
    // Here the strength is a set of Euler angles, turned into a rotation and multiplied onto the
    // captured one in Apply.
    Transform* p = &t;
    return PunchRotation([p] { return p->LocalRotation(); },
                         [p](const Quat& q) { p->SetLocalRotation(q); }, strength, duration,
                         vibrato, elasticity)
        .SetTarget(t.Owner());
}

Tween TweenSystem::Path(Transform& t, const BezierPath& path, float duration,
                        int samplesPerSegment) {
    Transform* p = &t;
    return Path([p] { return p->Position(); }, [p](const Vec3& v) { p->SetPosition(v); }, path,
                duration, samplesPerSegment)
        .SetTarget(t.Owner());
}

// ---- handles -------------------------------------------------------------------------------

TweenSystem::Node* TweenSystem::Live(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= Capacity()) return nullptr;
    Node& n = N(slot);
    if (n.generation != generation || n.state == State::Free || n.state == State::Dead)
        return nullptr;
    return &n;
}

const TweenSystem::Node* TweenSystem::Live(std::uint32_t slot, std::uint32_t generation) const {
    // The non-const overload only reads, so casting const away changes nothing.
    return const_cast<TweenSystem*>(this)->Live(slot, generation);
}

// Refuses a nested tween with a warning. Its time comes from the sequence, whose start times were
// worked out from the tween's length, so moving or resizing it alone would break the timeline.
bool TweenSystem::Controllable(const Node& n, std::string_view operation) const {
    if (!(n.flags & detail::kNested)) return true;
    log::Warning("Tween.{} ignored: the tween plays inside a sequence; control the sequence",
                 operation);
    return false;
}

// Clearing kCurve puts a curve set earlier out of use, so the later of SetEase and SetCurve wins.
// There is no nested check, because an ease changes no length and so may still be set inside a
// sequence.
void TweenSystem::SetEase(std::uint32_t slot, std::uint32_t gen, Ease ease) {
    if (Node* n = Live(slot, gen)) {
        n->ease = ease == Ease::Unset ? defaultEase_ : ease;
        n->flags &= static_cast<std::uint16_t>(~detail::kCurve);
    }
}

void TweenSystem::SetCurve(std::uint32_t slot, std::uint32_t gen, const AnimationCurve& curve) {
    Node* n = Live(slot, gen);
    if (n == nullptr) return;
    if (curve.Empty()) {
        log::Warning("Tween.SetEase: the easing curve has no keys; the tween keeps its easing");
        return;
    }
    // assign copies the keys into the slot's own vector, so the caller's curve need not outlive
    // this call, and the room reserved for the slot is used while the keys fit.
    C(slot).curve.assign(curve.Keys().begin(), curve.Keys().end());
    n->flags |= detail::kCurve;
}

void TweenSystem::SetDelay(std::uint32_t slot, std::uint32_t gen, float seconds) {
    Node* n = Live(slot, gen);
    if (n == nullptr || !Controllable(*n, "SetDelay")) return;
    // Negative, NaN and infinite delays become 0.
    W(slot).delay = seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0f;
}

void TweenSystem::SetLoops(std::uint32_t slot, std::uint32_t gen, int loops, LoopType type) {
    Node* n = Live(slot, gen);
    if (n == nullptr || !Controllable(*n, "SetLoops")) return;
    // Any negative count means endless and is stored as −1; 0 becomes 1, because a tween plays at
    // least once.
    W(slot).loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    n->loopType = type;
}

void TweenSystem::SetFlag(std::uint32_t slot, std::uint32_t gen, std::uint16_t f, bool on) {
    if (Node* n = Live(slot, gen)) {
        if (on)
            n->flags |= f;
        else
            n->flags &= static_cast<std::uint16_t>(~f);
    }
}

void TweenSystem::SetTarget(std::uint32_t slot, std::uint32_t gen, Ref<Tracked> target) {
    Node* n = Live(slot, gen);
    if (n == nullptr) return;
    // Tested before the move, which may leave target empty. A tween without a target keeps
    // kHasTarget clear and so stays eligible for the shortest path in LateStage.
    const bool has = static_cast<bool>(target);
    W(slot).target = std::move(target);
    if (has)
        n->flags |= detail::kHasTarget;
    else
        n->flags &= static_cast<std::uint16_t>(~detail::kHasTarget);
}

bool TweenSystem::IsActive(std::uint32_t slot, std::uint32_t gen) const {
    return Live(slot, gen) != nullptr && !TargetDead(slot);
}

bool TweenSystem::IsPlaying(std::uint32_t slot, std::uint32_t gen) const {
    if (Live(slot, gen) == nullptr || TargetDead(slot)) return false;
    // A nested tween has no clock of its own, so the answer is the state of the outermost
    // sequence.
    std::uint32_t i = slot;
    while (L(i).parent != kNoNode) i = L(i).parent;
    return N(i).state == State::Playing;
}

float TweenSystem::Duration(std::uint32_t slot, std::uint32_t gen) const {
    const Node* n = Live(slot, gen);
    return n != nullptr ? n->duration : 0.0f;
}

float TweenSystem::Elapsed(std::uint32_t slot, std::uint32_t gen) const {
    const Node* n = Live(slot, gen);
    // loop and position are kept up only for top-level nodes, so a nested tween reports 0.
    // Otherwise loop 2 of a 0.5 s tween at position 0.1 gives 2 × 0.5 + 0.1 = 1.1 s.
    if (n == nullptr || (n->flags & detail::kNested)) return 0.0f;
    return static_cast<float>(n->loop) * n->duration + n->position;
}

int TweenSystem::CompletedLoops(std::uint32_t slot, std::uint32_t gen) const {
    const Node* n = Live(slot, gen);
    if (n == nullptr) return 0;
    // loop is an index, so a tween that has completed 3 loops holds 2 and reports 3.
    return n->state == State::Completed ? n->loop + 1 : n->loop;
}

// Frees wait for the outermost Leave, because callers further up the stack may still hold
// references to nodes that have died.
void TweenSystem::Leave() {
    if (--busy_ == 0) FlushFrees();
}

// Makes r the root of a new operation and saves the state of the one under way. A callback fired
// while one tween renders may kill or complete another; without the saved state, the epoch and
// failure marks of the second would be taken for those of the first when control returns to it.
// Enter also holds back frees until the scope ends.
TweenSystem::RootScope::RootScope(TweenSystem& s, std::uint32_t r)
    : system(s),
      root(s.root_),
      epoch(s.rootEpoch_),
      discard(s.discardRoot_),
      fail(s.failRoot_),
      silent(s.silent_) {
    s.Enter();
    s.root_ = r;
    s.rootEpoch_ = s.W(r).epoch;
    s.discardRoot_ = s.failRoot_ = s.silent_ = false;
}

// Puts back the outer operation's state, including the epoch it remembered. If this scope changed
// the same root, the epochs now differ and the outer render stops at its next RootIntact. Leave
// comes last, since it may free slots and run destructors of captured values.
TweenSystem::RootScope::~RootScope() {
    system.root_ = root;
    system.rootEpoch_ = epoch;
    system.discardRoot_ = discard;
    system.failRoot_ = fail;
    system.silent_ = silent;
    system.Leave();
}

void TweenSystem::Kill(std::uint32_t slot, std::uint32_t gen, bool complete) {
    Node* n = Live(slot, gen);
    if (n == nullptr || !Controllable(*n, "Kill")) return;
    RootScope scope(*this, slot);
    // With the target gone neither setter nor callbacks may run, so the tween is dropped silently
    // even when complete was asked for.
    if (TargetDead(slot)) {
        KillNode(slot, false);
        return;
    }
    if (complete && n->state != State::Completed) {
        CompleteNow(slot);
        // Auto-kill in CompleteNow may already have ended the tween and run its kill callback; the
        // handle is then stale and nothing is left to do. If the completion callback restarted the
        // tween instead, it is still killed below.
        if (Live(slot, gen) == nullptr) return;
    }
    KillNode(slot, true);
}

void TweenSystem::Complete(std::uint32_t slot, std::uint32_t gen) {
    Node* n = Live(slot, gen);
    if (n == nullptr || !Controllable(*n, "Complete")) return;
    RootScope scope(*this, slot);
    if (TargetDead(slot)) {
        KillNode(slot, false);
        return;
    }
    // The kill callback is not run from here: it comes from Completed, and only with auto-kill on.
    CompleteNow(slot);
}

void TweenSystem::Pause(std::uint32_t slot, std::uint32_t gen, bool pause) {
    Node* n = Live(slot, gen);
    if (n == nullptr || !Controllable(*n, pause ? "Pause" : "Play")) return;
    // Pausing sets kAdvanced, so the tween can no longer join a sequence. A completed tween is
    // left alone in both directions; Restart, or Goto to an earlier time, brings it back.
    if (pause && n->state == State::Playing) {
        n->state = State::Paused;
        n->flags |= detail::kAdvanced;
    } else if (!pause && n->state == State::Paused) {
        n->state = State::Playing;
    }
}

void TweenSystem::Restart(std::uint32_t slot, std::uint32_t gen, bool includeDelay) {
    Node* n = Live(slot, gen);
    if (n == nullptr || !Controllable(*n, "Restart")) return;
    if (TargetDead(slot)) {
        RootScope scope(*this, slot);
        KillNode(slot, false);
        return;
    }
    Warm& w = W(slot);
    // The new epoch stops a render of this tween that is still under way, for example when its own
    // update callback calls Restart. Nothing is rendered here, so a RootScope is needed only for
    // the kill above.
    ++w.epoch;
    n->state = State::Playing;
    n->loop = 0;
    n->position = 0.0f;
    // kStarted stays set, so the next play uses the start values captured the first time. kFresh
    // makes a sequence begin from −1, which lets callbacks placed at time 0 fire again.
    n->flags |= detail::kFresh | detail::kAdvanced;
    if (includeDelay) {
        n->flags &= static_cast<std::uint16_t>(~detail::kDelayDone);
        w.delayElapsed = 0.0f;
    } else {
        n->flags |= detail::kDelayDone;
        w.delayElapsed = w.delay;
    }
}

void TweenSystem::Goto(std::uint32_t slot, std::uint32_t gen, float seconds, bool andPlay) {
    Node* n = Live(slot, gen);
    if (n == nullptr || !Controllable(*n, "Goto")) return;
    RootScope scope(*this, slot);
    if (TargetDead(slot)) {
        KillNode(slot, false);
        return;
    }
    // A NaN becomes 0 as well, because std::max returns its first argument when the comparison is
    // false.
    seconds = std::max(0.0f, seconds);
    const float d = n->duration;
    Warm& w = W(slot);
    // At or past the total length the jump is a completion, and andPlay has no effect. An endless
    // tween does not take this branch.
    if (w.loops >= 0 && seconds >= d * static_cast<float>(w.loops)) {
        CompleteNow(slot);
        return;
    }
    // rootEpoch_ takes the new value so that this render counts as intact, while an outer render
    // of the same tween finds a changed epoch and stops.
    ++w.epoch;
    rootEpoch_ = w.epoch;
    n->flags |= detail::kAdvanced | detail::kDelayDone;
    w.delayElapsed = w.delay;
    int k = 0;
    float pos = seconds;
    if (d > 0.0f) {
        // For example, 1.2 s into loops of 0.5 s is loop 2 at 0.2 s.
        k = static_cast<int>(std::floor(seconds / d));
        pos = seconds - static_cast<float>(k) * d;
    }
    // Where the loop was last drawn: for a sequence, the order of from and pos decides which
    // children are visited and in which direction.
    float from;
    if (n->flags & detail::kFresh)
        from = -1.0f;
    else if (k == n->loop)
        from = n->position;
    else
        from = k > n->loop ? -1.0f : d;  // later loop: from its start; earlier: back from its end
    // Written before rendering, so that a callback which restarts or moves the tween has the last
    // word; writing these afterwards would undo its change.
    n->flags &= static_cast<std::uint16_t>(~detail::kFresh);
    n->loop = k;
    n->position = pos;
    // Holds back sequence callbacks and the completion callbacks of nested tweens that the jump
    // passes over.
    silent_ = true;
    RenderLoop(slot, k, from, pos);
    silent_ = false;
    // When Settle fails, the tween is dead or a callback has given it a new state, which must not
    // be overwritten.
    if (!Settle()) return;
    n->state = andPlay ? State::Playing : State::Paused;
}

// ---- sequences -----------------------------------------------------------------------------

float TweenSystem::Span(std::uint32_t i) const {
    // The time a node takes up in its parent: the delay once, then every loop. A delay of 0.2 with
    // 3 loops of 0.5 gives 1.7 s.
    const Warm& w = W(i);
    const int loops = w.loops < 0 ? 1 : w.loops;  // endless loops play once inside a sequence
    return w.delay + N(i).duration * static_cast<float>(loops);
}

// Returns the sequence only while its timeline may still change. Once nested, its length is
// already part of its parent's timeline; refusing it also rules out a cycle, since a nested
// sequence can take no more children. A stale handle gives null without a warning.
TweenSystem::Node* TweenSystem::Buildable(std::uint32_t seq, std::uint32_t gen,
                                          std::string_view operation) {
    Node* s = Live(seq, gen);
    if (s == nullptr) return nullptr;
    if (s->kind != Kind::Sequence) return nullptr;
    if (s->flags & (detail::kAdvanced | detail::kNested)) {
        log::Warning("Sequence.{} ignored: the sequence has already started or is nested",
                     operation);
        return nullptr;
    }
    return s;
}

// Puts the child into the sibling list, which is sorted by start time, searching from the back
// because most additions go near the end. RenderChildren relies on this order to stop early.
void TweenSystem::Link(std::uint32_t seq, std::uint32_t child, float start) {
    Links& cn = L(child);
    cn.start = start;
    cn.parent = seq;
    N(child).flags |= detail::kNested;
    Links& sn = L(seq);
    // After every child that starts no later: equal starts keep the order they were added in.
    std::uint32_t after = sn.lastChild;
    while (after != kNoNode && L(after).start > start) after = L(after).prev;
    // after is the child to follow, or kNoNode for the front of the list. Both neighbours are then
    // pointed at the new child, with firstChild or lastChild changed instead where there is no
    // neighbour.
    cn.prev = after;
    cn.next = after == kNoNode ? sn.firstChild : L(after).next;
    if (after == kNoNode)
        sn.firstChild = child;
    else
        L(after).next = child;
    if (cn.next == kNoNode)
        sn.lastChild = child;
    else
        L(cn.next).prev = child;
}

void TweenSystem::AddChild(std::uint32_t seq, std::uint32_t seqGen, const Tween& child, Place where,
                           float at) {
    static constexpr std::string_view kNames[] = {"Append", "Join", "Insert", "Prepend"};
    const std::string_view op = kNames[static_cast<int>(where)];
    Node* s = Buildable(seq, seqGen, op);
    if (s == nullptr) return;
    if (child.system_.Get() != this) {
        log::Warning("Sequence.{} ignored: the tween belongs to no tween system or another one",
                     op);
        return;
    }
    Node* c = Live(child.slot_, child.generation_);
    // c == s refuses a sequence added to itself. A tween that has already played or been
    // controlled is refused too, so a child always enters with its loop and position untouched.
    if (c == nullptr || c == s || (c->flags & (detail::kNested | detail::kAdvanced)) ||
        c->state != State::Playing) {
        log::Warning(
            "Sequence.{} ignored: the tween must be alive, fresh (never played or controlled) "
            "and in no other sequence",
            op);
        return;
    }
    const float span = Span(child.slot_);
    Cold& sc = C(seq);
    float start = 0.0f;
    switch (where) {
        case Place::Append:
            start = s->duration;
            s->duration += span;
            sc.lastInsert = start;
            break;
        case Place::Join:
            // Starts together with the last item placed. A joined tween may be the shorter or the
            // longer one, so the maximum keeps the timeline covering both.
            start = sc.lastInsert;
            s->duration = std::max(s->duration, start + span);
            break;
        case Place::Insert:
            start = std::max(0.0f, at);
            s->duration = std::max(s->duration, start + span);
            sc.lastInsert = start;
            break;
        case Place::Prepend:
            // Moving every child by the same amount keeps the list sorted, so the others need no
            // relinking.
            for (std::uint32_t k = L(seq).firstChild; k != kNoNode; k = L(k).next)
                L(k).start += span;
            s->duration += span;
            sc.lastInsert = 0.0f;
            break;
    }
    // The child's entry in active_ is not removed here; LateStage drops it when it finds kNested
    // set.
    Link(seq, child.slot_, start);
}

// An interval has no node of its own: it only lengthens the timeline and, when prepended, moves
// the children later. After an appended interval a Join starts at the beginning of the gap, since
// lastInsert takes the length from before the interval.
void TweenSystem::AddInterval(std::uint32_t seq, std::uint32_t seqGen, float seconds,
                              bool prepend) {
    Node* s = Buildable(seq, seqGen, prepend ? "PrependInterval" : "AppendInterval");
    if (s == nullptr) return;
    seconds = seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0f;
    Cold& sc = C(seq);
    if (prepend) {
        for (std::uint32_t k = L(seq).firstChild; k != kNoNode; k = L(k).next)
            L(k).start += seconds;
        sc.lastInsert = 0.0f;
    } else {
        sc.lastInsert = s->duration;
    }
    s->duration += seconds;
}

// ---- playing -------------------------------------------------------------------------------

bool TweenSystem::AnyTargetDead(std::uint32_t i) {
    // Searches nested sequences to any depth, as one lost target below is enough for LateStage to
    // discard the whole root.
    if (TargetDead(i)) return true;
    if (N(i).kind != Kind::Sequence) return false;
    for (std::uint32_t k = L(i).firstChild; k != kNoNode; k = L(k).next)
        if (AnyTargetDead(k)) return true;
    return false;
}

// Plays each listed tween once and compacts active_ in place: kept trails r, so surviving entries
// move down without a second list. count is fixed at the start because callbacks may add entries
// while the loop runs.
void TweenSystem::LateStage(float deltaTime) {
    const float unscaled = scene_.Time().unscaledDeltaTime;
    Enter();
    const std::size_t count = active_.size();
    std::size_t kept = 0;
    for (std::size_t r = 0; r < count; ++r) {
        // Copied, because a callback that makes a tween may reallocate active_.
        const Entry e = active_[r];
        Node& n = N(e.slot);
        // The tween was killed after it was listed; skipping it drops the entry.
        if (n.generation != e.generation) continue;
        const float dt = (n.flags & detail::kUnscaled) ? unscaled : deltaTime;
        const float to = n.position + dt;
        // Most tweens most frames: a started float tween at the top level, past its delay, with
        // no target, curve or update callback, inside a loop that plays forwards. Only its value
        // needs setting, from the hot line alone.
        constexpr std::uint16_t kRunning = detail::kStarted | detail::kDelayDone;
        // One comparison checks everything: the two kRunning flags must be set and the other five
        // in the mask clear.
        constexpr std::uint16_t kPlainMask = kRunning | detail::kFresh | detail::kCurve |
                                             detail::kOnUpdate | detail::kNested |
                                             detail::kHasTarget;
        if ((n.flags & kPlainMask) == kRunning && n.state == State::Playing &&
            n.kind == Kind::Float && n.loopType == LoopType::Restart && to < n.duration) {
            n.position = to;
            const float p = EvaluateEaseInline(n.ease, to / n.duration);
            // SetFloat returns false when the setter threw; the tween is then killed, with its
            // kill callback.
            if (!SetFloat(n, n.from + (n.to - n.from) * p)) KillNode(e.slot, true);
        } else if (n.flags & detail::kNested) {
            continue;  // left this list when it joined its sequence
        } else if (n.state == State::Playing) {
            // Other value tweens running inside their loop also need only their value set;
            // everything else (start, delay, loops, ends, callbacks, curves, targets gone) takes
            // the general path.
            constexpr std::uint16_t kSlow = detail::kFresh | detail::kCurve | detail::kOnUpdate;
            // kind < Kind::Sequence counts on the enum listing the value kinds before Sequence and
            // Callback.
            if (n.kind < Kind::Sequence && (n.flags & (kSlow | kRunning)) == kRunning &&
                to < n.duration && !TargetDead(e.slot)) {
                n.position = to;
                float u = to / n.duration;
                if (n.loopType == LoopType::Yoyo && (n.loop & 1) != 0) u = 1.0f - u;
                const float p = EvaluateEaseInline(n.ease, u);
                bool ok;
                // An Incremental tween needs its loop number added, which Apply does.
                if (n.kind == Kind::Float && n.loopType != LoopType::Incremental) {
                    ok = SetFloat(n, n.from + (n.to - n.from) * p);
                } else {
                    ok = Apply(e.slot, n, p, n.loop);
                }
                if (!ok) KillNode(e.slot, true);
            } else {
                Advance(e.slot, dt);
            }
        } else if (n.state == State::Paused || n.state == State::Completed) {
            // Idle tweens are not rendered, so look for a destroyed target here.
            if (AnyTargetDead(e.slot)) {
                RootScope scope(*this, e.slot);
                KillNode(e.slot, false);
            }
        }
        // Tested after playing, since the tween may have been killed during this very pass.
        if (n.generation == e.generation && !(n.flags & detail::kNested)) active_[kept++] = e;
    }
    // Tweens made by callbacks during the loop start next frame.
    for (std::size_t r = count; r < active_.size(); ++r) active_[kept++] = active_[r];
    active_.resize(kept);
    Leave();
}

// Moves one top-level node by dt and renders it. The root state is set directly instead of through
// a RootScope, as LateStage has already called Enter and handles one tween at a time.
void TweenSystem::Advance(std::uint32_t i, float dt) {
    Node& n = N(i);
    Warm& w = W(i);
    root_ = i;
    rootEpoch_ = w.epoch;
    discardRoot_ = failRoot_ = false;
    n.flags |= detail::kAdvanced;
    if (TargetDead(i)) {
        KillNode(i, false);
        return;
    }
    if (!(n.flags & detail::kDelayDone)) {
        w.delayElapsed += dt;
        if (w.delayElapsed < w.delay) return;
        // Time beyond the delay is played in the same frame: with a delay of 0.5, 0.48 already
        // waited and dt = 0.05, 0.03 s is left to play.
        dt = w.delayElapsed - w.delay;
        w.delayElapsed = w.delay;
        n.flags |= detail::kDelayDone;
    }
    const float d = n.duration;
    const bool fresh = (n.flags & detail::kFresh) != 0;
    n.flags &= static_cast<std::uint16_t>(~detail::kFresh);
    float to = n.position + dt;

    if (n.kind != Kind::Sequence) {
        // A value tween is drawn from its loop and position alone: no need to walk the loops.
        if (to < d) {
            // Stored before rendering, for the same reason as in Goto: a setter or update callback
            // may restart the tween.
            n.position = to;
            RenderLeaf(i, n.loop, to);
            Settle();
            return;
        }
        // Several loops may pass in one frame: duration 0.5, position 0.4 and dt = 0.7 give to =
        // 1.1, so 2 loops pass and the new position is 0.1. The cap at 1e9 keeps the cast within
        // int, and a tween of no length passes one loop per frame.
        const int passed = d > 0.0f ? static_cast<int>(std::min(to / d, 1e9f)) : 1;
        const bool finite = w.loops >= 0;
        // Running past the last loop lands exactly on its end, however much time is left over.
        if (finite && n.loop + passed >= w.loops) {
            n.loop = w.loops - 1;
            n.position = d;
            RenderLeaf(i, n.loop, d);
            if (!Settle()) return;
            Completed(i);
            return;
        }
        n.loop += passed;
        n.position = d > 0.0f ? to - static_cast<float>(passed) * d : 0.0f;
        RenderLeaf(i, n.loop, n.position);
        Settle();
        return;
    }

    // Unlike a value, a sequence is walked loop by loop, because each loop has callbacks of its
    // own to fire. Starting from −1 makes a callback at time 0 count as crossed.
    float from = fresh ? -1.0f : n.position;
    for (;;) {
        const bool last = w.loops >= 0 && n.loop >= w.loops - 1;
        if (to < d) {
            n.position = to;
            RenderLoop(i, n.loop, from, to);
            Settle();
            return;
        }
        n.position = d;
        RenderLoop(i, n.loop, from, d);
        // A callback may have killed or restarted the sequence, and the loop counters below would
        // then spoil its new state.
        if (!Settle()) return;
        if (last) {
            Completed(i);
            return;
        }
        to -= d;
        ++n.loop;
        n.position = 0.0f;
        // A Yoyo loop begins where the last one ended, so starting from 0 keeps a callback at the
        // turning point from firing twice. The other loop types jump back to the beginning, and −1
        // lets callbacks at time 0 fire again.
        from = n.loopType == LoopType::Yoyo ? 0.0f : -1.0f;
        if (d <= 0.0f && w.loops < 0) return;  // endless loops of nothing: one per frame
    }
}

// Becomes false once a callback has killed, restarted or completed the root, since each of these
// raises its epoch, or once a target was lost or a getter or setter threw. The render methods test
// it after firing a callback and unwind.
bool TweenSystem::RootIntact() const {
    return !discardRoot_ && !failRoot_ && W(root_).epoch == rootEpoch_;
}

// Carries out at the root what a render deep in the tree could only mark: a lost target kills the
// root silently, a throwing getter or setter kills it with kill callbacks, and the silent way wins
// when both are marked. False tells the caller to leave the node alone, as it is dead or was
// changed by a callback.
bool TweenSystem::Settle() {
    if (discardRoot_ || failRoot_) {
        const bool callbacks = !discardRoot_;
        discardRoot_ = failRoot_ = false;
        KillNode(root_, callbacks);
        return false;
    }
    return W(root_).epoch == rootEpoch_;
}

bool TweenSystem::RenderLoop(std::uint32_t i, int loop, float from, float to) {
    Node& n = N(i);
    if (n.kind != Kind::Sequence) return RenderLeaf(i, loop, to);
    const float d = n.duration;
    const bool reversed = n.loopType == LoopType::Yoyo && (loop & 1) != 0;
    // Turns a time within the loop into a place on the children's timeline. A reversed loop runs
    // from d down to 0: with d = 2, Linear easing and x = 0.5, u goes from 0.25 to 0.75 and the
    // result is 1.5. For such a loop the place before the beginning is therefore d.
    auto map = [&](float x) {
        if (x < 0.0f) return reversed ? d : -1.0f;
        float u = d > 0.0f ? std::min(x / d, 1.0f) : 1.0f;
        if (reversed) u = 1.0f - u;
        const float e = (n.flags & detail::kCurve) ? AnimationCurve::Evaluate(C(i).curve, u)
                                                   : EvaluateEase(n.ease, u);
        return e * d;
    };
    // An ease that swings back, such as InBack, can map to below from; the children are then
    // walked backwards for that frame.
    if (!RenderChildren(i, map(from), map(to))) return false;
    if (n.flags & detail::kOnUpdate) {
        Fire(C(i).onUpdate, "tween update callback");
        if (!RootIntact()) return false;
    }
    return true;
}

bool TweenSystem::RenderChildren(std::uint32_t seq, float from, float to) {
    const Links& sn = L(seq);
    if (to >= from) {
        for (std::uint32_t k = sn.firstChild; k != kNoNode;) {
            const Links& c = L(k);
            const std::uint32_t next = c.next;
            // The list is sorted by start, so nothing further on has begun either.
            if (c.start > to) break;
            // Children that ended before from are skipped. One that ends exactly at from is still
            // visited.
            if (c.start + Span(k) >= from && !RenderChild(k, from - c.start, to - c.start))
                return false;
            k = next;
        }
    } else {
        // Backwards the children run from last to first, so where two of them set the same value
        // the earlier one has the final say. The walk cannot stop early: a child that starts
        // earlier may be longer and still reach into the range.
        for (std::uint32_t k = sn.lastChild; k != kNoNode;) {
            const Links& c = L(k);
            const std::uint32_t prev = c.prev;
            if (c.start <= from && c.start + Span(k) >= to &&
                !RenderChild(k, from - c.start, to - c.start))
                return false;
            k = prev;
        }
    }
    return true;
}

bool TweenSystem::RenderChild(std::uint32_t i, float from, float to) {
    if (N(i).kind != Kind::Callback) return RenderRange(i, from, to);
    // Fires in both directions, once per crossing. A callback at 1.0 s in a frame from 0.9 to 1.1
    // sees −0.1 to 0.1 and fires; the next frame starts at 0.1 and does not fire it again.
    const bool crossed = (from < 0.0f && to >= 0.0f) || (to <= 0.0f && from > 0.0f);
    if (crossed && !silent_) {
        Fire(C(i).onComplete, "sequence callback");
        if (!RootIntact()) return false;
    }
    return true;
}

bool TweenSystem::RenderRange(std::uint32_t i, float from, float to) {
    Node& n = N(i);
    const Warm& w = W(i);
    // from and to count from the node's start in its parent; a and b count from the end of its
    // delay.
    const float a = from - w.delay;
    const float b = to - w.delay;
    if (a < 0.0f && b < 0.0f) return true;  // still in its delay
    const int loops = w.loops < 0 ? 1 : w.loops;
    const float d = n.duration;
    int ka, kb;
    float pa, pb;
    Locate(a, loops, d, ka, pa);
    Locate(b, loops, d, kb, pb);
    bool ok;
    // For a value only the place where it ends up matters, so the loops in between are not drawn.
    if (n.kind != Kind::Sequence) {
        ok = RenderLeaf(i, kb, pb);
    } else if (ka == kb) {
        ok = RenderLoop(i, ka, pa, pb);
    } else if (kb > ka) {
        // With 3 loops of 1 s, going from 0.8 to 2.3 renders loop 0 from 0.8 to 1, all of loop 1,
        // and loop 2 up to 0.3, so callbacks in each loop get their turn. The backward branch
        // mirrors this.
        const float begin = n.loopType == LoopType::Yoyo ? 0.0f : -1.0f;
        ok = RenderLoop(i, ka, pa, d);
        for (int k = ka + 1; ok && k < kb; ++k) ok = RenderLoop(i, k, begin, d);
        ok = ok && RenderLoop(i, kb, begin, pb);
    } else {
        ok = RenderLoop(i, ka, pa, 0.0f);
        for (int k = ka - 1; ok && k > kb; --k) ok = RenderLoop(i, k, d, 0.0f);
        ok = ok && RenderLoop(i, kb, d, pb);
    }
    if (!ok) return false;
    const float total = d * static_cast<float>(loops);
    // Only passing the end forwards counts as completion, so playing backwards does not fire it.
    // This serves nested nodes; top-level ones finish in Completed.
    if (!silent_ && a < total && b >= total && C(i).onComplete) {
        Fire(C(i).onComplete, "tween completion callback");
        if (!RootIntact()) return false;
    }
    return true;
}

bool TweenSystem::RenderLeaf(std::uint32_t i, int loop, float x) {
    Node& n = N(i);
    if (x < 0.0f) {
        // Before its start, a tween that has not played leaves the value alone, while one that has
        // played is put back to its start value, as a sequence running backwards needs.
        if (!(n.flags & detail::kStarted)) return true;
        x = 0.0f;
    }
    // Tested before getter and setter run, since their captures may point to the destroyed object.
    // The mark makes Settle discard the whole root, not just this child.
    if (TargetDead(i)) {
        discardRoot_ = true;
        return false;
    }
    // The start value is taken at the first render and not at creation, so a tween appended after
    // another starts from where that one left the value. It is taken once, and replays reuse it.
    if (!(n.flags & detail::kStarted)) {
        if (!Capture(i)) {
            failRoot_ = true;
            return false;
        }
        n.flags |= detail::kStarted;
    }
    if (!Apply(i, n, Progress(i, loop, x), loop)) {
        failRoot_ = true;
        return false;
    }
    if (n.flags & detail::kOnUpdate) {
        Fire(C(i).onUpdate, "tween update callback");
        if (!RootIntact()) return false;
    }
    return true;
}

float TweenSystem::Progress(std::uint32_t i, int loop, float x) {
    const Node& n = N(i);
    // A tween of no length counts as finished, so u is 1. Yoyo flips u before easing, which makes
    // the way back retrace the way out.
    float u = n.duration > 0.0f ? std::clamp(x / n.duration, 0.0f, 1.0f) : 1.0f;
    if (n.loopType == LoopType::Yoyo && (loop & 1) != 0) u = 1.0f - u;
    if (n.flags & detail::kCurve) return AnimationCurve::Evaluate(C(i).curve, u);
    return EvaluateEaseInline(n.ease, u);
}

// Reads the current value through the getter and stores it in the form Apply expects for the kind.
// An exception is logged and reported as false, which RenderLeaf turns into a failed root.
bool TweenSystem::Capture(std::uint32_t i) {
    Node& n = N(i);
    Warm& w = W(i);
    Cold& c = C(i);
    try {
        switch (n.kind) {
            case Kind::Float: {
                float v = 0.0f;
                c.getter.Call(&v);
                n.from = v;
                break;
            }
            case Kind::Int: {
                int v = 0;
                c.getter.Call(&v);
                n.from = static_cast<float>(v);
                break;
            }
            case Kind::Vec2: {
                Vec2 v(0.0f);
                c.getter.Call(&v);
                w.a = Vec4(v, 0.0f, 0.0f);
                break;
            }
            case Kind::Vec3:
            case Kind::Punch:
            case Kind::Path: {
                Vec3 v(0.0f);
                c.getter.Call(&v);
                w.a = Vec4(v, 0.0f);
                if (n.kind == Kind::Path) {
                    // The table follows the path from where the value is now.
                    detail::PathRecord& r = paths_[c.path];
                    const int segs = r.path.SegmentCount();
                    r.cumulative.resize(static_cast<std::size_t>(segs * r.samples));
                    float total = 0.0f;
                    std::size_t j = 0;
                    const float step = 1.0f / static_cast<float>(r.samples);
                    for (int s = 0; s < segs; ++s) {
                        for (int k = 0; k < r.samples; ++k) {
                            // Entry s × samples + k holds the distance from the path's start to
                            // the end of that piece, and Apply turns the index back into both
                            // parts. With 5 samples, entry 7 is segment 1 from t = 0.4 to 0.6.
                            total += r.path.ArcLength(v, s, static_cast<float>(k) * step,
                                                      static_cast<float>(k + 1) * step);
                            r.cumulative[j++] = total;
                        }
                    }
                    r.length = total;
                }
                break;
            }
            case Kind::Rgba:
            case Kind::Alpha: {
                Rgba v;
                c.getter.Call(&v);
                w.a =
                    n.kind == Kind::Alpha ? Vec4(v.a, 0.0f, 0.0f, 0.0f) : Vec4(v.r, v.g, v.b, v.a);
                break;
            }
            case Kind::Quat:
            case Kind::AxisAdd:
            case Kind::AngleAxis:
            case Kind::PunchRotation: {
                Quat q = QuatIdentity();
                c.getter.Call(&q);
                w.a = ToVec4(q);
                break;
            }
            case Kind::Euler360: {
                Quat q = QuatIdentity();
                c.getter.Call(&q);
                // Kept as angles and not as a quaternion, so the difference to the end is not cut
                // down to the shortest way round.
                w.a = Vec4(ToEuler(q), 0.0f);
                break;
            }
            case Kind::Sequence:
            case Kind::Callback:
                break;
        }
    } catch (...) {
        CallbackDispatch::LogCurrentException("tween getter");
        return false;
    }
    return true;
}

// An exception from the setter is logged and ends here, so one failing tween does not stop the
// frame for the rest.
bool TweenSystem::SetFloat(Node& n, float v) {
    try {
        n.setThunk(n.setRoom, &v);
    } catch (...) {
        CallbackDispatch::LogCurrentException("tween setter");
        return false;
    }
    return true;
}

bool TweenSystem::Apply(std::uint32_t i, Node& n, float p, int loop) {
    // Incremental loops continue from where the previous loop ended.
    const float q = n.loopType == LoopType::Incremental ? p + static_cast<float>(loop) : p;
    const Warm& w = W(i);
    try {
        switch (n.kind) {
            case Kind::Float: {
                float v = n.from + (n.to - n.from) * q;
                n.setThunk(n.setRoom, &v);
                break;
            }
            case Kind::Int: {
                // Rounded to the nearest integer: from 0 to 3 at q = 0.5 gives 1.5, which becomes
                // 2.
                int v = static_cast<int>(std::lround(n.from + (n.to - n.from) * q));
                n.setThunk(n.setRoom, &v);
                break;
            }
            case Kind::Vec2: {
                Vec2 v = Vec2(w.a) + (Vec2(w.b) - Vec2(w.a)) * q;
                n.setThunk(n.setRoom, &v);
                break;
            }
            case Kind::Vec3: {
                Vec3 v = Vec3(w.a) + (Vec3(w.b) - Vec3(w.a)) * q;
                n.setThunk(n.setRoom, &v);
                break;
            }
            case Kind::Rgba: {
                const Vec4 m = w.a + (w.b - w.a) * q;
                Rgba v(m.x, m.y, m.z, m.w);
                n.setThunk(n.setRoom, &v);
                break;
            }
            case Kind::Alpha: {
                // The colour is read again at every step, so changes made elsewhere to red, green
                // and blue survive; only alpha comes from the tween.
                Rgba v;
                C(i).getter.Call(&v);
                v.a = w.a.x + (w.b.x - w.a.x) * q;
                n.setThunk(n.setRoom, &v);
                break;
            }
            case Kind::Quat: {
                Quat v = glm::slerp(ToQuat(w.a), ToQuat(w.b), p);
                n.setThunk(n.setRoom, &v);
                break;
            }
            case Kind::Euler360: {
                Quat v = FromEuler(Vec3(w.a) + (Vec3(w.b) - Vec3(w.a)) * q);
                n.setThunk(n.setRoom, &v);
                break;
            }
            case Kind::AxisAdd: {
                // The angles are scaled before they become a rotation, so a turn beyond 360
                // degrees is played in full. Multiplying on the right applies it about the
                // object's own axes.
                Quat v = ToQuat(w.a) * FromEuler(Vec3(w.b) * q);
                n.setThunk(n.setRoom, &v);
                break;
            }
            case Kind::AngleAxis: {
                // b holds the axis in its first three components and the degrees in w.
                Quat v = ToQuat(w.a) * AngleAxis(w.b.w * q, Vec3(w.b));
                n.setThunk(n.setRoom, &v);
                break;
            }
            case Kind::Punch: {
                Vec3 v = Vec3(w.a) + Vec3(w.b) * PunchWave(p, static_cast<int>(C(i).c.x), C(i).c.y);
                n.setThunk(n.setRoom, &v);
                break;
            }
            case Kind::PunchRotation: {
                Quat v = ToQuat(w.a) *
                         FromEuler(Vec3(w.b) * PunchWave(p, static_cast<int>(C(i).c.x), C(i).c.y));
                n.setThunk(n.setRoom, &v);
                break;
            }
            case Kind::Path: {
                const detail::PathRecord& r = paths_[C(i).path];
                Vec3 v = Vec3(w.a);
                // The end point is taken as given, free of table rounding. Progress above 1 also
                // stays there, and progress below 0 is held at the start, so an overshooting ease
                // does not leave the path.
                if (p >= 1.0f) {
                    v = r.path.End(v);
                } else if (!r.cumulative.empty() && r.length > 0.0f) {
                    const float dist = std::clamp(p, 0.0f, 1.0f) * r.length;
                    // Finds the piece that holds the distance and lets ParameterAtArc finish
                    // inside it. With cumulative lengths 1, 2 and 4 and p = 0.75, dist is 3, j is
                    // 2 and lo is 2, so an arc of 1 is sought in the third piece. The min keeps j
                    // on the last entry should rounding put dist beyond it.
                    const auto it =
                        std::lower_bound(r.cumulative.begin(), r.cumulative.end(), dist);
                    const auto j = static_cast<std::size_t>(std::min<std::ptrdiff_t>(
                        it - r.cumulative.begin(),
                        static_cast<std::ptrdiff_t>(r.cumulative.size()) - 1));
                    const float lo = j == 0 ? 0.0f : r.cumulative[j - 1];
                    const auto samples = static_cast<std::size_t>(r.samples);
                    const int seg = static_cast<int>(j / samples);
                    const float step = 1.0f / static_cast<float>(r.samples);
                    const float t0 = static_cast<float>(j % samples) * step;
                    const float t = r.path.ParameterAtArc(Vec3(w.a), seg, t0, t0 + step,
                                                          std::max(0.0f, dist - lo));
                    v = r.path.Evaluate(Vec3(w.a), seg, t);
                }
                n.setThunk(n.setRoom, &v);
                break;
            }
            case Kind::Sequence:
            case Kind::Callback:
                break;
        }
    } catch (...) {
        CallbackDispatch::LogCurrentException("tween setter");
        return false;
    }
    return true;
}

void TweenSystem::CompleteNow(std::uint32_t i) {
    Node& n = N(i);
    if (n.state == State::Completed) return;
    Warm& w = W(i);
    // As in Goto, this render goes on under the new epoch while an outer render of the same tween
    // stops.
    ++w.epoch;
    rootEpoch_ = w.epoch;
    n.flags |= detail::kAdvanced | detail::kDelayDone;
    w.delayElapsed = w.delay;
    const float d = n.duration;
    const float from = (n.flags & detail::kFresh) ? -1.0f : n.position;
    n.flags &= static_cast<std::uint16_t>(~detail::kFresh);
    // An endless tween ends with the loop it is in.
    const int last = w.loops < 0 ? n.loop : w.loops - 1;
    // A sequence first plays its current loop to the end and then the last one; loops in between
    // are skipped, along with their callbacks. A value needs only its final state, so it goes
    // straight to the last loop.
    if (n.kind == Kind::Sequence && last != n.loop) {
        RenderLoop(i, n.loop, from, d);
        if (!Settle()) return;
        n.loop = last;
        RenderLoop(i, last, n.loopType == LoopType::Yoyo ? 0.0f : -1.0f, d);
    } else {
        n.loop = last;
        RenderLoop(i, last, from, d);
    }
    if (!Settle()) return;
    n.position = d;
    Completed(i);
}

void TweenSystem::Completed(std::uint32_t i) {
    Node& n = N(i);
    const std::uint32_t gen = n.generation;
    // Set before the callback, so that the callback finds a finished tween and can restart it. The
    // test below then keeps auto-kill from ending that new play.
    n.state = State::Completed;
    ++W(i).epoch;
    Fire(C(i).onComplete, "tween completion callback");
    // The callback may have killed or restarted it.
    if (n.generation != gen || n.state != State::Completed) return;
    if (n.flags & detail::kAutoKill) KillNode(i, true);
}

// The order matters: with the state Dead and the generation raised first, calls the kill callback
// makes through old handles to this tween do nothing, and it cannot be killed twice. A sequence
// runs its own kill callback before those of its children, whose slots stay linked until FreeNode
// takes them with the parent.
void TweenSystem::KillNode(std::uint32_t i, bool callbacks) {
    Node& n = N(i);
    if (n.state == State::Free || n.state == State::Dead) return;
    n.state = State::Dead;
    ++n.generation;
    ++W(i).epoch;
    if (callbacks) Fire(C(i).onKill, "tween kill callback");
    if (n.kind == Kind::Sequence) KillChildren(i, callbacks);
    if (n.flags & detail::kNested) return;  // freed with its sequence
    // While busy_ is above 0, callers up the stack may still be using the node, so the slot waits
    // for FlushFrees.
    if (busy_ > 0)
        pendingFree_.push_back(i);
    else
        FreeNode(i);
}

void TweenSystem::KillChildren(std::uint32_t seq, bool callbacks) {
    for (std::uint32_t k = L(seq).firstChild; k != kNoNode; k = L(k).next) KillNode(k, callbacks);
}

// An empty callable is skipped, so callers need not test for one. An exception is logged and goes
// no further, and the tween plays on.
void TweenSystem::Fire(detail::InlineCallable<detail::kCallbackCapacity>& cb,
                       std::string_view what) {
    if (!cb) return;
    try {
        cb.Call(nullptr);
    } catch (...) {
        CallbackDispatch::LogCurrentException(what);
    }
}

// Returns a slot, and those of its children, to the pool. It goes onto free_ last, once its
// captured values are destroyed: a destructor that makes a tween must not be handed this
// half-cleared slot.
void TweenSystem::FreeNode(std::uint32_t i) {
    Node& n = N(i);
    Cold& c = C(i);
    Links& l = L(i);
    for (std::uint32_t k = l.firstChild; k != kNoNode;) {
        // Read first, because FreeNode clears the child's links.
        const std::uint32_t next = L(k).next;
        FreeNode(k);
        k = next;
    }
    detail::ResetSetter(n, c);
    W(i).target.Reset();
    c.getter.Reset();
    c.onComplete.Reset();
    c.onKill.Reset();
    c.onUpdate.Reset();
    c.curve.clear();
    if (c.path != kNoNode) {
        freePaths_.push_back(c.path);
        c.path = kNoNode;
    }
    l.firstChild = l.lastChild = l.next = l.prev = kNoNode;
    // KillNode has already raised the generation of a dead node; one freed in another state gets
    // it here, so old handles fail either way.
    if (n.state != State::Dead) ++n.generation;
    n.state = State::Free;
    l.parent = kNoNode;
    n.flags = 0;
    free_.push_back(i);
}

void TweenSystem::FlushFrees() {
    // Freeing runs destructors of captured values, which may reach back here; take the list.
    while (!pendingFree_.empty()) {
        // The entry leaves the list before it is freed, so a flush set off by a destructor cannot
        // free it again.
        const std::uint32_t i = pendingFree_.back();
        pendingFree_.pop_back();
        FreeNode(i);
    }
}

// ---- handle members ------------------------------------------------------------------------

Tween::Tween(TweenSystem& system, std::uint32_t slot, std::uint32_t generation)
    : system_(system), slot_(slot), generation_(generation) {}

// The handle members pass slot and generation on to the system, which checks them there. With no
// system behind the handle a setter does nothing, and it returns the handle in either case, so a
// chain of calls can go on.
Tween& Tween::SetEase(Ease ease) {
    if (TweenSystem* s = system_.Get()) s->SetEase(slot_, generation_, ease);
    return *this;
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (TweenSystem* s = system_.Get()) s->SetCurve(slot_, generation_, curve);
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (TweenSystem* s = system_.Get()) s->SetDelay(slot_, generation_, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenSystem* s = system_.Get()) s->SetLoops(slot_, generation_, loops, type);
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    // Auto-kill and unscaled time are plain flag bits, so both go through SetFlag; neither is
    // refused for a nested tween.
    if (TweenSystem* s = system_.Get()) s->SetFlag(slot_, generation_, detail::kAutoKill, autoKill);
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    if (TweenSystem* s = system_.Get()) s->SetFlag(slot_, generation_, detail::kUnscaled, unscaled);
    return *this;
}
Tween& Tween::SetTarget(Ref<Tracked> target) {
    if (TweenSystem* s = system_.Get()) s->SetTarget(slot_, generation_, std::move(target));
    return *this;
}
void Tween::Kill(bool complete) {
    if (TweenSystem* s = system_.Get()) s->Kill(slot_, generation_, complete);
}
void Tween::Complete() {
    if (TweenSystem* s = system_.Get()) s->Complete(slot_, generation_);
}
void Tween::Pause() {
    if (TweenSystem* s = system_.Get()) s->Pause(slot_, generation_, true);
}
// Pause and Play share one system method, and its last argument picks the direction.
void Tween::Play() {
    if (TweenSystem* s = system_.Get()) s->Pause(slot_, generation_, false);
}
void Tween::Restart(bool includeDelay) {
    if (TweenSystem* s = system_.Get()) s->Restart(slot_, generation_, includeDelay);
}
void Tween::Goto(float seconds, bool andPlay) {
    if (TweenSystem* s = system_.Get()) s->Goto(slot_, generation_, seconds, andPlay);
}
// With no system behind the handle, this query and those below answer false or 0.
bool Tween::IsActive() const {
    const TweenSystem* s = system_.Get();
    return s != nullptr && s->IsActive(slot_, generation_);
}
bool Tween::IsPlaying() const {
    const TweenSystem* s = system_.Get();
    return s != nullptr && s->IsPlaying(slot_, generation_);
}
float Tween::Duration() const {
    const TweenSystem* s = system_.Get();
    return s != nullptr ? s->Duration(slot_, generation_) : 0.0f;
}
float Tween::Elapsed() const {
    const TweenSystem* s = system_.Get();
    return s != nullptr ? s->Elapsed(slot_, generation_) : 0.0f;
}
int Tween::CompletedLoops() const {
    const TweenSystem* s = system_.Get();
    return s != nullptr ? s->CompletedLoops(slot_, generation_) : 0;
}

// The four members that add a tween differ only in Place. The time argument matters to Insert
// alone, so the others pass 0.
Sequence& Sequence::Append(const Tween& tween) {
    if (TweenSystem* s = system_.Get())
        s->AddChild(slot_, generation_, tween, TweenSystem::Place::Append, 0.0f);
    return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
    if (TweenSystem* s = system_.Get())
        s->AddChild(slot_, generation_, tween, TweenSystem::Place::Join, 0.0f);
    return *this;
}
Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    if (TweenSystem* s = system_.Get())
        s->AddChild(slot_, generation_, tween, TweenSystem::Place::Insert, atSeconds);
    return *this;
}
Sequence& Sequence::Prepend(const Tween& tween) {
    if (TweenSystem* s = system_.Get())
        s->AddChild(slot_, generation_, tween, TweenSystem::Place::Prepend, 0.0f);
    return *this;
}
// The flag picks the end of the timeline: false adds the gap after everything, true before it.
Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenSystem* s = system_.Get()) s->AddInterval(slot_, generation_, seconds, false);
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    if (TweenSystem* s = system_.Get()) s->AddInterval(slot_, generation_, seconds, true);
    return *this;
}

}  // namespace engine
