#include "game/scene/autoplay_bot.h"

#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_hit_areas.h"
#include "engine/ui/ui_system.h"
#include "game/board/item.h"
#include "game/board/spawning_manager.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_data.h"
#include "game/flow/level_loader.h"
#include "game/play/move_counter.h"
#include "game/play/player_controller.h"
#include "game/play/recipe_manager.h"
#include "game/play/tank.h"
#include "game/scene/game_scene.h"
#include "game/ui/ftue_base.h"
#include "game/ui/ftue_container.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace game::scene {

using engine::Callback;

namespace {
constexpr int kFinger = 0;
// A little inside the finger controller's reach, so that rounding never drops a step.
constexpr float kReach = 1.85f;

// Where a finger would tap the button, once it takes touches and nothing covers it.
bool TapPoint(engine::Scene& scene, const engine::Button& button, engine::Vec2& out) {
    const auto* rect = button.GetComponent<engine::RectTransform>();
    const engine::UiSystem* ui = scene.GetSystem<engine::UiSystem>();
    if (rect == nullptr || ui == nullptr || !button.IsInteractable()) return false;
    out = rect->ScreenRect().Center();
    return ui->ButtonAt(out) == &button;
}

bool Compatible(ItemType reference, ItemType next) {
    return next == ItemType::BonusItem || reference == ItemType::BonusItem || next == reference;
}
}  // namespace

AutoplayBot::AutoplayBot(GameScene& game, const BotSkill& skill) : game_(game), skill_(skill) {
    subscriptions_ += LevelLoader::OnLoadLevelData.Connect(
        Callback<void(LevelData*)>::Bind<&AutoplayBot::OnLoad>(this));
    subscriptions_ += LevelController::LevelCleared.Connect(
        Callback<void(LevelData*, LevelController*)>::Bind<&AutoplayBot::OnCleared>(this));
    subscriptions_ += LevelController::LevelFailed.Connect(
        Callback<void(LevelData*, LevelController*)>::Bind<&AutoplayBot::OnFailed>(this));
    subscriptions_ += RecipeManager::LinkedRecipe.Connect(
        Callback<void(std::vector<Item*>&)>::Bind<&AutoplayBot::OnLinked>(this));
    // Room for the largest boards the levels allow, so that a fuller board than any before
    // does not make planning allocate in the middle of play.
    constexpr std::size_t kIngredients = 1000;
    constexpr std::size_t kLink = 64;
    touchable_.reserve(kIngredients);
    spots_.reserve(kIngredients);
    sampled_.reserve(kIngredients);
    all_.reserve(kIngredients);
    constexpr std::size_t kKinds = 16;
    kinds_.resize(kKinds);
    for (KindCandidates& k : kinds_) k.indices.reserve(kIngredients);
    nearRuns_.reserve(kIngredients);
    near_.reserve(kIngredients * 16);
    chain_.reserve(kLink);
    best_.reserve(kLink);
    needed_.reserve(kKinds);
    plan_.chain.reserve(kLink);
}

AutoplayBot::~AutoplayBot() = default;

void AutoplayBot::OnLoad(LevelData*) {
    levelStart_ = game_.Scene().Time().time;
    awaitingLoad_ = false;
    links_ = 0;
    linkedIngredients_ = 0;
    plan_.chain.clear();
    plan_.next = 0;
    aiming_ = false;
    idleSince_ = -1.0;
    cooldownUntil_ = levelStart_ + 0.5;
}

void AutoplayBot::OnCleared(LevelData* level, LevelController*) { Finish(level, true); }
void AutoplayBot::OnFailed(LevelData* level, LevelController*) { Finish(level, false); }

void AutoplayBot::Finish(LevelData* level, bool won) {
    LevelResult result;
    const LevelLoader* loader = LevelLoader::Instance();
    result.index = loader != nullptr ? loader->GetIndex(level) : -1;
    result.name = level != nullptr ? level->Name() : std::string();
    result.won = won;
    result.movesLeft = MoveCounter::GetMoves.Ask().value_or(0);
    result.links = links_;
    result.linkedIngredients = linkedIngredients_;
    result.gameSeconds = game_.Scene().Time().time - levelStart_;
    ++finished_;
    if (onResult_) onResult_(result);
    pendingClick_ = true;
    lastWon_ = won;
    clickAt_ = game_.Scene().Time().time + 0.5;
}

