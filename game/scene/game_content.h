#pragma once

#include "engine/core/template.h"
#include "engine/render/mesh.h"
#include "game/board/item_setting.h"
#include "game/board/item_type.h"
#include "game/scene/tutorial_templates.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class PhysicsWorld;
}

namespace game {
class BlockSetting;
}

namespace game::scene {

// What the game scene's templates are made of: the models, materials, and the templates of the
// board (blocks, carriers, ingredients, effects), of the tanks and their pop-ups, with the
// ingredient settings that name them. It outlives every scene built from it.
//
// Block templates use the key characters of the shipped layouts (content::LayoutKeys) and share
// the level's belt settings, as the throttle must reach every belt.
class GameContent {
public:
    // `belts`: the shared belt settings of the levels (their Acceleration is the throttle).
    explicit GameContent(BlockSetting* belts);
    GameContent(const GameContent&) = delete;
    GameContent& operator=(const GameContent&) = delete;

    BlockSetting* Belts() const { return belts_; }
    // The texture offset every belt's material shares; a scene's BeltScroll moves it.
    const std::shared_ptr<engine::Vec2>& BeltOffset() const { return beltOffset_; }

    // The physics rules the templates rely on: an ingredient that may be touched (layer "Item")
    // meets neither blocks nor carriers (both on "Ignore Raycast"), so those pairs are never
    // tested. Thrown and landed ingredients change layer and still meet the tank walls.
    static void ConfigurePhysics(engine::PhysicsWorld& physics);
    ItemSetting& Ingredients() { return ingredients_; }
    const std::map<char, const engine::Template*>& BlockTemplates() const { return blockTemplates_; }

    engine::Template beltTemplate;
    engine::Template spawnerTemplate;
    engine::Template binTemplate;
    engine::Template fillerTemplate;
    engine::Template carrierTemplate;
    std::map<ItemType, engine::Template> itemTemplates;
    engine::Template selectFxTemplate;
    engine::Template tapFxTemplate;
    engine::Template bonusFxTemplate;
    engine::Template tankTemplate;
    engine::Template itemPopUpTemplate;
    // Made from the tutorial overlays that the levels name, when a scene is built.
    TutorialTemplates tutorials;

    // Sizes that set how carriers flow: a carrier's trigger box and a block's trigger box.
    static constexpr float kCarrierSize = 0.3f;
    static constexpr float kBlockTriggerSize = 1.0f;
    static constexpr float kSpawnerTriggerSize = 0.9f;
    // Inner half-width of a tank's container and the height of its walls.
    static constexpr float kTankHalfWidth = 0.7f;
    static constexpr float kTankWallHeight = 1.2f;

    const engine::Mesh straightBelt{"belt_straight"};
    const engine::Mesh cornerBelt{"belt_corner"};
    const engine::Mesh tableTop{"table"};

private:
    void BuildBlocks();
    void BuildCarrier();
    void BuildItems();
    void BuildEffects();
    void BuildTank();

    BlockSetting* belts_;
    std::shared_ptr<engine::Vec2> beltOffset_ = std::make_shared<engine::Vec2>(0.0f);
    ItemSetting ingredients_;
    std::map<char, const engine::Template*> blockTemplates_;
    std::vector<std::unique_ptr<engine::Mesh>> meshes_;
    const engine::Mesh* Mesh(const std::string& name);
};

}  // namespace game::scene
