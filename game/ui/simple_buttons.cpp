/*
 * Relays clicks on engine buttons as static events that the rest of the game can subscribe to. The
 * first three components look up their widget through FindButton at creation, connect through
 * ListenTo on activation and drop that handle on deactivation. UnlockLevelsButton instead builds
 * on ButtonWithCallback and keeps a toggle that its icon follows.
 */
#include "game/ui/simple_buttons.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/ui/unlock_levels_button.h"

#include <fmt/format.h>

#include <ctime>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace game {

namespace {
// Throws when the object has no button, so a badly assembled object fails at creation instead of
// ignoring taps later.
engine::Button& FindButton(engine::Component& owner) {
    engine::Button* button = owner.Object().GetComponent<engine::Button>();
    if (button == nullptr)
        throw std::logic_error(fmt::format("{} on '{}' has no button on its object", owner.TypeName(),
                                           owner.Object().Name()));
    return *button;
}

// Listens to the widget's clicks until the returned handle is dropped; nothing without a widget.
engine::Subscription ListenTo(const engine::Ref<engine::Button>& button,
                              engine::Callback<void()> onClick) {
    engine::Button* widget = button.Get();
    return widget != nullptr ? widget->OnClick.Connect(onClick) : engine::Subscription();
}

// The short date of the user's locale; the classic one when the environment names none we have.
std::string ShortDate(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    // Fills the caller's own struct, where plain localtime would hand back a shared static buffer.
    localtime_r(&t, &local);
    std::ostringstream out;
    try {
        out.imbue(std::locale(""));
    } catch (const std::runtime_error&) {
        out.imbue(std::locale::classic());
    }
    const char pattern[] = "%x";
    // The pattern is passed as a begin and end pair; the minus one keeps the terminating null out
    // of the formatted text.
    std::use_facet<std::time_put<char>>(out.getloc())
        .put(out, out, ' ', &local, pattern, pattern + sizeof(pattern) - 1);
    return out.str();
}
}  // namespace

void StartPlayingButton::OnCreate() {
    _button = &FindButton(*this);
}
void StartPlayingButton::OnActivate() {
    click_ = ListenTo(_button, engine::Callback<void()>::Bind<&StartPlayingButton::Clicked>(this));
}
void StartPlayingButton::Clicked() {
    if (!OnClicked.Empty()) OnClicked.Raise();
}

void LevelSelectorButton::OnCreate() {
    _button = &FindButton(*this);
}
void LevelSelectorButton::OnActivate() {
    click_ = ListenTo(_button, engine::Callback<void()>::Bind<&LevelSelectorButton::Clicked>(this));
}
void LevelSelectorButton::Clicked() {
    // The payload is indexOffset itself, 1 unless it was set otherwise.
    if (!OnClick.Empty()) OnClick.Raise(indexOffset);
}

void PlayDailyPuzzleButton::OnCreate() {
    _button = &FindButton(*this);
}
void PlayDailyPuzzleButton::OnActivate() {
    click_ = ListenTo(
        _button, engine::Callback<void()>::Bind<&PlayDailyPuzzleButton::OnButtonClicked>(this));
}
void PlayDailyPuzzleButton::UpdateDate(DateTime date) {
    if (engine::TextLabel* label = text.Get()) label->text = "Play " + ShortDate(date);
    // Stored even without a label, since a click announces this value; before the first UpdateDate
    // that is the clock's epoch.
    _dateTime = date;
}
void PlayDailyPuzzleButton::OnButtonClicked() {
    if (!Clicked.Empty()) Clicked.Raise(_dateTime);
}

void UnlockLevelsButton::OnActivate() {
    ButtonWithCallback::OnActivate();
    // Only the first activation draws the icon here. Afterwards each click redraws it, so it
    // already matches the flag.
    if (shownOnce_) return;
    shownOnce_ = true;
    ShowIcon();
}

void UnlockLevelsButton::OnButtonClick() {
    // Flipped before the event is raised, so listeners receive the new state.
    unlocked = !unlocked;
    ShowIcon();
    if (!Clicked.Empty()) Clicked.Raise(unlocked);
}

void UnlockLevelsButton::ShowIcon() {
    if (engine::Image* icon = imageIcons.Get()) icon->sprite = unlockedSprites[unlocked ? 1 : 0];
}

}  // namespace game
