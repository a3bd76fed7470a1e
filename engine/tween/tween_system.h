#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene_system.h"
#include "engine/math/math.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/bezier_path.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_node.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;
class Transform;

// The scene's tweens. Add it once with `scene.AddSystem<TweenSystem>(scene)`; components reach
// it with `TweenSystem::Of(GetScene())`. The scene advances it in the late stage of every frame,
// after frame updates and routines. Tweens and sequences live in pooled slots: once the pool
// has grown to the peak number alive, making, playing and killing them allocates nothing.
//
// Start values are read when a tween first starts playing (after its delay, or when its
// sequence reaches it) and kept for restarts and loops. Setters, getters and callbacks are
// called inside a guard: an exception is logged as one error line; one thrown by a setter or
// getter also kills that tween (its kill callback runs).
class TweenSystem final : public SceneSystem, public Tracked {
public:
    explicit TweenSystem(Scene& scene);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The scene's tween system; throws std::logic_error when the scene has none.
    static TweenSystem& Of(Scene& scene);
    static TweenSystem* Find(Scene& scene);

    // Used by tweens made without an easing of their own (sequences excepted: Linear).
    void SetDefaultEase(Ease ease);
    Ease DefaultEase() const { return defaultEase_; }

    // Grows the pool to at least `count` slots so that starting that many allocates nothing.
    void Reserve(std::size_t count);
    std::size_t Capacity() const { return chunks_.size() * kChunkSize; }
    // Slots in use (tweens, sequences, sequence callbacks), including ones killed this frame.
    std::size_t LiveCount() const;

    // A value through a getter/setter pair. The value type is the getter's: float, int (set
    // rounded to the nearest whole number), Vec2, Vec3, Rgba, or Quat (turned the shortest way).
    template <typename G, typename S>
    Tween To(G&& getter, S&& setter, const std::decay_t<std::invoke_result_t<G&>>& end,
             float duration);
    // The alpha channel of an Rgba held by whatever the getter/setter reach; the other
    // channels are read every frame and kept.
    template <typename G, typename S>
    Tween Fade(G&& getter, S&& setter, float endAlpha, float duration);
    // An orientation (Quat getter/setter) to Euler degrees `end`, by `mode`.
    template <typename G, typename S>
    Tween ToRotation(G&& getter, S&& setter, const Vec3& end, float duration,
                     RotateMode mode = RotateMode::Fast);
    // Adds a turn of `degrees` about `axis` in the object's own axes (full turns included).
    template <typename G, typename S>
    Tween RotateAround(G&& getter, S&& setter, const Vec3& axis, float degrees, float duration);
    // A Vec3 punched by `strength`: it swings out by up to the strength and back past its start
    // (as far as `elasticity` × the outward swing; 0 never passes the start), `vibrato` full
    // oscillations over the duration with a linearly decaying amplitude, ending exactly at its
    // start. Linear easing unless set.
    template <typename G, typename S>
    Tween Punch(G&& getter, S&& setter, const Vec3& strength, float duration, int vibrato = 10,
                float elasticity = 1.0f);
    // Euler degrees punched onto an orientation (Quat getter/setter).
    template <typename G, typename S>
    Tween PunchRotation(G&& getter, S&& setter, const Vec3& strength, float duration,
                        int vibrato = 10, float elasticity = 1.0f);
    // A Vec3 along `path`, whose first segment starts at the value when the tween begins, at
    // constant speed along the path: its length is measured in `samplesPerSegment` pieces per
    // segment, each integrated along the curve (so the speed stays constant however few), and
    // the position inside a piece is solved for by arc length. The easing shapes the progress
    // along the path. The path does not turn the target.
    template <typename G, typename S>
    Tween Path(G&& getter, S&& setter, const BezierPath& path, float duration,
               int samplesPerSegment = 5);

