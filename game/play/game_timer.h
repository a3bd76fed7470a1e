/*
 * Declares a countdown driven through static hooks, so callers need no pointer to a timer.
 * Starting sets the time and runs it, pausing only flips updateTime, and adding changes the time
 * without starting a stopped timer.
 */
#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"

namespace engine {
class TextLabel;
}

namespace game {

// A countdown in seconds. Nothing in the game's flow drives it; it works when driven.
class GameTimer : public engine::Component {
public:
    // Shared by all timers: every active one answers the hooks below.
    static inline engine::Event<GameTimer> TimerOut;
    static inline engine::Hook<float> StartTimer;
    static inline engine::Hook<bool> PauseTimer;
    static inline engine::Hook<float> AddTimer;

    // Optional: without a label the countdown still runs.
    engine::Ref<engine::TextLabel> countdownText;
    float currentTime = 0.0f;
    bool updateTime = false;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;

private:
    void OnStartTimer(float seconds);
    void OnPauseTimer(bool pause) { updateTime = !pause; }
    void OnAddTimer(float seconds) { currentTime += seconds; }
    void Show(float seconds);

    engine::Subscriptions subscriptions_;
};

}  // namespace game
