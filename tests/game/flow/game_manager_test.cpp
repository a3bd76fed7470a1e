/*
 * Checks how GameManager turns the game's static events into a stored state and an announcement of
 * the change. The tests raise the events directly and compare the complete list of states the
 * recorder has heard, so a missing or extra announcement shows up. The later tests cover the
 * manager's lifetime: a second instance is refused, an inactive one does not react, and a
 * destroyed one is no longer registered.
 */
#include "support/flow_fixture.h"

#include "game/flow/level_controller.h"
#include "game/ui/go_home_button.h"

namespace game {
namespace {

using engine::EventTestAccess;
using engine::log::Level;
using testing::FlowFixture;
using testing::FlowRecorder;

using GameManagerTest = FlowFixture;

TEST_F(GameManagerTest, EachTriggerChangesTheStateOnceAndARepeatOnlyWarns) {
    Launch(GameState::Home);
    engine::log::Capture capture;
    EventTestAccess::Raise(LevelController::LevelCleared, &levels[0], nullptr);
    EventTestAccess::Raise(LevelController::LevelCleared, &levels[0], nullptr);
    EventTestAccess::Raise(LevelController::LevelFailed, &levels[0], nullptr);
    EventTestAccess::Raise(GoHomeButton::Clicked);
    EventTestAccess::Raise(LevelLoader::OnLoadLevelData, nullptr);  // an empty payload: nothing
    // Five raises add three entries: the repeated win only warns, and the load without a level is
    // ignored.
    EXPECT_EQ(recorder->states, (std::vector<GameState>{GameState::Home, GameState::EndWin,
                                                        GameState::EndLose, GameState::Home}));
    EXPECT_EQ(capture.Count(Level::Warning,
                            "Cannot set GameState to 'EndWin', it is already the current state."),
              1);
}

TEST_F(GameManagerTest, AListenerSeesTheNewStateAlreadyStored) {
    Launch(GameState::Home);
    struct Reader {
        GameState seen = GameState::None;
        // Reads the stored state and ignores the argument. If the announcement came before the
        // store, seen would be Home here and not EndLose.
        void On(GameState) { seen = GameManager::CurrentState(); }
    } reader;
    auto cb = engine::Callback<void(GameState)>::Bind<&Reader::On>(&reader);
    GameManager::GameStateChanged.Subscribe(cb);
    EventTestAccess::Raise(GoHomeButton::Clicked);  // already Home: no raise
    EventTestAccess::Raise(LevelController::LevelFailed, &levels[0], nullptr);
    // The event is static and outlives the local reader, so the callback has to go before the test
    // ends.
    GameManager::GameStateChanged.Unsubscribe(cb);
    EXPECT_EQ(reader.seen, GameState::EndLose);
}

TEST_F(GameManagerTest, ASecondInstanceIsRefusedAndItsObjectDestroyed) {
    engine::log::Capture capture;
    scene = std::make_unique<engine::Scene>();
    recorder = &scene->CreateObject("Recorder").AddComponent<FlowRecorder>();
    auto& first = scene->CreateObject("First").AddComponent<GameManager>(GameState::Home);
    auto& second = scene->CreateObject("Second").AddComponent<GameManager>(GameState::Home);
    // Taken before Start(), which destroys the refused object. The Ref then tests as false, while
    // the plain reference second must not be used any more.
    engine::Ref<engine::GameObject> secondObject(second.Object());
    scene->Start();
    EXPECT_EQ(capture.Count(Level::Error,
                            "SingletonComponent of GameManager already exists, aborting creation "
                            "of a new instance."),
              1);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(GameManager::Instance(), &first);
    EventTestAccess::Raise(LevelController::LevelFailed, &levels[0], nullptr);
    EXPECT_EQ(recorder->states, (std::vector<GameState>{GameState::Home, GameState::EndLose}))
        << "one reaction per raise";
}

TEST_F(GameManagerTest, ReactsOncePerRaiseAfterReactivationAndNotWhileInactive) {
    Launch(GameState::Home);
    // An inactive manager must miss the raise altogether: the state stays Home, and the failure is
    // not made up for on reactivation. Only the second raise leads to EndLose.
    gameManager->Object().SetActive(false);
    EventTestAccess::Raise(LevelController::LevelFailed, &levels[0], nullptr);
    EXPECT_EQ(GameManager::CurrentState(), GameState::Home);
    gameManager->Object().SetActive(true);
    EventTestAccess::Raise(LevelController::LevelFailed, &levels[0], nullptr);
    EXPECT_EQ(recorder->states, (std::vector<GameState>{GameState::Home, GameState::EndLose}));
}

TEST_F(GameManagerTest, TheRegistrationReadsEmptyOnceTheManagerIsDestroyed) {
    Launch(GameState::Home);
    EXPECT_EQ(GameManager::Instance(), gameManager);
    scene->Destroy(gameManager->Object());
    // A frame runs between Destroy() and the check, so the test promises nothing about Instance()
    // in between.
    scene->Frame(0.016f);
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

}  // namespace
}  // namespace game