    // Shortcuts on a transform; each is tied to the transform's object.
    Tween Move(Transform& t, const Vec3& end, float duration);
    Tween MoveX(Transform& t, float end, float duration) { return MoveAxis(t, 0, end, duration); }
    Tween MoveY(Transform& t, float end, float duration) { return MoveAxis(t, 1, end, duration); }
    Tween MoveZ(Transform& t, float end, float duration) { return MoveAxis(t, 2, end, duration); }
    Tween LocalMove(Transform& t, const Vec3& end, float duration);
    Tween LocalMoveX(Transform& t, float end, float d) { return LocalMoveAxis(t, 0, end, d); }
    Tween LocalMoveY(Transform& t, float end, float d) { return LocalMoveAxis(t, 1, end, d); }
    Tween LocalMoveZ(Transform& t, float end, float d) { return LocalMoveAxis(t, 2, end, d); }
    Tween Scale(Transform& t, const Vec3& end, float duration);
    Tween ScaleUniform(Transform& t, float end, float duration);
    Tween LocalRotate(Transform& t, const Vec3& eulerEnd, float duration,
                      RotateMode mode = RotateMode::Fast);
    Tween LocalRotateQuaternion(Transform& t, const Quat& end, float duration);
    Tween RotateAroundLocal(Transform& t, const Vec3& axis, float degrees, float duration);
    Tween PunchPosition(Transform& t, const Vec3& strength, float duration, int vibrato = 10,
                        float elasticity = 1.0f);
    Tween PunchScale(Transform& t, const Vec3& strength, float duration, int vibrato = 10,
                     float elasticity = 1.0f);
    Tween PunchRotation(Transform& t, const Vec3& strength, float duration, int vibrato = 10,
                        float elasticity = 1.0f);
    // Moves the world position along the path.
    Tween Path(Transform& t, const BezierPath& path, float duration, int samplesPerSegment = 5);

    engine::Sequence Sequence();

    void LateStage(float deltaTime) override;

private:
    friend class Tween;
    friend class engine::Sequence;
    using Node = detail::TweenNode;
    using Warm = detail::TweenWarm;
    using Links = detail::TweenLinks;
    using Cold = detail::TweenCold;
    using Kind = detail::NodeKind;
    using State = detail::NodeState;
    static constexpr std::uint32_t kChunkBits = 10;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr std::size_t kCurveKeys = 8;

    // Parallel arrays, so that a frame of plain tweens streams through the hot lines only.
    struct Chunk {
        alignas(64) Node nodes[kChunkSize];
        alignas(64) Warm warm[kChunkSize];
        Links links[kChunkSize];
        Cold cold[kChunkSize];
    };
    struct Entry {
        std::uint32_t slot;
        std::uint32_t generation;
    };
    enum class Role : std::uint8_t { Complete, Kill, Update };
    // Which top-level tween is being rendered, so that a render can tell whether a callback
    // killed or restarted it; saved and restored around re-entrant calls.
    struct RootScope {
        RootScope(TweenSystem& s, std::uint32_t root);
        ~RootScope();
        TweenSystem& system;
        std::uint32_t root, epoch;
        bool discard, fail, silent;
    };

    Node& N(std::uint32_t i) { return chunks_[i >> kChunkBits]->nodes[i & (kChunkSize - 1)]; }
    const Node& N(std::uint32_t i) const {
        return chunks_[i >> kChunkBits]->nodes[i & (kChunkSize - 1)];
    }
    Warm& W(std::uint32_t i) { return chunks_[i >> kChunkBits]->warm[i & (kChunkSize - 1)]; }
    const Warm& W(std::uint32_t i) const {
        return chunks_[i >> kChunkBits]->warm[i & (kChunkSize - 1)];
    }
    Links& L(std::uint32_t i) { return chunks_[i >> kChunkBits]->links[i & (kChunkSize - 1)]; }
    const Links& L(std::uint32_t i) const {
        return chunks_[i >> kChunkBits]->links[i & (kChunkSize - 1)];
    }
    Cold& C(std::uint32_t i) { return chunks_[i >> kChunkBits]->cold[i & (kChunkSize - 1)]; }
    const Cold& C(std::uint32_t i) const {
        return chunks_[i >> kChunkBits]->cold[i & (kChunkSize - 1)];
    }
    // The node behind a handle, or null when the handle is stale.
    Node* Live(std::uint32_t slot, std::uint32_t generation);
    const Node* Live(std::uint32_t slot, std::uint32_t generation) const;

    std::uint32_t NewNode(Kind kind, float duration, bool topLevel);
    template <typename T, typename G, typename S>
    Tween MakeValue(Kind kind, G&& getter, S&& setter, const Vec4& end, float duration);
    // A punch of a T value: linear, with its oscillation count and elasticity.
    template <typename T, typename G, typename S>
    Tween MakePunch(Kind kind, G&& getter, S&& setter, const Vec3& strength, float duration,
                    int vibrato, float elasticity);
    std::uint32_t NewPathRecord(const BezierPath& path, int samples);
    Tween MoveAxis(Transform& t, int axis, float end, float duration);
    Tween LocalMoveAxis(Transform& t, int axis, float end, float duration);

