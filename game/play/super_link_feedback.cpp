#include "game/play/super_link_feedback.h"

#include "engine/render/animator.h"
#include "game/play/tank.h"

namespace game {

void SuperLinkFeedback::OnActivate() {
    Tank::SuperLink.Add(engine::Callback<void()>::Bind<&SuperLinkFeedback::OnSuperLink>(this));
}
void SuperLinkFeedback::OnDeactivate() {
    Tank::SuperLink.Remove(engine::Callback<void()>::Bind<&SuperLinkFeedback::OnSuperLink>(this));
}
void SuperLinkFeedback::OnSuperLink() {
    if (engine::AnimationPlayer* a = anim.Get()) a->Play();
}

}  // namespace game
