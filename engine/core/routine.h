#pragma once

#include "engine/core/block_pool.h"
#include "engine/core/coroutine.h"

#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class RoutineRunner;

// Waits `seconds` of game time (time scale applies). Zero or less waits one frame.
struct WaitSeconds {
    float seconds;
};
// Waits `seconds` of wall time, unaffected by the time scale.
struct WaitRealSeconds {
    float seconds;
};
// Waits until the next frame.
struct NextFrame {};

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// A routine: a coroutine that a component runs over several frames. Start it with
// Component::StartRoutine, or co_await it from another routine to run it nested.
class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    enum class Wait : std::uint8_t { None, Seconds, RealSeconds, Frame };

    struct promise_type {
        // Set on the outermost routine only; nested ones point at it through `root`.
        promise_type* root = this;
        coro::coroutine_handle<> leaf;  // innermost routine waiting, on the root
        coro::coroutine_handle<> parent;
        RoutineRunner* runner = nullptr;
        Wait wait = Wait::None;
        double wakeTime = 0.0;
        std::uint64_t wakeFrame = 0;
        std::exception_ptr error;

        // Frames come from a pool: routines start and end all through play.
        static void* operator new(std::size_t size) { return BlockPool::RoutineFrames().Allocate(size); }
        static void operator delete(void* frame) noexcept { BlockPool::RoutineFrames().Release(frame); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Final {
                bool await_ready() noexcept { return false; }
                coro::coroutine_handle<> await_suspend(Handle h) noexcept {
                    promise_type& p = h.promise();
                    if (p.parent) {
                        p.root->leaf = p.parent;
                        return p.parent;
                    }
                    return coro::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct WaitAwaiter {
            promise_type* self;
            bool await_ready() const noexcept { return false; }
            void await_suspend(coro::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(WaitSeconds w);
        WaitAwaiter await_transform(WaitRealSeconds w);
        WaitAwaiter await_transform(NextFrame);

        struct NestedAwaiter {
            Handle child;
            bool await_ready() const noexcept { return !child || child.done(); }
            coro::coroutine_handle<> await_suspend(Handle parentHandle) noexcept {
                promise_type& c = child.promise();
                promise_type& p = parentHandle.promise();
                c.root = p.root;
                c.runner = p.runner;
                c.parent = parentHandle;
                p.root->leaf = child;
                return child;
            }
            void await_resume() const {
                if (child && child.promise().error) std::rethrow_exception(child.promise().error);
            }
        };
        NestedAwaiter await_transform(Routine& nested) { return {nested.handle_}; }
        NestedAwaiter await_transform(Routine&& nested) { return {nested.handle_}; }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine to a runner, which owns it from then on.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace engine
