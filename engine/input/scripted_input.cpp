/*
 * Keeps a queue of input commands, each stamped with the stage at which it falls due, and replays
 * them into a sink poll by poll. The public calls end in Schedule, which sorts the command in;
 * Poll applies due commands from the front and then advances stage_. Delays count from stage_, the
 * poll still to come.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

void ScriptedInput::Schedule(Kind kind, int finger, Key key, Vec2 position, int afterFrames) {
    if (afterFrames < 0)
        throw std::invalid_argument("ScriptedInput: afterFrames must not be negative, got " +
                                    std::to_string(afterFrames));
    const std::uint64_t stage = stage_ + static_cast<std::uint64_t>(afterFrames);
    // upper_bound finds the place behind equal stages, which keeps scheduling order: with stages
    // 5, 6, 6, 8 queued, a new 6 goes just before the 8.
    const auto at = std::upper_bound(queue_.begin(), queue_.end(), stage,
                                     [](std::uint64_t s, const Command& c) { return s < c.stage; });
    queue_.insert(at, Command{kind, finger, key, position, stage});
}

void ScriptedInput::Press(int fingerId, Vec2 screen, int afterFrames) {
    Schedule(Kind::Press, fingerId, Key::Count, screen, afterFrames);
}
void ScriptedInput::Move(int fingerId, Vec2 screen, int afterFrames) {
    Schedule(Kind::Move, fingerId, Key::Count, screen, afterFrames);
}
void ScriptedInput::Release(int fingerId, int afterFrames) {
    Schedule(Kind::Release, fingerId, Key::Count, Vec2(0.0f), afterFrames);
}
void ScriptedInput::PressKey(Key key, int afterFrames) {
    Schedule(Kind::PressKey, 0, key, Vec2(0.0f), afterFrames);
}
void ScriptedInput::ReleaseKey(Key key, int afterFrames) {
    Schedule(Kind::ReleaseKey, 0, key, Vec2(0.0f), afterFrames);
}
void ScriptedInput::HoverPointer(Vec2 screen, int afterFrames) {
    Schedule(Kind::Hover, 0, Key::Count, screen, afterFrames);
}

void ScriptedInput::Tap(int fingerId, Vec2 screen) {
    Press(fingerId, screen, 0);
    Release(fingerId, 1);
}

void ScriptedInput::TapKey(Key key) {
    PressKey(key, 0);
    ReleaseKey(key, 1);
}

void ScriptedInput::Drag(int fingerId, std::span<const Vec2> positions) {
    // Checked before anything is scheduled, so a rejected drag leaves the queue as it was.
    if (positions.empty())
        throw std::invalid_argument("ScriptedInput::Drag: finger " + std::to_string(fingerId) +
                                    " was given no positions");
    Press(fingerId, positions[0], 0);
    // With three positions and stage_ at 10, the press is due at 10, the moves at 11 and 12, and
    // the release at 13.
    for (std::size_t i = 1; i < positions.size(); ++i)
        Move(fingerId, positions[i], static_cast<int>(i));
    Release(fingerId, static_cast<int>(positions.size()));
}

void ScriptedInput::Poll(InputSink& sink) {
    std::size_t applied = 0;
    for (; applied < queue_.size(); ++applied) {
        const Command& c = queue_[applied];
        // The queue is sorted, so the first command not yet due ends the scan. Commands held back
        // earlier carry a smaller stage and still pass.
        if (c.stage > stage_) break;
        bool done = true;
        switch (c.kind) {
            case Kind::Press:
                done = sink.Press(c.finger, c.position);
                break;
            case Kind::Move:
                sink.Move(c.finger, c.position);
                break;
            case Kind::Release:
                sink.Release(c.finger);
                break;
            case Kind::PressKey:
                done = sink.PressKey(c.key);
                break;
            case Kind::ReleaseKey:
                sink.ReleaseKey(c.key);
                break;
            case Kind::Hover:
                sink.HoverPointer(c.position);
                break;
        }
        // The refused command is not counted in applied, so it stays at the front and is tried
        // first in the next poll.
        if (!done) break;
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));
    // Advances even when a command was held back, so later commands keep their own due stages.
    ++stage_;
}

}  // namespace engine
