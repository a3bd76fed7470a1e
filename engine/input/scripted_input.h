#pragma once

#include "engine/input/input_source.h"
#include "engine/input/key.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Input written by tests and the bot. Every command is applied at the input stage `afterFrames`
// stages after the next one (0: the next one), in the order given; commands for the same stage
// keep their order. A press of a finger that lifted in the same stage waits for the next stage,
// and everything queued behind it waits with it.
//
// Scheduling reuses the queue's storage, so a bot that keeps the queue short allocates nothing.
class ScriptedInput : public InputSource {
public:
    // Room for a drag of a long link scheduled at once.
    ScriptedInput() { queue_.reserve(64); }
    void Press(int fingerId, Vec2 screen, int afterFrames = 0);
    void Move(int fingerId, Vec2 screen, int afterFrames = 0);
    void Release(int fingerId, int afterFrames = 0);
    void PressKey(Key key, int afterFrames = 0);
    void ReleaseKey(Key key, int afterFrames = 0);
    void HoverPointer(Vec2 screen, int afterFrames = 0);

    // Press in the next stage, release in the one after.
    void Tap(int fingerId, Vec2 screen);
    void TapKey(Key key);
    // Press at positions[0] in the next stage, move to positions[i] in the i-th stage after it,
    // and release in the stage after the last move: n positions take n + 1 stages. Throws
    // std::invalid_argument for an empty list.
    void Drag(int fingerId, std::span<const Vec2> positions);

    // Commands not applied yet.
    std::size_t Pending() const { return queue_.size(); }
    bool Idle() const { return queue_.empty(); }
    void Clear() { queue_.clear(); }

    void Poll(InputSink& sink) override;

private:
    enum class Kind : std::uint8_t { Press, Move, Release, PressKey, ReleaseKey, Hover };
    struct Command {
        Kind kind;
        int finger;
        Key key;
        Vec2 position;
        std::uint64_t stage;
    };

    void Schedule(Kind kind, int finger, Key key, Vec2 position, int afterFrames);

    std::vector<Command> queue_;  // ordered by stage; equal stages in scheduling order
    std::uint64_t stage_ = 0;     // the stage the next poll applies
};

}  // namespace engine
