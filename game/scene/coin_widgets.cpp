/*
 * Builds the coin effect of the in-game page: the template for a flying coin, and the money bar,
 * coin layer and controller that use it. The controller is given the spawner, and the spawner the
 * coin template, the camera and the coin widget at the end of the bar. BuildCoinEffect wires these
 * together and hands back pointers to the components. The template, the settings and the camera
 * are passed on by address, so they must stay alive for as long as the page uses them.
 */
#include "game/scene/coin_widgets.h"

#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/play/flying_obj.h"
#include "game/play/flying_obj_spawn_tween_settings.h"
#include "game/play/flying_obj_spawner.h"
#include "game/play/ui_flying_obj_controller.h"
#include "game/play/ui_flying_obj_image.h"
#include "game/play/ui_level_money.h"
#include "game/scene/scene_widgets.h"

namespace game::scene {

using engine::GameObject;

namespace {
constexpr float kCoinSize = 90.0f;
}

void BuildCoinTemplate(engine::Template& out) {
    out.name = "FlyingCoin";
    out.build = [](GameObject& root) {
        auto& rect = root.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta({kCoinSize, kCoinSize});
        auto& coin = root.AddComponent<FlyingObj>();
        // The glow is 1.6 times the coin, 144 against 90, so that it shows round the edge. It is
        // added before the picture to lie behind it.
        GameObject& trail =
            Widget(root, "Trail", {0.5f, 0.5f}, {0.0f, 0.0f}, {kCoinSize * 1.6f, kCoinSize * 1.6f});
        AddPicture(trail, "coin_glow").color = engine::Rgba(1.0f, 0.85f, 0.3f, 0.5f);
        trail.SetActive(false);
        coin.coinSR = &AddPicture(StretchedWidget(root, "Picture"), "coin");
    };
}

CoinEffect BuildCoinEffect(GameObject& page, const engine::Template& coin,
                           const CoinMotionSettings& settings, engine::Camera& camera) {
    CoinEffect effect;
    // The money bar below the move counter, the level's name and the buttons, clear of the
    // board; the coin widget at its left end rests at three times its size.
    GameObject& bar = Widget(page, "MoneyBar", {0.5f, 1.0f}, {40.0f, -310.0f}, {360.0f, 44.0f});
    AddPicture(bar, "money_bar");
    effect.money = &bar.AddComponent<UILevelMoney>();
    auto& slider = bar.AddComponent<engine::Slider>();
    // The slider only shows the money: 100 fills it, and a touch can't drag it.
    slider.interactable = false;
    slider.SetMaxValue(100.0f);
    effect.money->slider = &slider;
    GameObject& icon = Widget(bar, "CoinWidget", {0.0f, 0.5f}, {-30.0f, 0.0f}, {36.0f, 36.0f});
    AddPicture(icon, "coin");
    icon.GetTransform().SetLocalScale(engine::Vec3(UIFlyingObjImage::kRestingScale));
    effect.coinWidget = &icon.AddComponent<UIFlyingObjImage>();

    // Coins fly over the whole page and never catch a finger.
    GameObject& layer = StretchedWidget(page, "FlyingCoins");
    auto& group = layer.AddComponent<engine::CanvasGroup>();
    group.blocksRaycasts = false;
    group.interactable = false;
    effect.spawner = &layer.AddComponent<FlyingObjSpawner>();
    effect.spawner->flyingObjTemplate = &coin;
    // The spawner takes the widget made above, so the bar has to be built before this layer.
    effect.spawner->flyingObjUI = effect.coinWidget;
    effect.spawner->camera = &camera;
    effect.controller = &layer.AddComponent<UIFlyingObjController>();
    effect.controller->flyingObjSpawner = effect.spawner;
    effect.controller->regularMatchSettings = &settings.regularMatch;
    effect.controller->endWinMatchSettings = &settings.endWinMatch;
    return effect;
}

}  // namespace game::scene
