/*
 * Builds the complete scene in one pass: systems first, then the managers, cameras and table, then
 * one canvas with a page for each of the four game states built here, and last the leaderboard and
 * coins. Parts are wired by raw pointers and references to components, so the code relies on a
 * component keeping its address while others are added. Templates, belt settings and levels stay
 * with the content and the assets, and both must outlive the scene. The world must be built before
 * the pages, because the InGame page fills in fields of the player controller made there. Nothing
 * runs until Start is called on the finished scene.
 */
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
#include "engine/ui/slider.h"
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
#include "game/play/end_game_score_controller.h"
#include "game/play/hard_level_announcer_ui.h"
#include "game/play/in_game_feedback_text.h"
#include "game/play/link_count.h"
#include "game/play/link_line_manager.h"
#include "game/play/move_counter.h"
#include "game/play/player_controller.h"
#include "game/play/recipe_manager.h"
#include "game/play/super_link_feedback.h"
#include "game/play/super_link_slider.h"
#include "game/play/ui_end_win_controller.h"
#include "game/play/ui_star.h"
#include "game/scene/belt_scroll.h"
#include "game/scene/game_content.h"
#include "game/services/analytics_caller.h"
#include "game/services/notifications_manager.h"
#include "game/scene/home_screen.h"
#include "game/scene/leaderboard_page.h"
#include "game/scene/scene_widgets.h"
#include "game/scene/tutorial_templates.h"
#include "game/scene/coin_widgets.h"
#include "game/ui/ftue_container.h"
#include "game/ui/end_game_continue_button.h"
#include "game/ui/end_game_restart_button.h"
#include "game/ui/go_home_button.h"
#include "game/ui/in_game_restart_button.h"
#include "game/ui/level_labels.h"
#include "game/ui/ui_game_state_page.h"
#include "game/ui/ui_manager.h"

