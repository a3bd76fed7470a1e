/*
 * Checks which level LevelLoader loads at start-up and after a win, a loss, Continue or a restart,
 * and what it unlocks, stores and reports on the way. The tests raise the events that the level
 * and the buttons would raise, then read the recorder's lists, the preferences and the analytics
 * reports. Preferences survive a further Launch(), so a test can store a value first and see how
 * start-up treats it. The usual list has three levels, at positions 0 to 2.
 */
#include "support/flow_fixture.h"

#include "game/flow/level_controller.h"
#include "game/play/move_counter.h"
#include "game/ui/end_game_continue_button.h"
#include "game/ui/end_game_restart_button.h"
#include "game/ui/in_game_restart_button.h"
#include "game/ui/unlock_levels_button.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>

namespace game {
namespace {

using engine::EventTestAccess;
using engine::log::Level;
using testing::FlowFixture;

// Ends a level or presses Continue by raising the event directly, so no board has to be played.
class LevelLoaderTest : public FlowFixture {
protected:
    void Win(LevelData& level) {
        EventTestAccess::Raise(LevelController::LevelCleared, &level, nullptr);
    }
    void Lose(LevelData& level) {
        EventTestAccess::Raise(LevelController::LevelFailed, &level, nullptr);
    }
    void Continue() { EventTestAccess::Raise(EndGameContinueButton::Clicked); }
};

TEST_F(LevelLoaderTest, FirstLaunchUnlocksAndLoadsTheFirstLevelAndEntersInGameOnce) {
    engine::log::Capture capture;
    Launch(GameState::InGame);
    EXPECT_TRUE(levels[0].Unlocked());
    EXPECT_FALSE(levels[1].Unlocked());
    EXPECT_EQ(recorder->loads, (std::vector<LevelData*>{&levels[0]}));
    EXPECT_EQ(loader->CurrentLevelData(), &levels[0]);
    EXPECT_EQ(LevelLoader::LastLoadedLevelIndex(), 0);
    // The default -5 makes sure that the 0 was really written and is not just what a missing key
    // reads as.
    EXPECT_EQ(engine::Prefs::GetInt("LastLoadedLevelIndex", -5), 0);
    EXPECT_EQ(recorder->states, (std::vector<GameState>{GameState::InGame}));
    // The manager is already InGame when the loaded level asks for that state, hence one warning
    // and a single entry in the recorder.
    EXPECT_EQ(capture.Count(Level::Warning,
                            "Cannot set GameState to 'InGame', it is already the current state."),
              1);
    EXPECT_EQ(levels[0].LevelArray.Width(), 2) << "the layout was read";
}

TEST_F(LevelLoaderTest, StartUpWithHomeOrNoneLoadsNothing) {
    {
        Launch(GameState::Home);
        EXPECT_EQ(GameManager::CurrentState(), GameState::Home);
        EXPECT_TRUE(recorder->loads.empty());
        EXPECT_EQ(recorder->states, (std::vector<GameState>{GameState::Home}));
    }
    {
        engine::log::Capture capture;
        // None is also the state before start-up, so setting it changes nothing: one warning and
        // no announcement, whereas Home was announced.
        Launch(GameState::None);
        EXPECT_EQ(GameManager::CurrentState(), GameState::None);
        EXPECT_TRUE(recorder->states.empty());
        EXPECT_TRUE(recorder->loads.empty());
        EXPECT_EQ(capture.Count(Level::Warning,
                                "Cannot set GameState to 'None', it is already the current state."),
                  1);
    }
}

TEST_F(LevelLoaderTest, ResumesTheLevelPlayedLastAndReportsAnIndexOutsideTheList) {
    // Nothing has unlocked position 2, so the stored index alone decides what is resumed.
    engine::Prefs::SetInt("LastLoadedLevelIndex", 2);
    Launch();
    EXPECT_EQ(loader->CurrentLevelData(), &levels[2]);

}

TEST_F(LevelLoaderTest, AStoredIndexOutsideTheListFallsBackToTheFirstUnlockedLevel) {
    // The list shrank (a level was refused) or the index came from elsewhere.
    for (const int stored : {-1, 3, 40}) {
        // Stored anew in each round, because the fallback overwrites it with 0. The value 3 is the
        // first position past the end of the list.
        engine::Prefs::SetInt("LastLoadedLevelIndex", stored);
        Launch();
        EXPECT_EQ(loader->CurrentLevelData(), &levels[0]) << "stored " << stored;
        EXPECT_EQ(LevelLoader::LastLoadedLevelIndex(), 0);
    }

    // With no level at all there is nothing to fall back to.
    LevelDataContainer empty;
    // Built by hand because this loader needs the empty list. The old scene goes first, then the
    // static state is reset, so that the new manager and loader start afresh.
    scene.reset();
    ProcessStateReset::ResetAll();
    scene = std::make_unique<engine::Scene>();
    scene->CreateObject("GameManager").AddComponent<GameManager>(GameState::InGame);
    loader = &scene->CreateObject("LevelLoader").AddComponent<LevelLoader>(&empty);
    engine::log::Capture capture;
    scene->Start();
    EXPECT_EQ(loader->CurrentLevelData(), nullptr);
    EXPECT_EQ(capture.Count(Level::Error, "Did not find an unlocked level in the level list."), 1);
    EXPECT_EQ(GameManager::CurrentState(), GameState::InGame) << "the initial state still holds";
}

TEST_F(LevelLoaderTest, ALevelListedTwiceContinuesFromThePositionPlayed) {
    // The first level stands at positions 0 and 2. Searching the list for it would always give 0,
    // so the loader has to remember the position it loaded from.
    levels.container.levels = {&levels[0], &levels[1], &levels[0], &levels[2]};
    engine::Prefs::SetInt("LastLoadedLevelIndex", 2);
    Launch();
    ASSERT_EQ(loader->CurrentLevelData(), &levels[0]);
    EventTestAccess::Raise(InGameRestartButton::Clicked);
    EXPECT_EQ(LevelLoader::LastLoadedLevelIndex(), 2) << "a restart keeps the position";

    Win(levels[0]);
    EXPECT_TRUE(levels[2].Unlocked()) << "the entry after position 2 is unlocked";
    ASSERT_FALSE(analytics->reports.empty());
    // The reported name starts with the position played, so the two entries of this level can be
    // told apart.
    EXPECT_EQ(analytics->reports.back().levelName, "2_Level_01");
    Continue();
    EXPECT_EQ(recorder->loads.back(), &levels[2]);
    EXPECT_EQ(LevelLoader::LastLoadedLevelIndex(), 3);

    // Played from the start of the list, the same level continues to position 1.
    engine::Prefs::SetInt("LastLoadedLevelIndex", 0);
    Launch();
    Win(levels[0]);
    Continue();
    EXPECT_EQ(recorder->loads.back(), &levels[1]);
}

TEST_F(LevelLoaderTest, ALoadThatFailsIsNotStoredAsTheLevelPlayedLast) {
    Launch();
    struct Breaker {
        LevelData* broken;
        void On(LevelData* level) {
            // Throws from inside the load announcement, as a board that cannot be built would.
            if (level == broken) throw std::runtime_error("the board cannot be built");
        }
    } breaker{&levels[1]};
    auto cb = engine::Callback<void(LevelData*)>::Bind<&Breaker::On>(&breaker);
    LevelLoader::OnLoadLevelData.Subscribe(cb);
    // The exception travels through the event to whoever raised it. Index and current level are
    // still the old ones afterwards, so both are set only once the listeners have returned.
    EXPECT_THROW(Continue(), std::runtime_error);
    LevelLoader::OnLoadLevelData.Unsubscribe(cb);
    EXPECT_EQ(LevelLoader::LastLoadedLevelIndex(), 0);
    EXPECT_EQ(loader->CurrentLevelData(), &levels[0]);
}

TEST_F(LevelLoaderTest, WinningUnlocksTheNextLevelAdvancesProgressOnceAndReports) {
    Launch();
    // Kept in a variable because the callback is made from its address; Remove() below has to be
    // given the same address to find it.
    auto moves = [] { return 7; };
    MoveCounter::GetMoves.Add(engine::Callback<int()>::Of(&moves));
    Win(levels[0]);
    MoveCounter::GetMoves.Remove(engine::Callback<int()>::Of(&moves));

    EXPECT_EQ(GameManager::CurrentState(), GameState::EndWin);
    // Only the next level is unlocked, not the whole rest of the list.
    EXPECT_TRUE(levels[1].Unlocked());
    EXPECT_FALSE(levels[2].Unlocked());
    EXPECT_EQ(LevelLoader::GlobalLevelIndex(), 1);
    ASSERT_EQ(analytics->reports.size(), 1u);
    const auto& report = analytics->reports[0];
    EXPECT_TRUE(report.completed);
    EXPECT_EQ(report.score, 0.0f);
    EXPECT_EQ(report.levelName, "0_Level_01");
    using V = engine::services::AnalyticsValue;
    EXPECT_EQ(report.properties, (engine::services::AnalyticsProperties{
                                     {"LEVEL_INDEX", V(0)},
                                     {"LEVEL_NAME", V(std::string("Level_01"))},
                                     {"LEVEL_MOVES_LEFT", V(7)}}));

    // Winning the same level again: the counter stays, the report has no moves answer now.
    EventTestAccess::Raise(EndGameRestartButton::Clicked);
    Win(levels[0]);
    // Position 0 lies below the counter, which is already 1, so the repeated win adds nothing.
    EXPECT_EQ(LevelLoader::GlobalLevelIndex(), 1);
    ASSERT_EQ(analytics->reports.size(), 2u);
    // With no one answering GetMoves, a win still lists the moves left, but with an empty value.
    EXPECT_EQ(analytics->reports[1].properties.back(),
              (std::pair<std::string, V>{"LEVEL_MOVES_LEFT", V()}));
}

TEST_F(LevelLoaderTest, ProgressCounterGrowsByOneForAWinAtOrBeyondIt) {
    Launch();
    loader->UnlockAllLevels(true);
    // The counter is set well below the level about to be won: position 2 against 1. The win must
    // give 1 + 1 = 2, where storing index + 1 would give 3.
    engine::Prefs::SetInt("GlobalLevelIndex", 1);
    // Play up to the last level: nothing left to unlock, but it is beyond the counter.
    Continue();  // level 1
    Continue();  // level 2, the last
    ASSERT_EQ(loader->CurrentLevelData(), &levels[2]);
    Win(levels[2]);
    EXPECT_EQ(LevelLoader::GlobalLevelIndex(), 2) << "grows by one, not to index + 1";
    // Continue after the last main level loads nothing and says nothing.
    engine::log::Capture capture;
    const auto loadsBefore = recorder->loads.size();
    // The last position has no successor, so there is neither a load nor a log line, not even a
    // warning.
    Continue();
    EXPECT_EQ(recorder->loads.size(), loadsBefore);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(LevelLoaderTest, LosingWritesNoProgressAndReportsWithoutMovesLeft) {
    Launch();
    Lose(levels[0]);
    EXPECT_EQ(GameManager::CurrentState(), GameState::EndLose);
    EXPECT_FALSE(levels[1].Unlocked());
    // The key must not exist at all; reading the counter could not tell this from a stored 0.
    EXPECT_FALSE(engine::Prefs::HasKey("GlobalLevelIndex"));
    ASSERT_EQ(analytics->reports.size(), 1u);
    EXPECT_FALSE(analytics->reports[0].completed);
    EXPECT_EQ(analytics->reports[0].score, 0.0f);
    // A loss leaves the moves out altogether, unlike a win without an answer, which lists them as
    // empty.
    EXPECT_EQ(analytics->reports[0].properties.size(), 2u);
}

TEST_F(LevelLoaderTest, ContinueAndRestartLoadTheRightLevels) {
    Launch(GameState::Home);
    // Continue with nothing loaded yet takes the level at the progress counter.
    engine::Prefs::SetInt("GlobalLevelIndex", 1);
    EventTestAccess::Raise(InGameRestartButton::Clicked);  // nothing loaded: does nothing
    EXPECT_TRUE(recorder->loads.empty());
    Continue();
    EXPECT_EQ(recorder->loads, (std::vector<LevelData*>{&levels[1]}));
    EXPECT_EQ(GameManager::CurrentState(), GameState::InGame);

    // An in-game restart reloads the level; the state is already InGame.
    engine::log::Capture capture;
    // Emptied so that the list compared at the end holds only what follows: the restart adds
    // nothing, the win adds EndWin and Continue adds InGame.
    recorder->states.clear();
    EventTestAccess::Raise(InGameRestartButton::Clicked);
    EXPECT_EQ(recorder->loads.back(), &levels[1]);
    EXPECT_TRUE(recorder->states.empty());
    EXPECT_EQ(capture.CountLevel(Level::Warning), 1);

    Win(levels[1]);
    Continue();
    EXPECT_EQ(recorder->loads.back(), &levels[2]);
    EXPECT_EQ(recorder->states, (std::vector<GameState>{GameState::EndWin, GameState::InGame}));
}

TEST_F(LevelLoaderTest, DuringTheLoadRaiseTheCurrentLevelIsStillThePreviousOne) {
    Launch();
    struct Peek {
        LevelLoader* loader;
        LevelData* seen = nullptr;
        void On(LevelData*) { seen = loader->CurrentLevelData(); }
    } peek{loader};
    auto cb = engine::Callback<void(LevelData*)>::Bind<&Peek::On>(&peek);
    LevelLoader::OnLoadLevelData.Subscribe(cb);
    Continue();
    LevelLoader::OnLoadLevelData.Unsubscribe(cb);
    // A listener that needs the new level must take it from the argument, since CurrentLevelData()
    // changes only after the raise.
    EXPECT_EQ(peek.seen, &levels[0]);
    EXPECT_EQ(loader->CurrentLevelData(), &levels[1]);
}

TEST_F(LevelLoaderTest, AMalformedLayoutRefusesTheLevelAndKeepsThePreviousOne) {
    Launch();
    // The second line has three cells and the first only two, so reading this layout throws.
    levels.maps[1]->_levelLD->text = "a,b\nc,d,e\n";
    const auto loads = recorder->loads.size();
    EXPECT_THROW(Continue(), LayoutError);
    // The layout is read before the announcement, so listeners never hear of a level that cannot
    // be read.
    EXPECT_EQ(recorder->loads.size(), loads) << "no announcement";
    EXPECT_EQ(loader->CurrentLevelData(), &levels[0]);
    EXPECT_EQ(LevelLoader::LastLoadedLevelIndex(), 0);

    // At start-up the failure is caught at the callback boundary and logged with file and line.
    engine::Prefs::SetInt("LastLoadedLevelIndex", 1);
    engine::log::Capture capture;
    Launch();
    EXPECT_EQ(loader->CurrentLevelData(), nullptr);
    EXPECT_EQ(capture.CountContaining(Level::Error, "layouts/map_02.txt:2:"), 1);
}

TEST_F(LevelLoaderTest, UnlockAllLevelsLocksTheFirstUntilTheNextLaunch) {
    Launch();
    int raised = 0;
    auto count = [&] { ++raised; };
    // Subscribed by the address of count, so the variable must live until Unsubscribe() has been
    // given the same address.
    LevelLoader::OnUnlockedAllLevels.Subscribe(engine::Callback<void()>::Of(&count));
    EventTestAccess::Raise(UnlockLevelsButton::Clicked, true);
    EXPECT_TRUE(levels[2].Unlocked());
    EventTestAccess::Raise(UnlockLevelsButton::Clicked, false);
    LevelLoader::OnUnlockedAllLevels.Unsubscribe(engine::Callback<void()>::Of(&count));
    // The event is raised for locking as well as for unlocking.
    EXPECT_EQ(raised, 2);
    EXPECT_FALSE(levels[0].Unlocked());
    // Locking spares no level, not even the first, so the list has no unlocked one left until the
    // next launch unlocks the first again.
    EXPECT_EQ(levels.container.GetLastUnlockedIndex(), -1);
    Launch();
    EXPECT_TRUE(levels[0].Unlocked());
}

TEST_F(LevelLoaderTest, LoadingTheSameLevelAgainReplaysTheSameDraws) {
    Launch();
    // Takes numbers from the shared generator and so moves it on. The restart must seed it again,
    // or the second five draws would continue the sequence instead of repeating it.
    auto draws = [] {
        std::vector<int> out;
        for (int i = 0; i < 5; ++i) out.push_back(RandomManager::RNG()->Next(0, 1000));
        return out;
    };
    const auto first = draws();
    EventTestAccess::Raise(InGameRestartButton::Clicked);
    EXPECT_EQ(draws(), first);
    Continue();
    EXPECT_NE(draws(), first) << "another level, another seed";
}

TEST_F(LevelLoaderTest, ProgressIsStoredUnderTheExactKeysInTheDatabase) {
    // The process id keeps test processes running at the same time from using the same file. A
    // leftover from an earlier run is removed first, as its rows would count as progress.
    const auto path = std::filesystem::temp_directory_path() /
                      ("belt-flow-" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(path);
    ASSERT_TRUE(engine::Prefs::Open(path.string()));
    Launch();
    Win(levels[0]);
    // Written out and closed before SQLite opens the file directly, so that the rows are complete
    // on disk.
    engine::Prefs::Flush();
    engine::Prefs::Close();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::map<std::string, int> rows;
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &stmt, nullptr), SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // SQLite's text pointer is valid only until the next step; the map key makes its own copy.
        rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = sqlite3_column_int(stmt, 1);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // Compares the whole table, so a stray key fails as well. The launch unlocked Level_01 and
    // stored index 0; the win unlocked Level_02 and raised the counter to 1.
    EXPECT_EQ(rows, (std::map<std::string, int>{{"GlobalLevelIndex", 1},
                                                 {"LastLoadedLevelIndex", 0},
                                                 {"ProgressionData_Level_01__Unlocked", 1},
                                                 {"ProgressionData_Level_02__Unlocked", 1}}));
    std::filesystem::remove(path);
    // SQLite keeps these two files beside the database in write-ahead logging mode; removing them
    // does no harm if they do not exist.
    std::filesystem::remove(path.string() + "-wal");
    std::filesystem::remove(path.string() + "-shm");
}

}  // namespace
}  // namespace game