bool AutoplayBot::ScreenPoint(const Item& item, engine::Vec2& out,
                              const engine::UiHitAreas* widgets) const {
    return ScreenPoint(item.GetTransform().Position(), game_.GameCamera().Mapping(), out, widgets);
}

bool AutoplayBot::ScreenPoint(const engine::Vec3& world,
                              const engine::Camera::ScreenMapping& camera, engine::Vec2& out,
                              const engine::UiHitAreas* widgets) const {
    const engine::Vec3 p = camera(world);
    if (p.x < 0.0f || p.y < 0.0f || p.x >= camera.screen.x || p.y >= camera.screen.y) return false;
    out = {p.x, p.y};
    if (widgets != nullptr) return !widgets->Covers(out);
    const engine::UiSystem* ui = game_.Scene().GetSystem<engine::UiSystem>();
    return ui == nullptr || !ui->IsOverWidget(out);
}

// The ingredients a player would reach for: drawn, on the screen and not under a widget, sitting
// on their carriers (not rising under a finger, flying, thrown or lying in a tank). Fills
// touchable_ and spots_.
void AutoplayBot::FindTouchable() {
    std::vector<Item*>& out = touchable_;
    out.clear();
    spots_.clear();
    const SpawningManager* spawning = SpawningManager::Instance();
    if (spawning == nullptr) return;
    // The widgets are looked at once for all ingredients.
    const engine::UiSystem* ui = game_.Scene().GetSystem<engine::UiSystem>();
    if (ui != nullptr) ui->CollectHitAreas(widgets_);
    const engine::Camera::ScreenMapping camera = game_.GameCamera().Mapping();
    for (const auto& ref : spawning->GetItemList()) {
        Item* item = ref.Get();
        if (item == nullptr || !item->Object().ActiveInHierarchy() || item->inTank || item->followAttach) continue;
        const engine::Renderer* drawn = item->rend.Get();
        if (drawn == nullptr || !drawn->IsActiveAndEnabled()) continue;
        if (item->Object().Layer() != engine::layers::Item || !item->attach) continue;
        if (!item->linkCollider || !item->linkCollider->IsActiveAndEnabled()) continue;
        engine::Vec2 screen;
        const engine::Vec3 at = item->GetTransform().Position();
        if (!ScreenPoint(at, camera, screen, ui != nullptr ? &widgets_ : nullptr)) continue;
        out.push_back(item);
        spots_.push_back(Spot{at, item->itemType, false});
    }
}

// Every start weighed walks chains through the same ingredients: what lies within reach of each
// is measured the first time a chain ends there and kept for the rest of the plan.
void AutoplayBot::MeasureNear(int from, std::span<const int> candidates) {
    NearRun& run = nearRuns_[static_cast<std::size_t>(from)];
    run.begin = static_cast<int>(near_.size());
    const engine::Vec3 at = spots_[static_cast<std::size_t>(from)].position;
    for (const int c : candidates) {
        if (c == from) continue;
        engine::Vec3 to = spots_[static_cast<std::size_t>(c)].position;
        // Far off on one axis is out of reach without the square root (with room to spare for
        // rounding: the distance itself decides near the edge).
        if (std::fabs(to.x - at.x) > kReach * 1.01f || std::fabs(to.z - at.z) > kReach * 1.01f)
            continue;
        to.y = at.y;
        const float d = glm::distance(at, to);
        if (d < kReach) near_.push_back(Near{c, d});
    }
    run.count = static_cast<int>(near_.size()) - run.begin;
}