    template <typename F>
    void Bind(std::uint32_t slot, std::uint32_t generation, Role role, F&& f);
    template <typename F>
    void AddCallback(std::uint32_t seq, std::uint32_t generation, float at, bool append, F&& f);

    // Handle operations.
    void SetEase(std::uint32_t slot, std::uint32_t gen, Ease ease);
    void SetCurve(std::uint32_t slot, std::uint32_t gen, const AnimationCurve& curve);
    void SetDelay(std::uint32_t slot, std::uint32_t gen, float seconds);
    void SetLoops(std::uint32_t slot, std::uint32_t gen, int loops, LoopType type);
    void SetFlag(std::uint32_t slot, std::uint32_t gen, std::uint16_t flag, bool on);
    void SetTarget(std::uint32_t slot, std::uint32_t gen, Ref<Tracked> target);
    void Kill(std::uint32_t slot, std::uint32_t gen, bool complete);
    void Complete(std::uint32_t slot, std::uint32_t gen);
    void Pause(std::uint32_t slot, std::uint32_t gen, bool pause);
    void Restart(std::uint32_t slot, std::uint32_t gen, bool includeDelay);
    void Goto(std::uint32_t slot, std::uint32_t gen, float seconds, bool andPlay);
    bool IsActive(std::uint32_t slot, std::uint32_t gen) const;
    bool IsPlaying(std::uint32_t slot, std::uint32_t gen) const;
    float Duration(std::uint32_t slot, std::uint32_t gen) const;
    float Elapsed(std::uint32_t slot, std::uint32_t gen) const;
    int CompletedLoops(std::uint32_t slot, std::uint32_t gen) const;
    // Sequence building; `where` is how the child is placed.
    enum class Place : std::uint8_t { Append, Join, Insert, Prepend };
    void AddChild(std::uint32_t seq, std::uint32_t seqGen, const Tween& child, Place where,
                  float at);
    void AddInterval(std::uint32_t seq, std::uint32_t seqGen, float seconds, bool prepend);
    Node* Buildable(std::uint32_t seq, std::uint32_t gen, std::string_view operation);
    bool Controllable(const Node& n, std::string_view operation) const;
    void Link(std::uint32_t seq, std::uint32_t child, float start);
    float Span(std::uint32_t i) const;

    // Playing.
    void Advance(std::uint32_t i, float dt);
    bool RenderLoop(std::uint32_t i, int loop, float from, float to);
    bool RenderRange(std::uint32_t i, float from, float to);
    bool RenderChildren(std::uint32_t seq, float from, float to);
    bool RenderChild(std::uint32_t i, float from, float to);
    bool RenderLeaf(std::uint32_t i, int loop, float x);
    bool Capture(std::uint32_t i);
    bool Apply(std::uint32_t i, Node& n, float p, int loop);
    static bool SetFloat(Node& n, float v);
    float Progress(std::uint32_t i, int loop, float x);
    bool Settle();
    bool RootIntact() const;
    void CompleteNow(std::uint32_t i);
    void Completed(std::uint32_t i);
    bool TargetDead(std::uint32_t i) const {
        return (N(i).flags & detail::kHasTarget) && !W(i).target;
    }
    bool AnyTargetDead(std::uint32_t i);
    void KillNode(std::uint32_t i, bool callbacks);
    void KillChildren(std::uint32_t seq, bool callbacks);
    void Fire(detail::InlineCallable<detail::kCallbackCapacity>& cb, std::string_view what);
    void FreeNode(std::uint32_t i);
    void FlushFrees();
    void Enter() { ++busy_; }
    void Leave();

    Scene& scene_;
    Ease defaultEase_ = Ease::OutQuad;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> pendingFree_;
    std::vector<Entry> active_;  // top-level tweens and sequences in creation order
    std::deque<detail::PathRecord> paths_;
    std::vector<std::uint32_t> freePaths_;
    static constexpr std::size_t kReservedPathSamples = BezierPath::kMaxSegments * 5;
    int busy_ = 0;  // > 0 while callbacks may be on the stack: frees wait
    std::uint32_t root_ = detail::kNoNode;
    std::uint32_t rootEpoch_ = 0;
    bool discardRoot_ = false;  // a target of the root went away
    bool failRoot_ = false;     // a setter or getter of the root threw
    bool silent_ = false;       // Goto: no callbacks on the way
};

