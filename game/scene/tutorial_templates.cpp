/*
 * Turns tutorial overlays into engine templates, kept by name, and builds the overlay's widgets
 * when such a template is instantiated. TutorialTemplates::For makes a template on first request
 * and returns the stored one afterwards, while Find only looks. The layer that FtueContainer works
 * on is built separately, by BuildFtueContainer.
 */
#include "game/scene/tutorial_templates.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/board/item_type.h"
#include "game/scene/scene_widgets.h"
#include "game/ui/ftue_base.h"
#include "game/ui/ftue_container.h"
#include "game/ui/tutorial_overlay.h"

#include <vector>

namespace game::scene {

using engine::GameObject;
using engine::Vec2;

namespace {

constexpr float kIconSize = 140.0f;
constexpr float kIconGap = 30.0f;

void BuildOverlay(GameObject& root, const TutorialOverlay& overlay) {
    auto& rect = root.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    auto& group = root.AddComponent<engine::CanvasGroup>();
    auto& ftue = root.AddComponent<FtueBase>();
    ftue.canvasGroup = &group;

    // The backdrop is created first, so the panel lies over it. The panel's picture does not catch
    // fingers, so a tap on it still reaches the button on the backdrop.
    GameObject& backdrop = StretchedWidget(root, "Backdrop");
    AddPicture(backdrop, "tutorial_backdrop", true).color = engine::Rgba(0, 0, 0, 0.45f);
    ftue.tapArea = &backdrop.AddComponent<engine::Button>();

    GameObject& panel = Widget(root, "InfoPanel", {0.5f, 0.55f}, {0.0f, 0.0f}, {900.0f, 640.0f});
    AddPicture(panel, "panel");
    ftue.infoPanel = &panel;
    const engine::Rgba ink(0.3f, 0.2f, 0.12f);
    AddLabel(Widget(panel, "Title", {0.5f, 1.0f}, {0.0f, -90.0f}, {820.0f, 100.0f}), overlay.title,
             64.0f)
        .color = ink;
    AddLabel(Widget(panel, "Text", {0.5f, 1.0f}, {0.0f, -230.0f}, {820.0f, 180.0f}), overlay.text,
             44.0f)
        .color = ink;
    const auto count = static_cast<float>(overlay.ingredients.size());
    // Three ingredients give 3 * 140 + 2 * 30 = 480, with centres at -170, 0 and 170. Nothing
    // wraps or shrinks: five icons take 820 of the panel's 900, six would take 990. With no
    // ingredients the width is negative, but the loop does not run.
    const float rowWidth = count * kIconSize + (count - 1.0f) * kIconGap;
    for (std::size_t i = 0; i < overlay.ingredients.size(); ++i) {
        const float x =
            -rowWidth / 2 + kIconSize / 2 + static_cast<float>(i) * (kIconSize + kIconGap);
        GameObject& icon = Widget(panel, "Ingredient" + std::to_string(i + 1), {0.5f, 0.0f},
                                  {x, 220.0f}, {kIconSize, kIconSize});
        AddPicture(icon, "icon_" + std::string(ItemTypeName(overlay.ingredients[i])));
    }
    AddLabel(Widget(panel, "Hint", {0.5f, 0.0f}, {0.0f, 70.0f}, {820.0f, 70.0f}), overlay.hint,
             40.0f)
        .color = engine::Rgba(0.55f, 0.42f, 0.3f);
}

}  // namespace

const engine::Template& TutorialTemplates::For(const TutorialOverlay& overlay) {
    // The name alone decides: a second overlay with the same name gets the template of the first,
    // even if its content differs.
    if (const auto it = templates_.find(overlay.Name()); it != templates_.end()) return it->second;
    // References into a std::map stay valid as more entries are added, so callers may keep the
    // returned template for as long as this object lives.
    engine::Template& made = templates_[overlay.Name()];
    made.name = overlay.Name();
    made.build = [copy = overlay](GameObject& root) { BuildOverlay(root, copy); };
    return made;
}

const engine::Template* TutorialTemplates::Find(std::string_view name) const {
    // The map's transparent comparator lets a string_view be looked up without making a
    // std::string.
    const auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
}

FtueContainer& BuildFtueContainer(GameObject& page) {
    GameObject& layer = StretchedWidget(page, "FtueContainer");
    return layer.AddComponent<FtueContainer>();
}

}  // namespace game::scene
