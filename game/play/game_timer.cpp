/*
 * Counts down by the frame time while updateTime is set and shows whole seconds. The static hooks
 * reach the handlers only between OnActivate and OnDeactivate.
 */
#include "game/play/game_timer.h"

#include "engine/core/game_time.h"
#include "engine/ui/text_label.h"

#include <string>

namespace game {

using engine::Callback;

void GameTimer::OnActivate() {
    subscriptions_ +=
        StartTimer.Connect(Callback<void(float)>::Bind<&GameTimer::OnStartTimer>(this));
    subscriptions_ +=
        PauseTimer.Connect(Callback<void(bool)>::Bind<&GameTimer::OnPauseTimer>(this));
    subscriptions_ += AddTimer.Connect(Callback<void(float)>::Bind<&GameTimer::OnAddTimer>(this));
}

void GameTimer::OnDeactivate() {
    subscriptions_.Reset();
}

void GameTimer::OnStartTimer(float seconds) {
    currentTime = seconds;
    Show(seconds);
    updateTime = true;
}

void GameTimer::OnUpdate() {
    if (!updateTime) return;
    currentTime -= Time().deltaTime;
    if (currentTime <= 0.0f) {
        // Stopped and zeroed before the event is raised, so a listener may start the timer again
        // at once: its new time is kept and shown below.
        updateTime = false;
        currentTime = 0.0f;
        if (!TimerOut.Empty()) TimerOut.Raise();
    }
    Show(currentTime);
}

// With 0.4 seconds left the label already reads "0s", though the time is not yet out.
void GameTimer::Show(float seconds) {
    // The whole part, truncated towards zero.
    if (engine::TextLabel* label = countdownText.Get())
        label->text = std::to_string(static_cast<long long>(seconds)) + "s";
}

}  // namespace game