// ---- templates ----------------------------------------------------------------------------

template <typename T, typename G, typename S>
Tween TweenSystem::MakeValue(Kind kind, G&& getter, S&& setter, const Vec4& end, float duration) {
    const std::uint32_t i = NewNode(kind, duration, true);
    Node& n = N(i);
    if (detail::IsScalar(kind))
        n.to = end.x;
    else
        W(i).b = end;
    detail::EmplaceSetter<T>(n, C(i), std::forward<S>(setter));
    C(i).getter.Emplace(std::forward<G>(getter), &detail::GetterThunk<T, std::decay_t<G>>);
    return Tween(*this, i, n.generation);
}

template <typename G, typename S>
Tween TweenSystem::To(G&& getter, S&& setter, const std::decay_t<std::invoke_result_t<G&>>& end,
                      float duration) {
    using T = std::decay_t<std::invoke_result_t<G&>>;
    if constexpr (std::is_same_v<T, float>) {
        return MakeValue<float>(Kind::Float, std::forward<G>(getter), std::forward<S>(setter),
                                Vec4(end, 0.0f, 0.0f, 0.0f), duration);
    } else if constexpr (std::is_same_v<T, int>) {
        return MakeValue<int>(Kind::Int, std::forward<G>(getter), std::forward<S>(setter),
                              Vec4(static_cast<float>(end), 0.0f, 0.0f, 0.0f), duration);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return MakeValue<Vec2>(Kind::Vec2, std::forward<G>(getter), std::forward<S>(setter),
                               Vec4(end, 0.0f, 0.0f), duration);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return MakeValue<Vec3>(Kind::Vec3, std::forward<G>(getter), std::forward<S>(setter),
                               Vec4(end, 0.0f), duration);
    } else if constexpr (std::is_same_v<T, Rgba>) {
        return MakeValue<Rgba>(Kind::Rgba, std::forward<G>(getter), std::forward<S>(setter),
                               Vec4(end.r, end.g, end.b, end.a), duration);
    } else if constexpr (std::is_same_v<T, Quat>) {
        return MakeValue<Quat>(Kind::Quat, std::forward<G>(getter), std::forward<S>(setter),
                               Vec4(end.x, end.y, end.z, end.w), duration);
    } else {
        static_assert(std::is_same_v<T, float>,
                      "To() tweens float, int, Vec2, Vec3, Rgba or Quat getters");
        return {};
    }
}

template <typename G, typename S>
Tween TweenSystem::Fade(G&& getter, S&& setter, float endAlpha, float duration) {
    return MakeValue<Rgba>(Kind::Alpha, std::forward<G>(getter), std::forward<S>(setter),
                           Vec4(endAlpha, 0.0f, 0.0f, 0.0f), duration);
}

template <typename G, typename S>
Tween TweenSystem::ToRotation(G&& getter, S&& setter, const Vec3& end, float duration,
                              RotateMode mode) {
    switch (mode) {
        case RotateMode::FastBeyond360:
            return MakeValue<Quat>(Kind::Euler360, std::forward<G>(getter), std::forward<S>(setter),
                                   Vec4(end, 0.0f), duration);
        case RotateMode::LocalAxisAdd:
            return MakeValue<Quat>(Kind::AxisAdd, std::forward<G>(getter), std::forward<S>(setter),
                                   Vec4(end, 0.0f), duration);
        case RotateMode::Fast:
            break;
    }
    const Quat q = FromEuler(end);
    return MakeValue<Quat>(Kind::Quat, std::forward<G>(getter), std::forward<S>(setter),
                           Vec4(q.x, q.y, q.z, q.w), duration);
}

template <typename G, typename S>
Tween TweenSystem::RotateAround(G&& getter, S&& setter, const Vec3& axis, float degrees,
                                float duration) {
    // A zero axis turns nothing rather than normalising to NaN.
    const float len = glm::length(axis);
    const Vec3 unit = len > 1e-6f ? axis / len : vec3::Up;
    return MakeValue<Quat>(Kind::AngleAxis, std::forward<G>(getter), std::forward<S>(setter),
                           Vec4(unit, len > 1e-6f ? degrees : 0.0f), duration);
}

