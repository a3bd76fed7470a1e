#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"

#include <chrono>

namespace engine {
class Button;
class TextLabel;
}  // namespace engine

namespace game {

// Buttons with no partner in the game: they only announce their clicks. Each finds the widget
// button on its own object when it is created, and listens to it while it is active.

class StartPlayingButton : public engine::Component {
public:
    static inline engine::Event<StartPlayingButton> OnClicked;
    engine::Ref<engine::Button> _button;

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override { click_.Reset(); }

private:
    void Clicked();

    engine::Subscription click_;
};

class LevelSelectorButton : public engine::Component {
public:
    static inline engine::Event<LevelSelectorButton, int> OnClick;
    int indexOffset = 1;
    engine::Ref<engine::Button> _button;

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override { click_.Reset(); }

private:
    void Clicked();

    engine::Subscription click_;
};

class PlayDailyPuzzleButton : public engine::Component {
public:
    using DateTime = std::chrono::system_clock::time_point;
    static inline engine::Event<PlayDailyPuzzleButton, DateTime> Clicked;

    engine::Ref<engine::TextLabel> text;
    engine::Ref<engine::Button> _button;
    DateTime _dateTime{};

    // "Play " and the date in the short form of the user's locale.
    void UpdateDate(DateTime date);

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override { click_.Reset(); }

private:
    void OnButtonClicked();

    engine::Subscription click_;
};

}  // namespace game
