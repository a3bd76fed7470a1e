#pragma once

#include "engine/math/math.h"
#include "engine/render/sprite_image.h"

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
// The pictures of the interface pages (Home, its tabs and level list, the information menu, the end
// pages, the announcer, every page button); part of BuildGameSprites.
void BuildPageSprites(engine::SpriteAtlas& atlas);
// A round badge: `fill` inside a `ring`, with a soft shadow (the in-game buttons, the counters).
engine::SpriteImage GameBadge(int size, engine::Rgba fill, engine::Rgba ring);

}  // namespace game::scene
