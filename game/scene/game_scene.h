#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "game/play/flying_obj_spawn_tween_settings.h"
#include "game/scene/coin_widgets.h"
#include "game/flow/game_state.h"

#include <memory>
#include <vector>

namespace engine {
class Button;
class Camera;
class ScriptedInput;
}  // namespace engine

namespace game {
class FtueContainer;
class GameManager;
class UIGameStatePage;
class LevelController;
class LevelDataContainer;
class LevelLoader;
class PlayerController;
class RecipeManager;
class SpawningManager;
namespace content {
class AssetDatabase;
}
}  // namespace game

namespace game::scene {

class GameContent;
class HomeScreen;

struct GameSceneOptions {
    GameState initialGameState = GameState::InGame;
    int screenWidth = 1080;
    int screenHeight = 1920;
};

// The whole game scene, as a scene file would hold it: the managers of every part, the board and
// recipe templates, the cameras and the table, and the interface: one page per game state under
// the UIManager (Home with the home screen of HomeScreen; InGame with the move counter, link
// counter, super-link slider, praise pictures, the in-game restart and go-home buttons; EndWin with the score, the stars, continue and
// go-home; EndLose with restart and go-home). Input comes from a scripted source that tests and
// the bot drive; a window's mouse can replace it.
class GameScene {
public:
    GameScene(content::AssetDatabase& assets, GameContent& content,
              const GameSceneOptions& options = {});
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    engine::Scene& Scene() { return *scene_; }
    // Runs start-up: creation, activation, start steps (the first level loads here with InGame).
    void Start() { scene_->Start(); }

    engine::ScriptedInput& Input() { return *input_; }
    engine::Camera& GameCamera() const { return *gameCamera_; }
    engine::Button& InGameRestartButton() const { return *inGameRestart_; }
    // Continue and go-home on the EndWin page.
    engine::Button& EndContinueButton() const { return *endContinue_; }
    engine::Button& EndWinHomeButton() const { return *endWinHome_; }
    // Restart and go-home on the EndLose page.
    engine::Button& EndRestartButton() const { return *endRestart_; }
    engine::Button& EndLoseHomeButton() const { return *endLoseHome_; }
    // Go-home on the InGame page, and the content of the Home page.
    engine::Button& InGameHomeButton() const { return *inGameHome_; }
    HomeScreen& Home() const { return *home_; }
    // The page of a game state (None has none: null).
    UIGameStatePage* Page(GameState state) const;
    // The object pages hang under; also the one of UIManager.
    engine::GameObject& InterfaceRoot() const { return *canvas_; }
    LevelController& Controller() const { return *controller_; }
    PlayerController& Player() const { return *player_; }
    // The tutorial overlays of the InGame page.
    FtueContainer& Tutorials() const { return *ftue_; }
    // The money bar, the coin widget and the coins of the InGame page.
    const CoinEffect& Coins() const { return coins_; }

private:
    void Build(content::AssetDatabase& assets, GameContent& content,
               const GameSceneOptions& options);
    void BuildWorld(content::AssetDatabase& assets, GameContent& content,
                    const GameSceneOptions& options);
    void BuildWidgets();
    UIGameStatePage& AddPage(engine::GameObject& canvas, const char* name, GameState state);
    engine::GameObject& AddEndPage(engine::GameObject& canvas, const char* name, GameState state,
                                   const char* title);
    void BuildHomePage(engine::GameObject& canvas);
    void BuildInGamePage(engine::GameObject& canvas);
    void BuildEndWinPage(engine::GameObject& canvas);
    void BuildHardLevelAnnouncer(engine::GameObject& page);
    void BuildEndLosePage(engine::GameObject& canvas);

    // Before the scene: the scene's objects are made from its templates and go first.
    std::unique_ptr<HomeScreen> home_;
    engine::Button* inGameHome_ = nullptr;
    LevelDataContainer* mainLevels_ = nullptr;
    // The coins' template and motions; their objects are the scene's.
    engine::Template coinTemplate_;
    CoinMotionSettings coinMotion_;
    CoinEffect coins_;
    std::unique_ptr<engine::Scene> scene_;
    engine::ScriptedInput* input_ = nullptr;
    engine::Camera* gameCamera_ = nullptr;
    engine::Button* inGameRestart_ = nullptr;
    engine::Button* endRestart_ = nullptr;
    engine::Button* endContinue_ = nullptr;
    engine::Button* endWinHome_ = nullptr;
    engine::Button* endLoseHome_ = nullptr;
    UIGameStatePage* pages_[5] = {};
    LevelController* controller_ = nullptr;
    PlayerController* player_ = nullptr;
    engine::GameObject* canvas_ = nullptr;
    FtueContainer* ftue_ = nullptr;
    std::vector<std::unique_ptr<engine::AudioClip>> clips_;
};

}  // namespace game::scene
