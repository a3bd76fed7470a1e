#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace game {

// The root of a tutorial overlay: its information panel springs open, and a tap once it is open
// lets touches through at once, shrinks the panel and fades the overlay out. The faded overlay
// stays until the next level's announcement destroys it. Without a panel it never closes.
class FtueBase : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::GameObject> infoPanel;
    bool animationDone = false;
    // The overlay's own widget that takes the player's tap (it calls OnTutClicked).
    engine::Ref<engine::Button> tapArea;

    void OnTutClicked();
    // The object's scale to 1 (in, OutBack) or 0 (out, InBack) over `duration`, after 0.2 s.
    engine::Tween ScaleAnimation(engine::GameObject& target, bool scaleIn, float duration);
    // Open and still taking touches: what a player waits for before tapping it away.
    bool IsOpen() const;

protected:
    void OnActivate() override;
    void OnDeactivate() override { tapClick_.Reset(); }

private:
    // The first activation: the panel springs open.
    void Open();
    void OnPanelShrunk();

    bool opened_ = false;
    bool closing_ = false;
    engine::Tween scale_;
    engine::Tween fade_;
    engine::Subscription tapClick_;
};

}  // namespace game
