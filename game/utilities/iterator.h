#pragma once

#include "engine/core/game_time.h"
#include "engine/core/routine.h"

#include <functional>
#include <iterator>
#include <ranges>
#include <type_traits>
#include <utility>

namespace game {

// How an iteration routine spreads its iterations over time.
class IteratorSettings {
public:
    explicit IteratorSettings(float waitTimePerIteration)
        : IteratorSettings(waitTimePerIteration, 0.0f, 0.0f) {}
    IteratorSettings(float waitTimePerIteration, float delayBeforeStart, float delayOnEnd)
        : waitTimePerIteration_(waitTimePerIteration),
          delayBeforeStart_(delayBeforeStart),
          delayOnEnd_(delayOnEnd) {}

    // Time budget added after each iteration, in seconds.
    float WaitTimePerIteration() const { return waitTimePerIteration_; }
    // Wait before the first iteration; none when not above 0.
    float DelayBeforeStart() const { return delayBeforeStart_; }
    // Wait after the last iteration, before the end callback; none when not above 0.
    float DelayOnEnd() const { return delayOnEnd_; }

private:
    float waitTimePerIteration_;
    float delayBeforeStart_;
    float delayOnEnd_;
};

// Routines that run a callback once per index or element, on average one iteration every
// WaitTimePerIteration seconds: several per frame when that is shorter than a frame, the
// leftover time carried over, so the pace does not depend on the frame rate.
//
// Each function returns a routine that has not started; start it on a component. `time` is the
// game time of the scene the routine runs in (it reads the smoothed frame duration from it).
// A missing callback (an empty std::function) or sequence (a null pointer) is logged as an
// error and the routine ends without iterating and without calling `onEnd`.
class Iterator {
public:
    template <typename Sequence>
    using Element = std::ranges::range_reference_t<Sequence>;

    static engine::Routine Iterate(const engine::GameTime& time, int count,
                                   IteratorSettings settings, std::function<void(int)> onIteration,
                                   std::function<void()> onEnd = {});

    // `enumerable` must outlive the routine and stay unchanged while it runs. Its iterator is
    // held inside the routine, so the iteration ends (the iterator is destroyed) whichever way
    // the routine ends: at the end, by an exception from a callback, by being stopped, or by
    // the routine being destroyed.
    template <std::ranges::input_range Sequence>
    static engine::Routine IterateOn(
        const engine::GameTime& time, Sequence* enumerable, IteratorSettings settings,
        std::function<void(std::type_identity_t<Element<Sequence>>)> onIteration,
        std::function<void()> onEnd = {});

    // The same with the element's index (0, 1, 2, ...) passed to the callback.
    template <std::ranges::input_range Sequence>
    static engine::Routine IterateOn(
        const engine::GameTime& time, Sequence* enumerable, IteratorSettings settings,
        std::function<void(std::type_identity_t<Element<Sequence>>, int)> onIteration,
        std::function<void()> onEnd = {});

private:
    // The time budget of one running routine and the frame duration read at its last iteration.
    class Pace {
    public:
        // After an iteration: adds its budget and reads the frame duration once.
        void Iterated(float waitTimePerIteration, const engine::GameTime& time);
        // Whether to wait one more frame before the next iteration; spends that frame's share.
        bool NextWait(const engine::GameTime& time);

    private:
        float budget_ = 0.0f;
        float frame_ = 0.0f;
        bool reread_ = false;
    };

    static void LogMissingCallback();
    static void LogMissingSequence();
};

template <std::ranges::input_range Sequence>
engine::Routine Iterator::IterateOn(
    const engine::GameTime& time, Sequence* enumerable, IteratorSettings settings,
    std::function<void(std::type_identity_t<Element<Sequence>>)> onIteration,
    std::function<void()> onEnd) {
    if (enumerable == nullptr) {
        LogMissingSequence();
        co_return;
    }
    if (!onIteration) {
        LogMissingCallback();
        co_return;
    }
    if (settings.DelayBeforeStart() > 0.0f)
        co_await engine::WaitSeconds{settings.DelayBeforeStart()};
    {
        // The open iteration is this block's iterator: however the routine ends, it goes.
        auto it = std::ranges::begin(*enumerable);
        const auto last = std::ranges::end(*enumerable);
        Pace pace;
        for (; it != last; ++it) {
            onIteration(*it);
            pace.Iterated(settings.WaitTimePerIteration(), time);
            while (pace.NextWait(time)) co_await engine::NextFrame{};
        }
    }
    if (settings.DelayOnEnd() > 0.0f) co_await engine::WaitSeconds{settings.DelayOnEnd()};
    if (onEnd) onEnd();
}

template <std::ranges::input_range Sequence>
engine::Routine Iterator::IterateOn(
    const engine::GameTime& time, Sequence* enumerable, IteratorSettings settings,
    std::function<void(std::type_identity_t<Element<Sequence>>, int)> onIteration,
    std::function<void()> onEnd) {
    // A missing sequence is reported by the one-argument form below.
    if (enumerable != nullptr && !onIteration) {
        LogMissingCallback();
        co_return;
    }
    int index = 0;
    std::function<void(Element<Sequence>)> withIndex = [&](Element<Sequence> element) {
        onIteration(std::forward<Element<Sequence>>(element), index);
        ++index;
    };
    co_await IterateOn(time, enumerable, settings, std::move(withIndex), std::move(onEnd));
}

}  // namespace game
