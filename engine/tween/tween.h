#pragma once

#include "engine/core/ref.h"
#include "engine/tween/ease.h"

#include <cstdint>

namespace engine {

class AnimationCurve;
class TweenSystem;

enum class LoopType : std::uint8_t {
    Restart,      // every loop plays from the start values
    Yoyo,         // every other loop plays backwards
    Incremental,  // every loop continues from where the last one ended (value tweens)
};

enum class RotateMode : std::uint8_t {
    Fast,           // shortest way to the target orientation
    FastBeyond360,  // Euler degrees tweened as numbers: (−360, 0, 0) really turns once about x
    LocalAxisAdd,   // adds the given Euler turn about the object's own axes
};

// Handle to a pooled tween. It is a {system, slot, generation} triple: once the tween has been
// killed (or completed with auto-kill) its slot may be reused, and every call through an old
// handle does nothing. A default-constructed handle is "no tween". Setters return the handle.
class Tween {
public:
    Tween() = default;

    // Ease::Unset means the system's default easing.
    Tween& SetEase(Ease ease);
    // The curve is copied; it maps the elapsed fraction of the duration to the covered fraction.
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetDelay(float seconds);
    // loops: a count, or −1 for endless. Fixed once the tween is inside a sequence.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // With auto-kill off the tween stays alive (and restartable) after it completes.
    Tween& SetAutoKill(bool autoKill);
    // Advance with wall-clock frame time, ignoring the scene's time scale.
    Tween& SetUnscaled(bool unscaled);
    // Ties the tween to an object: when it is destroyed the tween is discarded without running
    // its setter or any callback again.
    Tween& SetTarget(Ref<Tracked> target);

    // Callbacks take no arguments and must fit the in-place storage (48 bytes of captures).
    template <typename F>
    Tween& OnComplete(F&& f);
    template <typename F>
    Tween& OnKill(F&& f);
    template <typename F>
    Tween& OnUpdate(F&& f);

    // Kill runs the kill callback; with `complete` the tween first jumps to its end and runs its
    // completion callback. Harmless on a dead handle.
    void Kill(bool complete = false);
    // Jumps to the end (of the current loop when endless), runs the completion callback, then
    // the kill callback unless auto-kill is off.
    void Complete();
    void Pause();
    void Play();
    // From the beginning, with the start values of the first play; includes the delay unless
    // told otherwise. Revives a completed tween kept with auto-kill off.
    void Restart(bool includeDelay = true);
    // Moves to `seconds` after the delay (across loops) without running callbacks on the way.
    void Goto(float seconds, bool andPlay = false);

    // Alive: not killed, not auto-killed, its target not destroyed.
    bool IsActive() const;
    // Alive and advancing (also while waiting out its delay).
    bool IsPlaying() const;
    // Seconds of one loop, without the delay.
    float Duration() const;
    // Seconds played since the delay ended, over all loops.
    float Elapsed() const;
    int CompletedLoops() const;

    friend bool operator==(const Tween& a, const Tween& b) {
        return a.system_.Get() == b.system_.Get() && a.slot_ == b.slot_ &&
               a.generation_ == b.generation_;
    }

protected:
    friend class TweenSystem;
    Tween(TweenSystem& system, std::uint32_t slot, std::uint32_t generation);

    Ref<TweenSystem> system_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Handle to a pooled sequence: a timeline of nested tweens, sequences, intervals and callbacks.
// A sequence is built right after it is made; once it has started playing its timeline is fixed
// (further additions are refused with a warning). Its own easing maps its timeline and is
// Linear unless set.
class Sequence : public Tween {
public:
    Sequence() = default;

    // The tween must be fresh: alive, in no sequence, never advanced. It leaves the system's
    // own list and plays only as part of this sequence.
    Sequence& Append(const Tween& tween);
    // At the same time as the last thing appended, joined or inserted.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    // At the start; everything already there moves later by the tween's length.
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    template <typename F>
    Sequence& AppendCallback(F&& f);
    template <typename F>
    Sequence& InsertCallback(float atSeconds, F&& f);

    Sequence& SetEase(Ease ease) { return Self(Tween::SetEase(ease)); }
    Sequence& SetEase(const AnimationCurve& curve) { return Self(Tween::SetEase(curve)); }
    Sequence& SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Self(Tween::SetLoops(loops, type));
    }
    Sequence& SetAutoKill(bool autoKill) { return Self(Tween::SetAutoKill(autoKill)); }
    Sequence& SetUnscaled(bool unscaled) { return Self(Tween::SetUnscaled(unscaled)); }
    Sequence& SetTarget(Ref<Tracked> target) { return Self(Tween::SetTarget(std::move(target))); }
    template <typename F>
    Sequence& OnComplete(F&& f) {
        return Self(Tween::OnComplete(std::forward<F>(f)));
    }
    template <typename F>
    Sequence& OnKill(F&& f) {
        return Self(Tween::OnKill(std::forward<F>(f)));
    }
    template <typename F>
    Sequence& OnUpdate(F&& f) {
        return Self(Tween::OnUpdate(std::forward<F>(f)));
    }

private:
    friend class TweenSystem;
    Sequence(TweenSystem& system, std::uint32_t slot, std::uint32_t generation)
        : Tween(system, slot, generation) {}
    Sequence& Self(Tween&) { return *this; }
};

}  // namespace engine