template <typename T, typename G, typename S>
Tween TweenSystem::MakePunch(Kind kind, G&& getter, S&& setter, const Vec3& strength,
                             float duration, int vibrato, float elasticity) {
    Tween t = MakeValue<T>(kind, std::forward<G>(getter), std::forward<S>(setter),
                           Vec4(strength, 0.0f), duration);
    N(t.slot_).ease = Ease::Linear;
    C(t.slot_).c =
        Vec4(static_cast<float>(vibrato < 1 ? 1 : vibrato), Clamp01(elasticity), 0.0f, 0.0f);
    return t;
}

template <typename G, typename S>
Tween TweenSystem::Punch(G&& getter, S&& setter, const Vec3& strength, float duration, int vibrato,
                         float elasticity) {
    return MakePunch<Vec3>(Kind::Punch, std::forward<G>(getter), std::forward<S>(setter), strength,
                           duration, vibrato, elasticity);
}

template <typename G, typename S>
Tween TweenSystem::PunchRotation(G&& getter, S&& setter, const Vec3& strength, float duration,
                                 int vibrato, float elasticity) {
    return MakePunch<Quat>(Kind::PunchRotation, std::forward<G>(getter), std::forward<S>(setter),
                           strength, duration, vibrato, elasticity);
}

template <typename G, typename S>
Tween TweenSystem::Path(G&& getter, S&& setter, const BezierPath& path, float duration,
                        int samplesPerSegment) {
    Tween t = MakeValue<Vec3>(Kind::Path, std::forward<G>(getter), std::forward<S>(setter),
                              Vec4(0.0f), duration);
    C(t.slot_).path = NewPathRecord(path, samplesPerSegment);
    return t;
}

template <typename F>
void TweenSystem::Bind(std::uint32_t slot, std::uint32_t generation, Role role, F&& f) {
    Node* n = Live(slot, generation);
    if (n == nullptr) return;
    Cold& c = C(slot);
    auto thunk = &detail::CallbackThunk<std::decay_t<F>>;
    switch (role) {
        case Role::Complete:
            c.onComplete.Emplace(std::forward<F>(f), thunk);
            break;
        case Role::Kill:
            c.onKill.Emplace(std::forward<F>(f), thunk);
            break;
        case Role::Update:
            c.onUpdate.Emplace(std::forward<F>(f), thunk);
            n->flags |= detail::kOnUpdate;
            break;
    }
}

template <typename F>
void TweenSystem::AddCallback(std::uint32_t seq, std::uint32_t generation, float at, bool append,
                              F&& f) {
    Node* s = Buildable(seq, generation, append ? "AppendCallback" : "InsertCallback");
    if (s == nullptr) return;
    const float time = append ? s->duration : (at > 0.0f ? at : 0.0f);
    const std::uint32_t i = NewNode(Kind::Callback, 0.0f, false);
    C(i).onComplete.Emplace(std::forward<F>(f), &detail::CallbackThunk<std::decay_t<F>>);
    Node& seqNode = N(seq);
    if (time > seqNode.duration) seqNode.duration = time;
    C(seq).lastInsert = time;
    Link(seq, i, time);
}

template <typename F>
Tween& Tween::OnComplete(F&& f) {
    if (TweenSystem* s = system_.Get())
        s->Bind(slot_, generation_, TweenSystem::Role::Complete, std::forward<F>(f));
    return *this;
}
template <typename F>
Tween& Tween::OnKill(F&& f) {
    if (TweenSystem* s = system_.Get())
        s->Bind(slot_, generation_, TweenSystem::Role::Kill, std::forward<F>(f));
    return *this;
}
template <typename F>
Tween& Tween::OnUpdate(F&& f) {
    if (TweenSystem* s = system_.Get())
        s->Bind(slot_, generation_, TweenSystem::Role::Update, std::forward<F>(f));
    return *this;
}
template <typename F>
Sequence& Sequence::AppendCallback(F&& f) {
    if (TweenSystem* s = system_.Get())
        s->AddCallback(slot_, generation_, 0.0f, true, std::forward<F>(f));
    return *this;
}
template <typename F>
Sequence& Sequence::InsertCallback(float atSeconds, F&& f) {
    if (TweenSystem* s = system_.Get())
        s->AddCallback(slot_, generation_, atSeconds, false, std::forward<F>(f));
    return *this;
}

}  // namespace engine