bool AutoplayBot::PlanLink() {
    FindTouchable();
    chain_.clear();  // it held indices into the last call's list
    const std::vector<Item*>& items = touchable_;
    if (items.empty()) return false;
    std::vector<ItemType>& needed = needed_;
    needed.clear();
    if (const RecipeManager* recipes = RecipeManager::Instance())
        for (const auto& ref : recipes->tanks)
            if (const Tank* tank = ref.Get(); tank != nullptr && !tank->IsCompleted()) needed.push_back(tank->tankType);
    const LevelData* level = SpawningManager::Instance() != nullptr ? SpawningManager::Instance()->levelData : nullptr;
    const int minLink = level != nullptr ? level->MinLink() : 2;

    // The starts it weighs (as indices into items): every visible ingredient, or a few of them
    // picked at random.
    const int count = static_cast<int>(items.size());
    sampled_.resize(items.size());
    for (int i = 0; i < count; ++i) sampled_[static_cast<std::size_t>(i)] = i;
    std::size_t starts = items.size();
    if (skill_.candidates > 0 && skill_.candidates < count) {
        for (int i = 0; i < skill_.candidates; ++i)
            std::swap(sampled_[static_cast<std::size_t>(i)], sampled_[static_cast<std::size_t>(engine::Random::Range(i, count))]);
        starts = static_cast<std::size_t>(skill_.candidates);
    }

    // For each kind, the ingredients a chain of it may take next (that kind and bonuses), in list
    // order: the nearest-neighbour search only looks at those.
    for (KindCandidates& k : kinds_) k.indices.clear();
    std::size_t kinds = 0;
    for (const Spot& spot : spots_) {
        if (spot.type == ItemType::BonusItem) continue;
        std::size_t k = 0;
        while (k < kinds && kinds_[k].type != spot.type) ++k;
        if (k == kinds) {
            if (kinds_.size() == kinds) kinds_.emplace_back().indices.reserve(spots_.capacity());
            kinds_[kinds++].type = spot.type;
        }
    }
    for (int c = 0; c < count; ++c) {
        const ItemType type = spots_[static_cast<std::size_t>(c)].type;
        for (std::size_t k = 0; k < kinds; ++k)
            if (type == ItemType::BonusItem || type == kinds_[k].type) kinds_[k].indices.push_back(c);
    }
    all_.resize(items.size());
    for (int c = 0; c < count; ++c) all_[static_cast<std::size_t>(c)] = c;
    near_.clear();
    nearRuns_.assign(items.size(), NearRun{});
    const auto candidatesFor = [&](ItemType reference) -> const std::vector<int>& {
        if (reference != ItemType::BonusItem)
            for (std::size_t k = 0; k < kinds; ++k)
                if (kinds_[k].type == reference) return kinds_[k].indices;
        return all_;
    };

    std::vector<int>& best = best_;
    best.clear();
    int bestScore = std::numeric_limits<int>::min();
    bool bestNeeded = false;
    int ties = 0;
    // Every link weighed, kept only for a blunder to pick from.
    std::size_t weighed = 0;
    for (std::size_t s = 0; s < starts; ++s) {
        const int start = sampled_[s];
        std::vector<int>& chain = chain_;
        for (int linked : chain) spots_[static_cast<std::size_t>(linked)].linked = false;
        chain.assign(1, start);
        spots_[static_cast<std::size_t>(start)].linked = true;
        ItemType reference = spots_[static_cast<std::size_t>(start)].type;
        for (;;) {
            int nearest = -1;
            float nearestDistance = kReach;
            // The last ingredient is of the chain's kind unless it is a bonus, which reaches
            // every kind: its neighbours of that kind and bonuses cover what the chain may take.
            const int last = chain.back();
            const NearRun& run = nearRuns_[static_cast<std::size_t>(last)];
            if (run.count < 0)
                MeasureNear(last, candidatesFor(spots_[static_cast<std::size_t>(last)].type));
            for (const Near& n : std::span<const Near>(near_).subspan(
                     static_cast<std::size_t>(run.begin), static_cast<std::size_t>(run.count))) {
                const Spot& candidate = spots_[static_cast<std::size_t>(n.index)];
                if (candidate.linked || !Compatible(reference, candidate.type)) continue;
                if (n.distance < nearestDistance) {
                    nearestDistance = n.distance;
                    nearest = n.index;
                }
            }
            if (nearest < 0) break;
            chain.push_back(nearest);
            spots_[static_cast<std::size_t>(nearest)].linked = true;
            if (reference == ItemType::BonusItem) reference = spots_[static_cast<std::size_t>(nearest)].type;
        }
        if (static_cast<int>(chain.size()) < minLink) continue;
        const bool isNeeded = std::find(needed.begin(), needed.end(), reference) != needed.end();
        if (skill_.blunder > 0.0) {
            if (weighed_.size() <= weighed) weighed_.emplace_back();
            weighed_[weighed].chain.assign(chain.begin(), chain.end());
            weighed_[weighed].needed = isNeeded;
            ++weighed;
        }
        const int score = (isNeeded ? 1000 : 0) + static_cast<int>(chain.size()) * 10;
        // Among equally good links pick one at random (the global generator, so a seed replays
        // a run), so that a restarted level is not played move for move as before.
        if (score > bestScore) {
            bestScore = score;
            best = chain;
            bestNeeded = isNeeded;
            ties = 1;
        } else if (score == bestScore && engine::Random::Range(0, ++ties) == 0) {
            best = chain;
        }
    }
    if (best.empty()) return false;
    const double now = game_.Scene().Time().time;
    if (skill_.blunder > 0.0 && engine::Random::Value() < skill_.blunder) {
        // A blunder is taken at once, wanted or not.
        best = weighed_[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(weighed)))].chain;
    } else if (!bestNeeded) {
        // A link no tank wants still costs a move: wait a while for a better board.
        if (idleSince_ < 0.0) idleSince_ = now;
        if (now - idleSince_ < skill_.patience) return false;
    }
    idleSince_ = -1.0;
    plan_.chain.clear();
    plan_.next = 0;
    for (int i : best) plan_.chain.emplace_back(items[static_cast<std::size_t>(i)]);
    return true;
}

