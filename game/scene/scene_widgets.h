#pragma once

#include "engine/math/math.h"
#include "game/flow/game_state.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Scene;
class TextLabel;
}  // namespace engine

namespace game {
class UIGameStatePage;
}

namespace game::scene {

// Small builders of the scene's widgets, as a scene file would lay them out.

// A widget under `parent`, anchored at one point of it.
engine::GameObject& Widget(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size);
// A widget stretched over its parent.
engine::GameObject& StretchedWidget(engine::GameObject& parent, const std::string& name);
// A picture that does not catch fingers, unless `catches`.
engine::Image& AddPicture(engine::GameObject& o, const std::string& sprite, bool catches = false);
engine::TextLabel& AddLabel(engine::GameObject& o, const std::string& text, float fontSize = 48.0f);
// A button with its picture ("button_" + name) and a label, 360 × 140 unless resized.
engine::Button& MakeButton(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor,
                           engine::Vec2 position, const std::string& label = {});
// A full-screen page of one game state: its own drawing surface, layout rectangle and group.
UIGameStatePage& MakeGameStatePage(engine::GameObject& parent, const std::string& name,
                                   GameState state);

}  // namespace game::scene
