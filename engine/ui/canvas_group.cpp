/*
 * Works out the opacity and input switches in effect for an object by walking from it towards the
 * root. The three static queries share that walk, ForEachGroup, and differ in what they
 * accumulate; the Effective methods start it at the group's own object.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"

namespace engine {
namespace {
// Calls f(group) for every enabled group on the object and up its ancestors, nearest first.
template <typename F>
void ForEachGroup(const GameObject& object, F&& f) {
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
        bool stop = false;
        for (const auto& c : t->Owner().Components()) {
            const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (g == nullptr || !g->Enabled()) continue;
            f(*g);
            // The walk ends only after this object's remaining components are seen, so a second
            // enabled group beside this one still counts.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

CanvasGroup::~CanvasGroup() = default;

float CanvasGroup::AlphaOf(const GameObject& object) {
    float a = 1.0f;
    // An alpha of 0.5 here under a parent's 0.5 gives 0.25.
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::InteractableOf(const GameObject& object) {
    bool v = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { v = v && g.interactable; });
    return v;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject& object) {
    bool v = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { v = v && g.blocksRaycasts; });
    return v;
}

float CanvasGroup::EffectiveAlpha() const {
    return AlphaOf(Object());
}
bool CanvasGroup::EffectiveInteractable() const {
    return InteractableOf(Object());
}
bool CanvasGroup::EffectiveBlocksRaycasts() const {
    return BlocksRaycastsOf(Object());
}

}  // namespace engine