bool AutoplayBot::LevelLooksRunning() const {
    const std::optional<int> moves = MoveCounter::GetMoves.Ask();
    if (moves && *moves <= 0) return false;
    const RecipeManager* recipes = RecipeManager::Instance();
    if (recipes == nullptr) return true;
    for (const auto& ref : recipes->tanks)
        if (const Tank* tank = ref.Get(); tank != nullptr && !tank->IsCompleted()) return true;
    return false;
}

void AutoplayBot::Think() {
    engine::Scene& scene = game_.Scene();
    const double now = scene.Time().time;
    engine::ScriptedInput& input = game_.Input();
    if (pendingClick_) {
        aiming_ = false;
        if (fingerDown_) {
            input.Release(kFinger);
            fingerDown_ = false;
        }
        if (now >= clickAt_ && (GameManager::CurrentState() == GameState::EndWin ||
                                GameManager::CurrentState() == GameState::EndLose)) {
            // The end page takes touches only once it has faded in: wait for it, then tap.
            engine::Vec2 at;
            if (!TapPoint(scene, lastWon_ ? game_.EndContinueButton() : game_.EndRestartButton(),
                          at))
                return;
            pendingClick_ = false;
            if (lastWon_) {
                awaitingLoad_ = true;
                awaitUntil_ = now + 2.0;
            }
            input.Tap(kFinger, at);
        }
        return;
    }
    if (GameManager::CurrentState() != GameState::InGame) return;
    // A tutorial overlay covers the board: tap it away once it is open, as a player would.
    if (const FtueBase* ftue = game_.Tutorials().CurrentOverlay();
        !fingerDown_ && ftue != nullptr && ftue->IsOpen()) {
        aiming_ = false;
        engine::Vec2 at;
        if (now >= cooldownUntil_ && ftue->tapArea && TapPoint(scene, *ftue->tapArea, at)) {
            input.Tap(kFinger, at);
            cooldownUntil_ = now + 0.3;
        }
        return;
    }
    if (fingerDown_) {
        // Slide on to the next ingredient of the plan, or lift the finger.
        while (plan_.next < plan_.chain.size() && !plan_.chain[plan_.next]) ++plan_.next;
        engine::Vec2 point;
        if (plan_.next < plan_.chain.size() && ScreenPoint(*plan_.chain[plan_.next], point)) {
            input.Move(kFinger, point);
            ++plan_.next;
        } else {
            input.Release(kFinger);
            fingerDown_ = false;
            cooldownUntil_ = now + skill_.pause;
        }
        return;
    }
    if (!LevelLooksRunning()) {
        aiming_ = false;
        return;
    }
    if (!aiming_) {
        if (now < cooldownUntil_ || !PlanLink()) return;
        if (!plan_.chain.front() || !ScreenPoint(*plan_.chain.front(), aimPoint_)) return;
        aiming_ = true;
        pressAt_ = now + skill_.reaction;
    }
    if (now < pressAt_) return;
    aiming_ = false;
    input.Press(kFinger, aimPoint_);
    fingerDown_ = true;
    plan_.next = 1;
}

AutoplayBot::Outcome AutoplayBot::Play(int levels, const std::function<void(const LevelResult&)>& onResult) {
    onResult_ = onResult;
    engine::Scene& scene = game_.Scene();
    const float dt = 1.0f / frameRate;
    while (finished_ < levels) {
        Think();
        scene.Frame(dt);
        // Continue after the last level of the list loads nothing, silently.
        if (awaitingLoad_ && scene.Time().time > awaitUntil_) return Outcome::ListEnded;
        if (scene.Time().time - levelStart_ > levelTimeLimit) return Outcome::Stalled;
    }
    return Outcome::Played;
}

}  // namespace game::scene
