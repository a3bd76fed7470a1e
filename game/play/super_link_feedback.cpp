/*
 * Starts the animation whenever Tank::SuperLink is raised, whether a tank takes the link or it
 * merely pops, and listens only while active.
 */
#include "game/play/super_link_feedback.h"

#include "engine/render/animator.h"
#include "game/play/tank.h"

namespace game {

void SuperLinkFeedback::OnActivate() {
    subscriptions_ += Tank::SuperLink.Connect(
        engine::Callback<void()>::Bind<&SuperLinkFeedback::OnSuperLink>(this));
}
void SuperLinkFeedback::OnDeactivate() {
    subscriptions_.Reset();
}
void SuperLinkFeedback::OnSuperLink() {
    if (engine::AnimationPlayer* a = anim.Get()) a->Play();
}

}  // namespace game
