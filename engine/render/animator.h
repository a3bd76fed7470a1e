#pragma once

#include "engine/core/component.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// An animation state machine as data: the triggers set on it. The drawing side plays the states;
// the game only sets triggers. Triggers are counted, not kept, so an animator set every few
// seconds for a whole session neither grows nor allocates once each name has been seen.
class Animator : public Component {
public:
    // Room for the few names an animator is ever set with, so that play allocates nothing.
    Animator() { counts_.reserve(4); }

    void SetTrigger(std::string_view name) {
        ++setCount_;
        for (auto& [n, count] : counts_) {
            if (n == name) {
                ++count;
                return;
            }
        }
        counts_.emplace_back(std::string(name), 1);
    }
    // How many triggers were set, of any name; the drawing side replays on a change.
    std::uint64_t SetCount() const { return setCount_; }
    int TriggerCount(std::string_view name) const {
        for (const auto& [n, count] : counts_)
            if (n == name) return count;
        return 0;
    }

private:
    std::uint64_t setCount_ = 0;
    std::vector<std::pair<std::string, int>> counts_;
};

// Plays one animation clip of a given length in game time.
class AnimationPlayer : public Component {
public:
    float clipLength = 1.0f;

    // From the start, also while already playing.
    void Play() {
        playing_ = true;
        time_ = 0.0f;
        ++plays_;
    }
    void Stop() {
        playing_ = false;
        time_ = 0.0f;
    }
    bool IsPlaying() const { return playing_; }
    float Time() const { return time_; }
    int PlayCount() const { return plays_; }

protected:
    void OnUpdate() override;

private:
    bool playing_ = false;
    float time_ = 0.0f;
    int plays_ = 0;
};

}  // namespace engine