namespace game::scene {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {
// Levels name their ingredient settings; the scene holds the one set of them.
void ResolveLevels(content::AssetDatabase& assets, GameContent& content) {
    // Goes over every level the database knows, not just the main ones, and writes the result into
    // the level objects themselves. The changes therefore outlast this scene and are seen by
    // whatever else reads those levels.
    for (const auto& level : assets.Levels()) {
        if (level->_itemSetting == nullptr) {
            // An empty name means the level has no preference, so it takes the scene's set
            // silently. A name that matches gives the same result.
            if (level->_itemSettingName.empty() ||
                level->_itemSettingName == content.Ingredients().Name()) {
                level->_itemSetting = &content.Ingredients();
            } else {
                // An unknown name is not an error: the level still gets the scene's set and stays
                // playable, and the warning is the only trace of the mismatch.
                engine::log::Warning("level '{}' names item settings '{}'; using '{}'",
                                     level->Name(), level->_itemSettingName,
                                     content.Ingredients().Name());
                level->_itemSetting = &content.Ingredients();
            }
        }
        // Resolved again for every scene: an earlier scene's content may be gone.
        if (!level->_uiftueName.empty()) {
            // The template comes from the content's own store, so the level points into the
            // content. A name that is not found sets null, which also clears a pointer left by an
            // earlier scene.
            const TutorialOverlay* overlay = assets.FindTutorial(level->_uiftueName);
            level->_uiftue = overlay != nullptr ? &content.tutorials.For(*overlay) : nullptr;
        }
        // Reached with a null overlay only when the lookup above failed. A level that names no
        // overlay is skipped without a warning.
        if (level->_uiftue == nullptr && !level->_uiftueName.empty()) {
            engine::log::Warning(
                "level '{}' names tutorial overlay '{}', which the scene does not have; "
                "no overlay is shown",
                level->Name(), level->_uiftueName);
        }
        // Compares addresses, not values: a level with equal numbers in another object is still
        // redirected. The throttle is a field of the shared object, so a level with its own copy
        // would not follow it.
        if (level->GetBlockSetting() != content.Belts()) {
            engine::log::Warning(
                "level '{}' has belt settings other than the board's; the board's are used",
                level->Name());
            level->SetBlockSetting(content.Belts());
        }
    }
}
}  // namespace

// The engine scene is created before Build runs, since Build fills it. Every other member starts
// from its default in the class, so the pointers are null until the build step that sets them.
GameScene::GameScene(content::AssetDatabase& assets, GameContent& content,
                     const GameSceneOptions& options)
    : scene_(std::make_unique<engine::Scene>()) {
    Build(assets, content, options);
}

// Defined here and not in the header because HomeScreen is only declared there, and a unique_ptr
// needs the complete type to destroy it. Members go in reverse order of declaration, so the scene
// and its objects are gone before home_ and the coin template.
GameScene::~GameScene() = default;

// The order of steps matters. BuildWorld sets player_ and gameCamera_, BuildWidgets needs player_
// and mainLevels_, and the coins need both the InGame page and the camera.
void GameScene::Build(content::AssetDatabase& assets, GameContent& content,
                      const GameSceneOptions& options) {
    engine::Scene& scene = *scene_;
    scene.AddSystem<engine::Screen>(options.screenWidth, options.screenHeight);
    engine::InputSystem& input = scene.AddSystem<engine::InputSystem>(scene);
    // The scripted source is owned by the input system; input_ is only a borrowed pointer to it,
    // which Input() hands out to drive the game.
    input_ = &input.SetSource<engine::ScriptedInput>();
    // The layer rules are set as soon as the physics world exists, before any object is created
    // that could collide under other rules.
    GameContent::ConfigurePhysics(scene.AddSystem<engine::PhysicsWorld>());
    scene.AddSystem<engine::UiSystem>(scene);
    scene.AddSystem<engine::AudioSystem>();
    scene.AddSystem<engine::TweenSystem>(scene);
    // Done before any object that could read the levels is created, so none of them meets an
    // unresolved setting or belt.
    ResolveLevels(assets, content);
    // Must come before BuildWidgets: the home page passes this pointer on, and it would still be
    // null otherwise.
    mainLevels_ = &assets.MainLevels();
    BuildWorld(assets, content, options);
    BuildWidgets();
    // Needs the Home page, so it follows BuildWidgets.
    AddLeaderboardToHome(*this, assets);
    // The shipped motions, or the built-in defaults when the file is missing or refused.
    if (const CoinMotionSettings* motion = assets.FindCoinMotionSettings()) coinMotion_ = *motion;
    // Template and motions are members, not locals, and are declared before the scene in the
    // class, so they are destroyed only after the objects that use them.
    BuildCoinTemplate(coinTemplate_);
    // Page returns null for a state without a page, and the result is used unchecked here. That
    // holds because BuildWidgets has just registered the InGame page.
    coins_ = BuildCoinEffect(Page(GameState::InGame)->Object(), coinTemplate_, coinMotion_,
                             *gameCamera_);
}

// Creates everything that is not interface. Components receive addresses inside the content and
// the assets, so neither may be moved or destroyed while the scene lives.
void GameScene::BuildWorld(content::AssetDatabase& assets, GameContent& content,
                           const GameSceneOptions& options) {
    engine::Scene& scene = *scene_;
    scene.CreateObject("GameManager").AddComponent<GameManager>(options.initialGameState);
    // The same container that the home screen gets through mainLevels_, so both work on one list
    // of levels.
    scene.CreateObject("LevelLoader").AddComponent<LevelLoader>(&assets.MainLevels());
    scene.CreateObject("RandomManager").AddComponent<RandomManager>();
    auto& reminders = scene.CreateObject("NotificationsManager").AddComponent<NotificationsManager>();
    reminders.notificationSettings = assets.FindNotificationSettings();
    scene.CreateObject("AnalyticsCaller").AddComponent<AnalyticsCaller>();
    auto& beltScroll = scene.CreateObject("BeltScroll").AddComponent<BeltScroll>();
    // The scroll reads the same belt settings that ResolveLevels forces on every level, and moves
    // the one offset that all belt materials share. That keeps the moving texture tied to the
    // belts' throttle.
    beltScroll.belts = content.Belts();
    beltScroll.offset = content.BeltOffset();

    GameObject& confettiObject = scene.CreateObject("Confetti");
    confettiObject.GetTransform().SetPosition(Vec3(0.0f, 2.0f, 4.0f));
    auto& confetti = confettiObject.AddComponent<engine::ParticleEffect>();
    // Without this the effect would go off as soon as its object becomes active. It waits for the
    // level controller, which gets its address below.
    confetti.playOnActivate = false;
    confetti.duration = 1.0f;
    confetti.startLifetime = 1.5f;
    controller_ = &scene.CreateObject("LevelController").AddComponent<LevelController>();
    controller_->confetti = &confetti;

    auto& board = scene.CreateObject("LevelManager").AddComponent<LevelManager>();
    // The map holds pointers only; the templates themselves remain the content's.
    board.charToLevelBlock = content.BlockTemplates();
    auto& spawning = scene.CreateObject("SpawningManager").AddComponent<SpawningManager>();
    spawning.attachTemplate = &content.carrierTemplate;

    GameObject& recipeObject = scene.CreateObject("RecipeManager");
    auto& recipes = recipeObject.AddComponent<RecipeManager>();
    recipes.tankTemplate = &content.tankTemplate;
    recipes.audioSource = &recipeObject.AddComponent<engine::AudioSource>();
    for (const char* name : {"link", "super_link"}) {
        // Each clip has its own allocation, so the raw pointers handed out stay valid when clips_
        // grows. The InGame page adds its notes to the same vector later.
        clips_.push_back(std::make_unique<engine::AudioClip>(engine::AudioClip{name, 0.5f}));
        recipes.audioClips.push_back(clips_.back().get());
    }

    // Cameras: the game camera frames the four markers of the map; the interface camera copies
    // its zoom while a level is played.
    GameObject& targets = scene.CreateObject("CameraTargets");
    auto& points = targets.AddComponent<CameraTargetPoints>();
    // Makes an empty child of CameraTargets and returns a reference to it, so the four markers
    // hang together under one parent.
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
    // The rig refers to the same four marker objects as the points handed to the camera controller
    // below. Moving a marker is therefore seen by both, and the corners must be matched by name
    // here.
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
    lineManager.gradients = {
        engine::Gradient(engine::Rgba::White(), engine::Rgba(1, 1, 1, 0.8f)),
        engine::Gradient(engine::Rgba(1, 0.6f, 0.6f), engine::Rgba(1, 0.3f, 0.3f)),
        engine::Gradient(engine::Rgba(1, 0.9f, 0.2f), engine::Rgba(1, 0.6f, 0.1f))};
    // Set here because BuildInGamePage writes the link counter and the slider into this
    // controller. Building the pages first would dereference null.
    player_ = &scene.CreateObject("PlayerController").AddComponent<PlayerController>();
    player_->lineManager = &lineManager;
}

// A state outside the array gives null, and a negative value does too, since the cast turns it
// into a huge index. A state inside the array for which no page was added also gives null, as the
// array starts empty.
UIGameStatePage* GameScene::Page(GameState state) const {
    const auto i = static_cast<std::size_t>(state);
    return i < std::size(pages_) ? pages_[i] : nullptr;
}

// The canvas needs its rectangle and Canvas component before pages are hung under it. Each page
// builder registers its own page through AddPage, so Page works for a state only after its builder
// has run.
void GameScene::BuildWidgets() {
    engine::Scene& scene = *scene_;
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas_ = &canvas;
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<UIManager>();
    BuildHomePage(canvas);
    BuildInGamePage(canvas);
    BuildEndWinPage(canvas);
    BuildEndLosePage(canvas);
}

// HomeScreen is a plain object owned by this class, not a component. It fills the page's root, and
// is kept alive until after the scene's objects are destroyed.
void GameScene::BuildHomePage(GameObject& canvas) {
    home_ = std::make_unique<HomeScreen>(AddPage(canvas, "HomePage", GameState::Home).Object(),
                                         mainLevels_);
}

// Requires player_ from BuildWorld. The order in which children are added is also their drawing
// and touch order, so new widgets belong before the tutorial container at the end.
void GameScene::BuildInGamePage(GameObject& canvas) {
    engine::Scene& scene = *scene_;
    GameObject& root = AddPage(canvas, "InGamePage", GameState::InGame).Object();

    // Move counter, top left.
    GameObject& moves =
        Widget(root, "MoveCounter", {0.0f, 1.0f}, {160.0f, -160.0f}, {220.0f, 220.0f});
    auto& moveBack = moves.AddComponent<engine::Image>();
    moveBack.sprite = engine::Sprite{"badge"};
    // Decoration only: the badge must not take a touch meant for what lies behind it.
    moveBack.raycastTarget = false;
    auto& counter = moves.AddComponent<MoveCounter>();
    counter.imgBackCount = &moveBack;
    counter.moveText = &Widget(moves, "Count", {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 120.0f})
                            .AddComponent<engine::TextLabel>();
    counter.moveText->color = engine::Rgba::White();
    counter.moveText->fontSize = 96.0f;
    // The level's name fills the room between the move counter and the two buttons, level
    // with the buttons, whatever the screen's width.
    GameObject& levelName =
        Widget(root, "LevelName", {0.0f, 1.0f}, {0.0f, -120.0f}, {0.0f, 90.0f});
    if (auto* nameRect = levelName.GetComponent<engine::RectTransform>()) {
        // Anchored to both sides of the page, so the width in SetSizeDelta is added to the page's
        // width instead of being the width itself.
        nameRect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        // Keeps 290 free on the left and 400 on the right. On a page 1080 wide the label is 1080 -
        // 690 = 390 wide.
        nameRect->SetSizeDelta({-(290.0f + 400.0f), 90.0f});
        // Shifts the centre by half the difference of the two margins, here -55. On a page 1080
        // wide the centre is at 540 - 55 = 485, so the label runs from 290 to 680. Change both
        // lines together if a margin changes.
        nameRect->SetAnchoredPosition({(290.0f - 400.0f) / 2.0f, -120.0f});
    }
    auto& levelLabel = levelName.AddComponent<engine::TextLabel>();
    levelLabel.color = engine::Rgba(0.3f, 0.2f, 0.12f);
    levelLabel.fontSize = 52.0f;
    levelName.AddComponent<DebugLevelName>();

    // The in-game restart button, top right, clear of the board.
    inGameRestart_ = &MakeButton(root, "InGameRestart", {1.0f, 1.0f}, {-120.0f, -120.0f});
    // At 160 wide and centred 120 from the right edge, the button covers 40 to 200 from that edge.
    // The home button, centred at 300, covers 220 to 380, which leaves a gap of 20 between them
    // and 20 before the level name's margin of 400.
    inGameRestart_->GetComponent<engine::RectTransform>()->SetSizeDelta({160.0f, 160.0f});
    inGameRestart_->Object().AddComponent<game::InGameRestartButton>();
    // Back to the home screen in the middle of a level, beside restart.
    inGameHome_ = &MakeButton(root, "InGameHome", {1.0f, 1.0f}, {-300.0f, -120.0f});
    inGameHome_->GetComponent<engine::RectTransform>()->SetSizeDelta({160.0f, 160.0f});
    inGameHome_->Object().AddComponent<game::GoHomeButton>();

    // The link counter follows the finger: it must never catch it.
    GameObject& linkCountObject =
        Widget(root, "LinkCount", {0.0f, 0.0f}, {0.0f, 0.0f}, {140.0f, 140.0f});
    auto& linkGroup = linkCountObject.AddComponent<engine::CanvasGroup>();
    // Starts invisible. The group's settings also cover the number below it, whose label does not
    // switch off touches on its own.
    linkGroup.alpha = 0.0f;
    linkGroup.blocksRaycasts = false;
    linkGroup.interactable = false;
    auto& linkCount = linkCountObject.AddComponent<LinkCount>();
    linkCount.canvasGroup = &linkGroup;
    auto& linkBack = linkCountObject.AddComponent<engine::Image>();
    linkBack.raycastTarget = false;
    linkCount.imageBack = &linkBack;
    linkCount.spritesBack = {engine::Sprite{"count_short"}, engine::Sprite{"count_ok"},
                             engine::Sprite{"count_super"}};
    linkCount.textCount =
        &Widget(linkCountObject, "Number", {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 100.0f})
             .AddComponent<engine::TextLabel>();
    linkCount.textCount->color = engine::Rgba::White();
    linkCount.textCount->fontSize = 72.0f;
    linkCount.audioSource = &linkCountObject.AddComponent<engine::AudioSource>();
    // Loads note_1 to note_7 in rising order, and the list keeps that order, so index 0 is note_1.
    // The names start at 1, the indices at 0.
    for (int i = 1; i <= 7; ++i) {
        clips_.push_back(std::make_unique<engine::AudioClip>(
            engine::AudioClip{"note_" + std::to_string(i), 0.3f}));
        linkCount.audioClips.push_back(clips_.back().get());
    }
    player_->linkCount = &linkCount;

    GameObject& sliderObject =
        Widget(root, "SuperLinkSlider", {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& slider = sliderObject.AddComponent<SuperLinkSlider>();
    // The backdrop hangs below the mask: a light wash of the link's colour that rises with it.
    auto& wash = sliderObject.AddComponent<engine::CanvasGroup>();
    // The group's alpha multiplies that of the picture inside, so even a fully opaque backdrop
    // shows at no more than 0.12.
    wash.alpha = 0.12f;
    wash.blocksRaycasts = false;
    wash.interactable = false;
    GameObject& mask =
        Widget(sliderObject, "TopMask", {0.0f, 0.0f}, {540.0f, 960.0f}, {1080.0f, 40.0f});
    slider.topMask = &mask;
    GameObject& sliderBack =
        Widget(mask, "Back", {0.5f, 0.5f}, {0.0f, 0.0f}, {4000.0f, 4000.0f});
    // With the pivot on the top edge, the backdrop's top sits at the mask's centre and the other
    // 4000 units hang below it. At the starting height of 960 it reaches down to -3040, so the
    // bottom of the page stays covered as the mask rises. A centred pivot would colour the area
    // above the mask too.
    sliderBack.GetComponent<engine::RectTransform>()->SetPivot({0.5f, 1.0f});
    auto& backImage = sliderBack.AddComponent<engine::Image>();
    backImage.sprite = engine::Sprite{"link_wash"};
    backImage.raycastTarget = false;
    // Fully transparent at first, so no wash shows until the image's colour is changed.
    backImage.color = engine::Rgba(1, 1, 1, 0.0f);
    slider.imageBack = &backImage;
    player_->linkSlider = &slider;

    GameObject& praise = Widget(root, "Praise", {0.5f, 0.6f}, {0.0f, 0.0f}, {600.0f, 300.0f});
    auto& praiseImage = praise.AddComponent<engine::Image>();
    praiseImage.raycastTarget = false;
    auto& feedback = praise.AddComponent<InGameFeedbackText>();
    feedback.imageToChange = &praiseImage;
    feedback.animator = &praise.AddComponent<engine::Animator>();
    feedback.sprites = {engine::Sprite{"praise_great"}, engine::Sprite{"praise_yummy"},
                        engine::Sprite{"praise_wow"}};
    BuildHardLevelAnnouncer(root);
    GameObject& superFx = scene.CreateObject("SuperLinkFeedback", &root.GetTransform());
    // In C++17 the right side of an assignment is evaluated first, so the AnimationPlayer is added
    // to the object before the SuperLinkFeedback that points to it.
    superFx.AddComponent<SuperLinkFeedback>().anim =
        &superFx.AddComponent<engine::AnimationPlayer>();
    // Last, so that the overlays are drawn over the page and take its touches first.
    ftue_ = &BuildFtueContainer(root);
}

// Hidden until something shows it: nothing in the game does yet.
void GameScene::BuildHardLevelAnnouncer(GameObject& page) {
    // Stretched over the whole page, so that its dark backdrop covers everything added to the page
    // before it.
    GameObject& root = StretchedWidget(page, "HardLevelAnnouncer");
    auto& announcer = root.AddComponent<HardLevelAnnouncerUI>();
    announcer.background = &root.AddComponent<engine::CanvasGroup>();
    AddPicture(root, "announcer_backdrop", true).color = engine::Rgba(0, 0, 0, 0.5f);
    GameObject& panel = Widget(root, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 600.0f});
    AddPicture(panel, "announcer_panel", true);
    auto& text =
        AddLabel(Widget(panel, "Text", {0.5f, 0.5f}, {0.0f, 80.0f}, {800.0f, 300.0f}), "", 56.0f);
    announcer.announcementText = &text;
    announcer.closeButton = &MakeButton(panel, "Close", {0.5f, 0.0f}, {0.0f, 120.0f}, "OK");
    // Called last, when the background, text and close button are all in place, so that it works
    // on a fully wired announcer.
    announcer.ResetValues();
}

// The state is used as an index without a check, so it must be below the size of pages_. Adding a
// second page for the same state replaces the first in the array, though the first object stays
// under the canvas.
UIGameStatePage& GameScene::AddPage(GameObject& canvas, const char* name, GameState state) {
    UIGameStatePage& page = MakeGameStatePage(canvas, name, state);
    pages_[static_cast<std::size_t>(state)] = &page;
    return page;
}

// The backdrop and the title of an end page. The backdrop catches fingers, so that none reaches
// the board behind the page.
GameObject& GameScene::AddEndPage(GameObject& canvas, const char* name, GameState state,
                                  const char* title) {
    // The backdrop goes in before the title and before anything the caller adds. Later children
    // are drawn on top and get touches first, so the buttons still work although the backdrop
    // catches fingers.
    GameObject& root = AddPage(canvas, name, state).Object();
    AddPicture(StretchedWidget(root, "Backdrop"), "end_backdrop", true).color =
        engine::Rgba(0, 0, 0, 0.6f);
    AddLabel(Widget(root, "Title", {0.5f, 1.0f}, {0.0f, -360.0f}, {900.0f, 160.0f}), title, 80.0f)
        .color = engine::Rgba::White();
    return root;
}

// The controller on the root gets the score and the stars; the two buttons act through components
// of their own and need no wiring to it.
void GameScene::BuildEndWinPage(GameObject& canvas) {
    GameObject& root = AddEndPage(canvas, "EndWinPage", GameState::EndWin, "Level complete!");
    auto& animation = root.AddComponent<UIEndWinController>();

    GameObject& bar = Widget(root, "ScoreBar", {0.5f, 0.5f}, {0.0f, 80.0f}, {700.0f, 60.0f});
    AddPicture(bar, "score_bar");
    auto& score = bar.AddComponent<EndGameScoreController>();
    score.scoreSlider = &bar.AddComponent<engine::Slider>();
    score.scoreText =
        &AddLabel(Widget(bar, "Score", {0.5f, 0.5f}, {0.0f, 80.0f}, {300.0f, 80.0f}), "0");
    score.scoreText->color = engine::Rgba::White();
    animation.endGameScoreController = &score;

    // Three stars in a row above the score, the middle one raised.
    for (int i = 0; i < 3; ++i) {
        // The offset from the centre is (i - 1) * 220, which gives x = -220, 0 and 220. The stars
        // are 200 wide, so 20 remains between neighbours, and the middle one stands 40 higher.
        const Vec2 at{(i - 1) * 220.0f, i == 1 ? 420.0f : 380.0f};
        GameObject& starObject =
            Widget(root, "Star" + std::to_string(i + 1), {0.5f, 0.5f}, at, {200.0f, 200.0f});
        auto& star = starObject.AddComponent<UIStar>();
        star.offImage = &AddPicture(starObject, "star_empty");
        // The full star is a child stretched over the empty one, so it covers it exactly when
        // shown.
        star.onImage = &AddPicture(StretchedWidget(starObject, "Filled"), "star_full");
        // Comes after both images are set, so the reset finds them.
        star.Reset();
        // Added from left to right, so the list index matches the position on screen.
        animation.stars.emplace_back(&star);
    }

    endContinue_ = &MakeButton(root, "Continue", {0.5f, 0.5f}, {0.0f, -250.0f}, "Continue");
    endContinue_->Object().AddComponent<EndGameContinueButton>();
    endWinHome_ = &MakeButton(root, "Home", {0.5f, 0.5f}, {0.0f, -450.0f}, "Home");
    endWinHome_->Object().AddComponent<game::GoHomeButton>();
}

// Uses the same two button positions as the win page, with the main action at -250 and Home 200
// below it. There is no score or controller here, so the page needs nothing beyond its buttons.
void GameScene::BuildEndLosePage(GameObject& canvas) {
    GameObject& root = AddEndPage(canvas, "EndLosePage", GameState::EndLose, "Out of moves!");
    endRestart_ = &MakeButton(root, "Restart", {0.5f, 0.5f}, {0.0f, -250.0f}, "Try again");
    endRestart_->Object().AddComponent<EndGameRestartButton>();
    endLoseHome_ = &MakeButton(root, "Home", {0.5f, 0.5f}, {0.0f, -450.0f}, "Home");
    endLoseHome_->Object().AddComponent<game::GoHomeButton>();
}

}  // namespace game::scene
