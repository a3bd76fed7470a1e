#pragma once

namespace engine {
class MeshLibrary;
class SpriteAtlas;
}  // namespace engine

namespace game {
class ItemSetting;
}

namespace game::scene {

// The game's look, drawn in code at start-up: a model for every mesh name the scene templates
// use (blocks, belts, spawners, bins, carriers, every ingredient kind with a shape of its own,
// tanks, the table) and the widget pictures (buttons, counters, praise, ingredient icons).
void BuildGameMeshes(engine::MeshLibrary& meshes);
// Icons take the ingredient colours of `ingredients`.
void BuildGameSprites(engine::SpriteAtlas& atlas, const ItemSetting& ingredients);

}  // namespace game::scene
