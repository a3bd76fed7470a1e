#pragma once

#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "game/ui/ui_page.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

// A page that pops up: its body grows from nothing while the page fades in, and shrinks while it
// fades out. It always animates, initialises itself when it is created and starts hidden. Its
// two animations are built once and replayed. It takes touches only once fully shown, and its
// close button hides it then.
class UIPagePopup : public UIPage {
public:
    using UIPage::UIPage;

    // The child whose scale goes between 0 and 1.
    engine::Ref<engine::GameObject> popupBody;
    engine::Ref<engine::Button> closeButton;

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override { closeClick_.Reset(); }

    void ShowImplementation(bool immediate) override;
    void HideImplementation(bool immediate) override;

private:
    void ResetPopup();
    void SetShown(bool shown);
    void Play(engine::Sequence& sequence, bool shown);
    void OnClickedClose();

    engine::Sequence showSequence_;
    engine::Sequence hideSequence_;
    engine::Subscription closeClick_;
};

}  // namespace game
