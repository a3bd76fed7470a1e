/*
 * Folds the engine's steps of creating an object, adding components and setting fields into single
 * calls for the scene builders. Two functions create child objects with a rectangle, two add a
 * picture or a label to an existing object, and the button and page builders combine them.
 * References are returned so that callers can go on adjusting what was made.
 */
#include "game/scene/scene_widgets.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/ui/ui_game_state_page.h"

namespace game::scene {

using engine::GameObject;
using engine::Vec2;

GameObject& Widget(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                   Vec2 size) {
    GameObject& o = parent.GetScene().CreateObject(name, &parent.GetTransform());
    auto& rect = o.AddComponent<engine::RectTransform>();
    // With both anchors at one point the size delta is the widget's whole size, whatever the
    // parent's size.
    rect.SetAnchors(anchor, anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return o;
}

GameObject& StretchedWidget(GameObject& parent, const std::string& name) {
    GameObject& o = parent.GetScene().CreateObject(name, &parent.GetTransform());
    auto& rect = o.AddComponent<engine::RectTransform>();
    // With the anchors at opposite corners the size delta is added to the parent's size, so zero
    // means an exact fit that follows the parent.
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    return o;
}

engine::Image& AddPicture(GameObject& o, const std::string& sprite, bool catches) {
    auto& image = o.AddComponent<engine::Image>();
    image.sprite = engine::Sprite{sprite};
    image.raycastTarget = catches;
    return image;
}

engine::TextLabel& AddLabel(GameObject& o, const std::string& text, float fontSize) {
    auto& label = o.AddComponent<engine::TextLabel>();
    label.text = text;
    label.fontSize = fontSize;
    return label;
}

engine::Button& MakeButton(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                           const std::string& label) {
    GameObject& o = Widget(parent, name, anchor, position, {360.0f, 140.0f});
    // The picture has to catch fingers for the button to be pressed. The sprite follows from the
    // object's name: "Play" uses "button_Play", so renaming the widget changes its picture.
    AddPicture(o, "button_" + name, true);
    auto& button = o.AddComponent<engine::Button>();
    if (!label.empty()) AddLabel(StretchedWidget(o, "Label"), label).color = engine::Rgba::White();
    return button;
}

UIGameStatePage& MakeGameStatePage(GameObject& parent, const std::string& name, GameState state) {
    GameObject& o = StretchedWidget(parent, name);
    o.AddComponent<engine::Canvas>();
    o.AddComponent<engine::CanvasGroup>();
    return o.AddComponent<UIGameStatePage>(state);
}

}  // namespace game::scene
