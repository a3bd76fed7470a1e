#pragma once

#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_hit_areas.h"
#include "game/scene/bot_skill.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace engine {
class Button;
}

namespace game {
enum class ItemType : std::int32_t;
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
    // Ingredients in the links the game accepted.
    int linkedIngredients = 0;
    double gameSeconds = 0.0;
};

// Plays the game as a person would. It sees what a player sees: the ingredients drawn on the
// board that sit on their carriers (where they are on the screen and their kinds), which tanks
// still want ingredients, the move counter and the level's minimum link (shown by the link
// counter). It touches only through the scripted finger: it puts a finger down on an ingredient,
// moves it over further ingredients frame by frame and lifts it; when a level ends it taps
// continue after a win and restart after a loss on the end page, once it has faded in and takes
// touches. It prefers kinds whose tank
// still needs ingredients and longer links; `skill` says how much it weighs and how fast it is.
// The game's events serve only to report results, never to choose a move.
class AutoplayBot {
public:
    explicit AutoplayBot(GameScene& game, const BotSkill& skill = {});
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
    void OnLinked(std::vector<Item*>& link) {
        ++links_;
        linkedIngredients_ += static_cast<int>(link.size());
    }
    void OnCleared(LevelData* level, LevelController* controller);
    void OnFailed(LevelData* level, LevelController* controller);
    void Finish(LevelData* level, bool won);
    bool PlanLink();
    // Whether the level still plays, as the screen shows it: moves left and a tank that wants more.
    bool LevelLooksRunning() const;
    // Browsing (autoplay_browse.cpp).
    bool RunUntil(const std::function<bool()>& done, double seconds);
    bool TapWhenTouchable(engine::Button& button, double seconds = 10.0);
    bool DragOn(engine::Vec2 from, engine::Vec2 to, int frames);
    bool GoHome(BrowseReport& report);
    bool BrowseLevelList(BrowseReport& report);
    bool PlayFromList(BrowseReport& report);
    bool VisitPages(BrowseReport& report);
    bool StepThroughInformation(BrowseReport& report);
    // Where a finger would touch the item, if it is on the screen and not under a widget (those
    // of `widgets` if given, else the live ones).
    bool ScreenPoint(const Item& item, engine::Vec2& out,
                     const engine::UiHitAreas* widgets = nullptr) const;
    bool ScreenPoint(const engine::Vec3& world, const engine::Camera::ScreenMapping& camera,
                     engine::Vec2& out, const engine::UiHitAreas* widgets) const;
    // Fills touchable_ and spots_.
    void FindTouchable();

    // What planning reads of a touchable ingredient, beside it in touchable_.
    struct Spot {
        engine::Vec3 position;
        ItemType type;
        bool linked;  // in the chain being built
    };
    struct KindCandidates {
        ItemType type;
        std::vector<int> indices;
    };
    struct Weighed {
        std::vector<int> chain;
        bool needed = false;
    };
    // An ingredient within reach of another, and how far (as a chain's next step measures it).
    struct Near {
        int index;
        float distance;
    };
    // Where the ingredients within reach of one lie in near_; count < 0 until asked for.
    struct NearRun {
        int begin = 0;
        int count = -1;
    };
    // Measures which of `candidates` lie within reach of `from`, once a plan: the ingredients a
    // chain whose last one is `from` may take next.
    void MeasureNear(int from, std::span<const int> candidates);

    GameScene& game_;
    BotSkill skill_;
    // Planning buffers, kept from frame to frame so that thinking never allocates. Chains hold
    // indices into touchable_.
    std::vector<Item*> touchable_;
    std::vector<Spot> spots_;
    engine::UiHitAreas widgets_;
    std::vector<int> sampled_;  // the starts, shuffled when it weighs only some
    std::vector<ItemType> needed_;
    std::vector<int> chain_;
    std::vector<int> best_;
    std::vector<Weighed> weighed_;
    std::vector<KindCandidates> kinds_;  // reused; only the first few are this plan's
    std::vector<int> all_;               // every index, for a bonus at the head of a chain
    std::vector<Near> near_;             // this plan's runs of MeasureNear, one after the other
    std::vector<NearRun> nearRuns_;      // by index into touchable_
    Plan plan_;
    bool fingerDown_ = false;
    // A link chosen and the finger on its way: it lands at aimPoint_ at pressAt_.
    bool aiming_ = false;
    engine::Vec2 aimPoint_{0.0f};
    double pressAt_ = 0.0;
    double cooldownUntil_ = 0.0;
    double idleSince_ = -1.0;
    double levelStart_ = 0.0;
    int links_ = 0;
    int linkedIngredients_ = 0;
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
