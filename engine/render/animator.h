#pragma once

#include "engine/core/component.h"

#include <string>
#include <vector>

namespace engine {

// An animation state machine as data: the triggers set on it, in order. The drawing side plays
// the states; the game only sets triggers.
class Animator : public Component {
public:
    void SetTrigger(const std::string& name) { triggers_.push_back(name); }
    const std::vector<std::string>& Triggers() const { return triggers_; }
    int TriggerCount(const std::string& name) const {
        int n = 0;
        for (const auto& t : triggers_) n += t == name ? 1 : 0;
        return n;
    }

private:
    std::vector<std::string> triggers_;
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
