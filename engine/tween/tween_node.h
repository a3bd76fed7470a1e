#pragma once

// Storage of one pooled tween, sequence or sequence callback. Internal to the tween system.
//
// A slot is split three ways by how often it is touched, each part in its own array:
//   TweenNode  (one cache line) what advancing a running float or int tween reads and writes;
//   TweenWarm  (one cache line) what other value kinds, targets and the slow paths read;
//   TweenLinks the sequence tree, walked by sequences every frame;
//   TweenCold  everything else: getter, callbacks, curve, path, oversized setters.
// With 100,000 tweens the hot array alone is 6.4 MB, a third of a single combined node.

#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/bezier_path.h"
#include "engine/tween/ease.h"
#include "engine/tween/inline_callable.h"
#include "engine/tween/tween.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::detail {

inline constexpr std::uint32_t kNoNode = 0xFFFFFFFFu;
inline constexpr std::size_t kSetterCapacity = 32;
inline constexpr std::size_t kCallbackCapacity = 48;
// Setter captures up to this size live in the hot line; larger ones (up to kSetterCapacity) in
// the cold part, reached through a pointer kept in the hot line.
inline constexpr std::size_t kHotSetterRoom = 24;

enum class NodeKind : std::uint8_t {
    Float,
    Int,
    Vec2,
    Vec3,
    Rgba,
    Alpha,          // the alpha channel of an Rgba
    Quat,           // slerp to an orientation
    Euler360,       // Euler degrees as plain numbers
    AxisAdd,        // start × FromEuler(change × p)
    AngleAxis,      // start × AngleAxis(degrees × p, axis)
    Punch,          // Vec3 swinging about its start
    PunchRotation,  // start × FromEuler(strength × wave)
    Path,           // Vec3 along a Bézier path
    Sequence,
    Callback,  // a sequence's callback; zero length
};

// Float and Int keep their start and end in the hot line; every other kind in TweenWarm.
inline constexpr bool IsScalar(NodeKind kind) {
    return kind == NodeKind::Float || kind == NodeKind::Int;
}

enum class NodeState : std::uint8_t { Free, Playing, Paused, Completed, Dead };

enum NodeFlag : std::uint16_t {
    kStarted = 1 << 0,    // start values taken
    kDelayDone = 1 << 1,  // the delay has run out since the last (re)start
    kFresh = 1 << 2,      // the next render starts from before the beginning
    kUnscaled = 1 << 3,
    kAutoKill = 1 << 4,
    kHasTarget = 1 << 5,
    kCurve = 1 << 6,
    kOnUpdate = 1 << 7,
    kAdvanced = 1 << 8,  // has played or been controlled: can no longer join a sequence
    kNested = 1 << 9,    // inside a sequence (TweenCold::parent says which)
};

using SetterThunkFn = void (*)(void* self, void* arg);

struct TweenNode {
    SetterThunkFn setThunk = nullptr;
    alignas(void*) unsigned char setRoom[kHotSetterRoom];
    std::uint32_t generation = 1;
    std::uint16_t flags = 0;
    NodeState state = NodeState::Free;
    NodeKind kind = NodeKind::Float;
    Ease ease = Ease::Linear;
    LoopType loopType = LoopType::Restart;
    std::int32_t loop = 0;  // current loop (top level only)
    float position = 0.0f;  // within the current loop (top level only)
    float duration = 0.0f;  // one loop; a sequence's timeline length
    float from = 0.0f;      // start value of a scalar kind
    float to = 0.0f;        // end value of a scalar kind
};
static_assert(sizeof(TweenNode) == 64, "the hot part of a tween is one cache line");

struct TweenWarm {
    // Start and end values of the non-scalar kinds (see TweenSystem::Apply).
    Vec4 a{0.0f};
    Vec4 b{0.0f};
    Ref<Tracked> target;
    std::uint32_t epoch = 0;  // bumped by every restart, completion and kill
    std::int32_t loops = 1;   // −1: endless
    float delay = 0.0f;
    float delayElapsed = 0.0f;
};
static_assert(sizeof(TweenWarm) == 64, "the warm part of a tween is one cache line");

// Where a slot sits in the sequence tree; walked by every frame of a sequence.
struct TweenLinks {
    float start = 0.0f;  // start time inside the parent sequence
    std::uint32_t parent = kNoNode;
    // A sequence's children, ordered by start time, and a child's siblings.
    std::uint32_t firstChild = kNoNode;
    std::uint32_t lastChild = kNoNode;
    std::uint32_t next = kNoNode;
    std::uint32_t prev = kNoNode;
};

struct TweenCold {
    TweenCold() = default;
    TweenCold(const TweenCold&) = delete;
    TweenCold& operator=(const TweenCold&) = delete;
    ~TweenCold() {
        if (destroySetter != nullptr) destroySetter(setterObject);
    }

    Vec4 c{0.0f};  // punch: vibrato, elasticity
    float lastInsert = 0.0f;
    std::uint32_t path = kNoNode;
    // The setter's destructor and where its captures are (hot room or setterRoom below).
    void (*destroySetter)(void*) = nullptr;
    void* setterObject = nullptr;
    alignas(void*) unsigned char setterRoom[kSetterCapacity];
    InlineCallable<kSetterCapacity> getter;
    InlineCallable<kCallbackCapacity> onComplete;  // also the callback of a Callback node
    InlineCallable<kCallbackCapacity> onKill;
    InlineCallable<kCallbackCapacity> onUpdate;
    std::vector<Keyframe> curve;
};

// A setter whose captures did not fit the hot room: the room holds a pointer to them.
template <typename T, typename D>
void FarSetterThunk(void* self, void* arg) {
    D* d = *std::launder(static_cast<D**>(self));
    (*d)(*static_cast<const T*>(arg));
}

template <typename D>
void DestroyCaptures(void* p) {
    static_cast<D*>(p)->~D();
}

inline void ResetSetter(TweenNode& hot, TweenCold& cold) {
    if (cold.destroySetter != nullptr) cold.destroySetter(cold.setterObject);
    cold.destroySetter = nullptr;
    cold.setterObject = nullptr;
    hot.setThunk = nullptr;
}

// Stores a setter of values of type T; mirrors InlineCallable::Emplace, split over hot and cold.
template <typename T, typename F>
void EmplaceSetter(TweenNode& hot, TweenCold& cold, F&& f) {
    using D = std::decay_t<F>;
    static_assert(sizeof(D) <= kSetterCapacity,
                  "tween callable too large for its in-place storage: capture a pointer or a "
                  "Ref instead of values, or fewer values");
    static_assert(alignof(D) <= alignof(void*), "tween callable needs a stricter alignment");
    ResetSetter(hot, cold);
    void* object;
    if constexpr (sizeof(D) <= kHotSetterRoom) {
        object = ::new (static_cast<void*>(hot.setRoom)) D(std::forward<F>(f));
        hot.setThunk = &SetterThunk<T, D>;
    } else {
        D* far = ::new (static_cast<void*>(cold.setterRoom)) D(std::forward<F>(f));
        ::new (static_cast<void*>(hot.setRoom)) D*(far);
        object = far;
        hot.setThunk = &FarSetterThunk<T, D>;
    }
    cold.setterObject = object;
    if constexpr (!std::is_trivially_destructible_v<D>) cold.destroySetter = &DestroyCaptures<D>;
}

// Constant-speed table of a path tween, built when the path begins.
struct PathRecord {
    BezierPath path;
    int samples = 5;
    float length = 0.0f;
    std::vector<float> cumulative;  // arc length at the end of every sample chord
};

}  // namespace engine::detail
