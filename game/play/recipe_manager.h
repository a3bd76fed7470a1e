#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/core/template.h"
#include "game/flow/singleton_component.h"

#include <vector>

namespace engine {
class AudioSource;
struct AudioClip;
}  // namespace engine

namespace game {

class Item;
class LevelData;
class Recipe;
class Tank;

// Turns a level's recipe into a row of tanks and resolves every finished link.
class RecipeManager : public SingletonComponent<RecipeManager> {
public:
    // Raised for every finished link that is long enough. Handlers may change the list; it is
    // emptied as soon as they return.
    static inline engine::Hook<std::vector<Item*>&> LinkedRecipe;
    static inline engine::QueryHook<const Recipe*> GetRandomRecipe;

    std::vector<engine::Ref<Tank>> tanks;
    LevelData* levelData = nullptr;
    const engine::Template* tankTemplate = nullptr;
    engine::Ref<engine::AudioSource> audioSource;
    // 0: ordinary link; 1: super link.
    std::vector<const engine::AudioClip*> audioClips;

    void Initialize(LevelData& level);
    void DespawnTanks();
    // Every tank complete (also true with no tanks).
    bool CheckEndObjective() const;
    const Recipe* OnGetRecipe() const;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void CheckLinkedRecipe(std::vector<Item*>& items);
    void PopItems(std::vector<Item*>& items, int bonusSize);
    int SuperLinkSize() const;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
