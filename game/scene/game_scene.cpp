#include "game/scene/game_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/camera_rig.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/particle_effect.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "game/board/camera_controller.h"
#include "game/board/level_manager.h"
#include "game/board/spawning_manager.h"
#include "game/content/asset_database.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_loader.h"
#include "game/flow/random_manager.h"
#include "game/play/in_game_feedback_text.h"
#include "game/play/link_count.h"
#include "game/play/link_line_manager.h"
#include "game/play/move_counter.h"
#include "game/play/player_controller.h"
#include "game/play/recipe_manager.h"
#include "game/play/super_link_feedback.h"
#include "game/play/super_link_slider.h"
#include "game/scene/end_screen_toggle.h"
#include "game/scene/game_content.h"
#include "game/services/analytics_caller.h"
#include "game/services/notifications_manager.h"
#include "game/ui/end_game_continue_button.h"
#include "game/ui/end_game_restart_button.h"
#include "game/ui/go_home_button.h"
#include "game/ui/in_game_restart_button.h"
#include "game/ui/level_labels.h"

namespace game::scene {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {
// A widget object under `parent` with its layout rectangle.
GameObject& Widget(engine::Scene& scene, GameObject& parent, const char* name, Vec2 anchor, Vec2 position,
                   Vec2 size) {
    GameObject& o = scene.CreateObject(name, &parent.GetTransform());
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return o;
}

engine::Button& MakeButton(engine::Scene& scene, GameObject& parent, const char* name, Vec2 anchor,
                           Vec2 position, GameObject*& out) {
    GameObject& o = Widget(scene, parent, name, anchor, position, {360.0f, 140.0f});
    o.AddComponent<engine::Image>().sprite = engine::Sprite{std::string("button_") + name};
    out = &o;
    return o.AddComponent<engine::Button>();
}

// Levels name their ingredient settings; the scene holds the one set of them.
void ResolveLevels(content::AssetDatabase& assets, GameContent& content) {
    for (const auto& level : assets.Levels()) {
        if (level->_itemSetting == nullptr) {
            if (level->_itemSettingName.empty() || level->_itemSettingName == content.Ingredients().Name()) {
                level->_itemSetting = &content.Ingredients();
            } else {
                engine::log::Warning("level '{}' names item settings '{}'; using '{}'", level->Name(),
                                     level->_itemSettingName, content.Ingredients().Name());
                level->_itemSetting = &content.Ingredients();
            }
        }
        // The scene has no tutorial overlay templates yet, so a named one is never shown.
        if (level->_uiftue == nullptr && !level->_uiftueName.empty()) {
            engine::log::Warning("level '{}' names tutorial overlay '{}', which the scene does not have; "
                                 "no overlay is shown",
                                 level->Name(), level->_uiftueName);
        }
        if (level->GetBlockSetting() != content.Belts()) {
            engine::log::Warning("level '{}' has belt settings other than the board's; the board's are used",
                                 level->Name());
            level->SetBlockSetting(content.Belts());
        }
    }
}
}  // namespace

GameScene::GameScene(content::AssetDatabase& assets, GameContent& content, const GameSceneOptions& options)
    : scene_(std::make_unique<engine::Scene>()) {
    Build(assets, content, options);
}

GameScene::~GameScene() = default;

void GameScene::Build(content::AssetDatabase& assets, GameContent& content, const GameSceneOptions& options) {
    engine::Scene& scene = *scene_;
    scene.AddSystem<engine::Screen>(options.screenWidth, options.screenHeight);
    engine::InputSystem& input = scene.AddSystem<engine::InputSystem>(scene);
    input_ = &input.SetSource<engine::ScriptedInput>();
    GameContent::ConfigurePhysics(scene.AddSystem<engine::PhysicsWorld>());
    scene.AddSystem<engine::UiSystem>(scene);
    scene.AddSystem<engine::AudioSystem>();
    scene.AddSystem<engine::TweenSystem>(scene);
    ResolveLevels(assets, content);
    BuildWorld(assets, content, options);
    BuildWidgets();
}

void GameScene::BuildWorld(content::AssetDatabase& assets, GameContent& content, const GameSceneOptions& options) {
    engine::Scene& scene = *scene_;
    scene.CreateObject("GameManager").AddComponent<GameManager>(options.initialGameState);
    scene.CreateObject("LevelLoader").AddComponent<LevelLoader>(&assets.MainLevels());
    scene.CreateObject("RandomManager").AddComponent<RandomManager>();
    auto& reminders = scene.CreateObject("NotificationsManager").AddComponent<NotificationsManager>();
    reminders.notificationSettings = assets.FindNotificationSettings();
    scene.CreateObject("AnalyticsCaller").AddComponent<AnalyticsCaller>();

    GameObject& confettiObject = scene.CreateObject("Confetti");
    confettiObject.GetTransform().SetPosition(Vec3(0.0f, 2.0f, 4.0f));
    auto& confetti = confettiObject.AddComponent<engine::ParticleEffect>();
    confetti.playOnActivate = false;
    confetti.duration = 1.0f;
    confetti.startLifetime = 1.5f;
    controller_ = &scene.CreateObject("LevelController").AddComponent<LevelController>();
    controller_->confetti = &confetti;

    auto& board = scene.CreateObject("LevelManager").AddComponent<LevelManager>();
    board.charToLevelBlock = content.BlockTemplates();
    auto& spawning = scene.CreateObject("SpawningManager").AddComponent<SpawningManager>();
    spawning.attachTemplate = &content.carrierTemplate;

    GameObject& recipeObject = scene.CreateObject("RecipeManager");
    auto& recipes = recipeObject.AddComponent<RecipeManager>();
    recipes.tankTemplate = &content.tankTemplate;
    recipes.audioSource = &recipeObject.AddComponent<engine::AudioSource>();
    for (const char* name : {"link", "super_link"}) {
        clips_.push_back(std::make_unique<engine::AudioClip>(engine::AudioClip{name, 0.5f}));
        recipes.audioClips.push_back(clips_.back().get());
    }

    // Cameras: the game camera frames the four markers of the map; the interface camera copies
    // its zoom while a level is played.
    GameObject& targets = scene.CreateObject("CameraTargets");
    auto& points = targets.AddComponent<CameraTargetPoints>();
    auto marker = [&scene, &targets](const char* name) {
        return engine::Ref<GameObject>(scene.CreateObject(name, &targets.GetTransform()));
    };
    points.bottomLeft = marker("BottomLeft");
    points.topLeft = marker("TopLeft");
    points.bottomRight = marker("BottomRight");
    points.topRight = marker("TopRight");
    GameObject& cameraObject = scene.CreateObject("GameCamera");
    gameCamera_ = &cameraObject.AddComponent<engine::Camera>();
    auto& rig = cameraObject.AddComponent<engine::CameraRig>();
    rig.bottomLeft = points.bottomLeft;
    rig.topLeft = points.topLeft;
    rig.bottomRight = points.bottomRight;
    rig.topRight = points.topRight;
    GameObject& uiCameraObject = scene.CreateObject("UICamera");
    auto& uiCamera = uiCameraObject.AddComponent<engine::Camera>();
    uiCameraObject.AddComponent<UICamera>();
    auto& cameras = scene.CreateObject("CameraController").AddComponent<CameraController>();
    cameras.camera = gameCamera_;
    cameras.cameraUI = &uiCamera;
    cameras.cameraTargetPoints = &points;

    GameObject& table = scene.CreateObject("Table");
    table.GetTransform().SetPosition(Vec3(0.0f, -0.3f, 0.0f));
    table.AddComponent<engine::MeshFilter>().SetMesh(&content.tableTop);
    table.AddComponent<engine::Renderer>().SetColor(engine::Rgba(0.85f, 0.7f, 0.5f));
    table.AddComponent<TablePlacement>();

    GameObject& linkLine = scene.CreateObject("LinkLine");
    auto& line = linkLine.AddComponent<engine::LineRenderer>();
    auto& lineManager = linkLine.AddComponent<LinkLineManager>();
    lineManager.lineRenderer = &line;
    lineManager.gradients = {engine::Gradient(engine::Rgba::White(), engine::Rgba(1, 1, 1, 0.8f)),
                             engine::Gradient(engine::Rgba(1, 0.6f, 0.6f), engine::Rgba(1, 0.3f, 0.3f)),
                             engine::Gradient(engine::Rgba(1, 0.9f, 0.2f), engine::Rgba(1, 0.6f, 0.1f))};
    player_ = &scene.CreateObject("PlayerController").AddComponent<PlayerController>();
    player_->lineManager = &lineManager;
}

void GameScene::BuildWidgets() {
    engine::Scene& scene = *scene_;
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas_ = &canvas;
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();

    // Move counter, top left.
    GameObject& moves = Widget(scene, canvas, "MoveCounter", {0.0f, 1.0f}, {160.0f, -160.0f}, {220.0f, 220.0f});
    auto& moveBack = moves.AddComponent<engine::Image>();
    moveBack.sprite = engine::Sprite{"badge"};
    moveBack.raycastTarget = false;
    auto& counter = moves.AddComponent<MoveCounter>();
    counter.imgBackCount = &moveBack;
    counter.moveText = &Widget(scene, moves, "Count", {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 120.0f})
                            .AddComponent<engine::TextLabel>();
    counter.moveText->color = engine::Rgba::White();
    counter.moveText->fontSize = 96.0f;
    GameObject& levelName = Widget(scene, canvas, "LevelName", {0.5f, 1.0f}, {0.0f, -80.0f}, {600.0f, 80.0f});
    auto& levelLabel = levelName.AddComponent<engine::TextLabel>();
    levelLabel.color = engine::Rgba(0.3f, 0.2f, 0.12f);
    levelLabel.fontSize = 52.0f;
    levelName.AddComponent<DebugLevelName>();

    // The in-game restart button, top right, clear of the board.
    GameObject* restartObject = nullptr;
    inGameRestart_ = &MakeButton(scene, canvas, "InGameRestart", {1.0f, 1.0f}, {-120.0f, -120.0f}, restartObject);
    restartObject->GetComponent<engine::RectTransform>()->SetSizeDelta({160.0f, 160.0f});
    restartObject->AddComponent<game::InGameRestartButton>();

    // The link counter follows the finger: it must never catch it.
    GameObject& linkCountObject = Widget(scene, canvas, "LinkCount", {0.0f, 0.0f}, {0.0f, 0.0f}, {140.0f, 140.0f});
    auto& linkGroup = linkCountObject.AddComponent<engine::CanvasGroup>();
    linkGroup.alpha = 0.0f;
    linkGroup.blocksRaycasts = false;
    linkGroup.interactable = false;
    auto& linkCount = linkCountObject.AddComponent<LinkCount>();
    linkCount.canvasGroup = &linkGroup;
    auto& linkBack = linkCountObject.AddComponent<engine::Image>();
    linkBack.raycastTarget = false;
    linkCount.imageBack = &linkBack;
    linkCount.spritesBack = {engine::Sprite{"count_short"}, engine::Sprite{"count_ok"}, engine::Sprite{"count_super"}};
    linkCount.textCount = &Widget(scene, linkCountObject, "Number", {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 100.0f})
                               .AddComponent<engine::TextLabel>();
    linkCount.textCount->color = engine::Rgba::White();
    linkCount.textCount->fontSize = 72.0f;
    linkCount.audioSource = &linkCountObject.AddComponent<engine::AudioSource>();
    for (int i = 1; i <= 7; ++i) {
        clips_.push_back(std::make_unique<engine::AudioClip>(engine::AudioClip{"note_" + std::to_string(i), 0.3f}));
        linkCount.audioClips.push_back(clips_.back().get());
    }
    player_->linkCount = &linkCount;

    GameObject& sliderObject = Widget(scene, canvas, "SuperLinkSlider", {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& slider = sliderObject.AddComponent<SuperLinkSlider>();
    // The backdrop hangs below the mask: a light wash of the link's colour that rises with it.
    auto& wash = sliderObject.AddComponent<engine::CanvasGroup>();
    wash.alpha = 0.12f;
    wash.blocksRaycasts = false;
    wash.interactable = false;
    GameObject& mask = Widget(scene, sliderObject, "TopMask", {0.0f, 0.0f}, {540.0f, 960.0f}, {1080.0f, 40.0f});
    slider.topMask = &mask;
    GameObject& sliderBack = Widget(scene, mask, "Back", {0.5f, 0.5f}, {0.0f, 0.0f}, {4000.0f, 4000.0f});
    sliderBack.GetComponent<engine::RectTransform>()->SetPivot({0.5f, 1.0f});
    auto& backImage = sliderBack.AddComponent<engine::Image>();
    backImage.sprite = engine::Sprite{"link_wash"};
    backImage.raycastTarget = false;
    backImage.color = engine::Rgba(1, 1, 1, 0.0f);
    slider.imageBack = &backImage;
    player_->linkSlider = &slider;

    GameObject& praise = Widget(scene, canvas, "Praise", {0.5f, 0.6f}, {0.0f, 0.0f}, {600.0f, 300.0f});
    auto& praiseImage = praise.AddComponent<engine::Image>();
    praiseImage.raycastTarget = false;
    auto& feedback = praise.AddComponent<InGameFeedbackText>();
    feedback.imageToChange = &praiseImage;
    feedback.animator = &praise.AddComponent<engine::Animator>();
    feedback.sprites = {engine::Sprite{"praise_great"}, engine::Sprite{"praise_yummy"}, engine::Sprite{"praise_wow"}};
    GameObject& superFx = scene.CreateObject("SuperLinkFeedback", &canvas.GetTransform());
    superFx.AddComponent<SuperLinkFeedback>().anim = &superFx.AddComponent<engine::AnimationPlayer>();

    // End of level: restart, continue and go-home, shown only after a level ends.
    GameObject& endScreen = Widget(scene, canvas, "EndScreen", {0.5f, 0.5f}, {0.0f, 0.0f}, {800.0f, 900.0f});
    auto& endPanel = endScreen.AddComponent<engine::Image>();
    endPanel.sprite = engine::Sprite{"panel"};
    endPanel.color = engine::Rgba(1.0f, 1.0f, 1.0f, 0.94f);
    endPanel.raycastTarget = false;
    GameObject* o = nullptr;
    endContinue_ = &MakeButton(scene, endScreen, "Continue", {0.5f, 0.5f}, {0.0f, 200.0f}, o);
    o->AddComponent<EndGameContinueButton>();
    endRestart_ = &MakeButton(scene, endScreen, "Restart", {0.5f, 0.5f}, {0.0f, 0.0f}, o);
    o->AddComponent<EndGameRestartButton>();
    goHome_ = &MakeButton(scene, endScreen, "Home", {0.5f, 0.5f}, {0.0f, -200.0f}, o);
    o->AddComponent<game::GoHomeButton>();
    canvas.AddComponent<EndScreenToggle>().endScreen = &endScreen;
    endScreen.SetActive(false);
}

}  // namespace game::scene
