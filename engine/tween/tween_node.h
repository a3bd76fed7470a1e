#pragma once

// Storage of one pooled tween, sequence or sequence callback. Internal to the tween system.

#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/bezier_path.h"
#include "engine/tween/ease.h"
#include "engine/tween/inline_callable.h"
#include "engine/tween/tween.h"

#include <cstdint>
#include <vector>

namespace engine::detail {

inline constexpr std::uint32_t kNoNode = 0xFFFFFFFFu;
inline constexpr std::size_t kSetterCapacity = 32;
inline constexpr std::size_t kCallbackCapacity = 48;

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
};

// What every frame touches comes first: a running float tween reads only the first two cache
// lines (header, target, start and end, setter and its captures).
struct TweenNode {
    std::uint32_t generation = 1;
    std::uint32_t epoch = 0;  // bumped by every restart, completion and kill
    NodeState state = NodeState::Free;
    NodeKind kind = NodeKind::Float;
    Ease ease = Ease::Linear;
    LoopType loopType = LoopType::Restart;
    std::uint16_t flags = 0;
    std::int32_t loops = 1;  // −1: endless
    std::int32_t loop = 0;   // current loop (top level only)
    float delay = 0.0f;
    float duration = 0.0f;  // one loop; a sequence's timeline length
    float delayElapsed = 0.0f;
    float position = 0.0f;  // within the current loop (top level only)
    float start = 0.0f;     // start time inside the parent sequence
    std::uint32_t parent = kNoNode;
    Ref<Tracked> target;
    // Start and end values; their meaning depends on the kind (see TweenSystem::Apply).
    Vec4 a{0.0f};
    Vec4 b{0.0f};
    InlineCallable<kSetterCapacity> setter;
    Vec4 c{0.0f};
    // A sequence's children, ordered by start time, and a child's siblings.
    std::uint32_t firstChild = kNoNode;
    std::uint32_t lastChild = kNoNode;
    std::uint32_t next = kNoNode;
    std::uint32_t prev = kNoNode;
};

struct TweenCold {
    InlineCallable<kSetterCapacity> getter;
    InlineCallable<kCallbackCapacity> onComplete;  // also the callback of a Callback node
    InlineCallable<kCallbackCapacity> onKill;
    InlineCallable<kCallbackCapacity> onUpdate;
    std::vector<Keyframe> curve;
    float lastInsert = 0.0f;
    std::uint32_t path = kNoNode;
};

// Constant-speed table of a path tween, built when the path begins.
struct PathRecord {
    BezierPath path;
    int samples = 5;
    float length = 0.0f;
    std::vector<float> cumulative;  // arc length at the end of every sample chord
};

}  // namespace engine::detail
