#pragma once

#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/math/math.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
}

namespace game {
class Item;
class LevelController;
class LevelData;
}  // namespace game

namespace game::scene {

class GameScene;

struct LevelResult {
    int index = -1;
    std::string name;
    bool won = false;
    int movesLeft = 0;
    int links = 0;
    double gameSeconds = 0.0;
};

// Plays the game as a person would, through the scripted finger only: it looks at where the
// touchable ingredients are on the screen, puts a finger down on one, moves it over further
// ingredients frame by frame and lifts it. It prefers kinds whose tank still needs ingredients and
// longer links. When a level ends it taps continue on the end page after a win and restart after
// a loss, once the page has faded in and takes touches.
class AutoplayBot {
public:
    explicit AutoplayBot(GameScene& game);
    ~AutoplayBot();
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    // Game seconds a level may take before the bot gives up on the run.
    double levelTimeLimit = 900.0;
    float frameRate = 60.0f;

    enum class Outcome {
        Played,     // `levels` levels finished
        ListEnded,  // the last level of the list was won: continue has nothing to load
        Stalled,    // a level ran past the time limit
    };
    // Plays until `levels` levels have finished, the list has no level left, or a level stalls.
    Outcome Play(int levels, const std::function<void(const LevelResult&)>& onResult);

    // What a browse did, step by step.
    struct BrowseReport {
        // One line per step done, in order ("opened the level list", "selected level 0", ...).
        std::vector<std::string> steps;
        // The level played from the list.
        LevelResult played;
        int selectedLevel = -1;
        // The level the list selected when the bot came back Home after playing (-1: none).
        int focusedAfterPlay = -1;
        // The pages opened by their tabs, by object name, and whether one was the leaderboard.
        std::vector<std::string> pagesVisited;
        bool sawLeaderboard = false;
        int informationPagesSeen = 0;
        // Empty when every step was done; otherwise what the bot waited for in vain.
        std::string failure;
        bool Completed() const { return failure.empty(); }
    };
    // Browses the game by touch, as a player finding their way: from Home (going there first
    // from a level or an end page) it opens the level list, scrolls it, selects an unlocked level,
    // taps play and plays the level, taps Home on the end page, opens every other home page by its
    // tab (the leaderboard among them when there is one), steps through the information pages and
    // goes back to the level list. Every tap waits until its widget takes touches.
    BrowseReport Browse();

    // One frame of the bot's own decisions (planning and scripting the finger); public for tests.
    void Think();
    int FinishedLevels() const { return finished_; }

private:
    struct Plan {
        std::vector<engine::Ref<Item>> chain;
        std::size_t next = 0;
    };

    void OnLoad(LevelData* level);
    // Counts the links the game accepted.
    void OnLinked(std::vector<Item*>&) { ++links_; }
    void OnCleared(LevelData* level, LevelController* controller);
    void OnFailed(LevelData* level, LevelController* controller);
    void Finish(LevelData* level, bool won);
    bool PlanLink();
    // Browsing (autoplay_browse.cpp).
    bool RunUntil(const std::function<bool()>& done, double seconds);
    bool TapWhenTouchable(engine::Button& button, double seconds = 10.0);
    bool DragOn(engine::Vec2 from, engine::Vec2 to, int frames);
    bool GoHome(BrowseReport& report);
    bool BrowseLevelList(BrowseReport& report);
    bool PlayFromList(BrowseReport& report);
    bool VisitPages(BrowseReport& report);
    bool StepThroughInformation(BrowseReport& report);
    bool ScreenPoint(const Item& item, engine::Vec2& out) const;
    std::vector<Item*> Touchable() const;

    GameScene& game_;
    Plan plan_;
    bool fingerDown_ = false;
    double cooldownUntil_ = 0.0;
    double idleSince_ = -1.0;
    double levelStart_ = 0.0;
    int links_ = 0;
    int finished_ = 0;
    bool pendingClick_ = false;
    bool lastWon_ = false;
    double clickAt_ = 0.0;
    // Set by a continue click until the next level loads.
    bool awaitingLoad_ = false;
    double awaitUntil_ = 0.0;
    std::function<void(const LevelResult&)> onResult_;

    engine::Subscriptions subscriptions_;
};

}  // namespace game::scene
