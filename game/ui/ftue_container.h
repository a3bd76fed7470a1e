#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"

namespace engine {
class GameObject;
struct Template;
}  // namespace engine

namespace game {

class FtueBase;

// Shows a level's tutorial overlay: each announced level replaces the overlay on screen, and
// after `delayFtue` seconds of game time puts up an instance of the level's template (if it has
// one) as a child of this object. The instance is made when the level is announced and kept
// inactive until then.
class FtueContainer : public engine::Component {
public:
    static inline engine::Hook<const engine::Template*> DrawFtue;

    engine::Ref<engine::GameObject> currentFtue;
    float delayFtue = 1.8f;

    void OnDrawFtue(const engine::Template* ftue);
    // The overlay's behaviour, or null when none is on screen.
    FtueBase* CurrentOverlay() const;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    engine::Routine ShowAfterDelay();
    // An inactive child that holds the overlay until it is put up.
    engine::GameObject& Holder();

    engine::Ref<engine::GameObject> staged_;
    engine::Ref<engine::GameObject> holder_;
    engine::RoutineHandle pending_;
    engine::Subscription drawFtue_;
};

}  // namespace game
