/*
 * Drives the spawning manager on small boards and checks which ingredient kinds it picks, when it
 * refuses, how it hands objects back to the pool and what happens when a carrier is thrown. Each
 * test sets the recipe, distractors or entity cap first and then calls Load, since a loaded level
 * starts from those values. Ingredients are mostly spawned directly at a spot away from the belts,
 * so that only the spawn rules are at work; the clearing and belt tests step the scene instead and
 * let carriers move.
 */
#include "support/board_fixture.h"

#include "engine/core/callback.h"
#include "engine/physics/rigid_body.h"
#include "game/board/level_block.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace game {
namespace {

using engine::Vec3;
using testing::BoardFixture;

using SpawningManagerTest = BoardFixture;

// Far from any block: a carrier placed there is driven by nothing.
const Vec3 kOffBoard(6.0f, 0.0f, -6.0f);

// ItemType::None leaves the choice of kind to the manager, either a bonus ingredient or a draw
// from goodItems. With respawn set, the spawn counts as a replacement.
Item* SpawnRandom(SpawningManager& spawning, bool respawn = false) {
    return spawning.SpawnItem(kOffBoard, engine::QuatIdentity(), ItemType::None, nullptr, respawn);
}

// Listens to `Attachment::Throwed` for the lifetime of the guard.
class ThrowListener {
public:
    explicit ThrowListener(std::function<void(Attachment*)> f) : f_(std::move(f)) {
        Attachment::Throwed.Add(Cb());
    }
    // The event is static and outlives the guard, so a callback left in it would point at a dead
    // object. Add and Remove each build their own callback, so removal relies on two callbacks
    // made for the same object matching.
    ~ThrowListener() { Attachment::Throwed.Remove(Cb()); }
    void operator()(Attachment* a) { f_(a); }

private:
    engine::Callback<void(Attachment*)> Cb() {
        return engine::Callback<void(Attachment*)>::Of(this);
    }
    std::function<void(Attachment*)> f_;
};

TEST_F(SpawningManagerTest, GoodItemsKeepRecipeOrderThenDistractorsWithoutRepeats) {
    struct Case {
        RecipeComposition recipe;
        std::vector<ItemType> distractors;
        std::vector<ItemType> goodItems;
    };
    using T = ItemType;
    const Case cases[] = {
        {{{T::Carrot, 4}, {T::Tomato, 2}}, {T::Tomato, T::Pepper}, {T::Carrot, T::Tomato, T::Pepper}},
        // Not the order of the kinds' numbers: the recipe's, then the distractors'.
        {{{T::Lettuce, 1}, {T::Carrot, 1}}, {T::Tomato, T::Carrot, T::Tomato},
         {T::Lettuce, T::Carrot, T::Tomato}},
        {{}, {T::Pepper, T::Pepper}, {T::Pepper}},
    };
    for (const Case& c : cases) {
        recipe._composition = c.recipe;
        level._uselessObj = c.distractors;
        // Load has to replace the list, not extend it: each pass expects exactly its own kinds. In
        // the first case Tomato is already in from the recipe, so only Pepper is appended.
        Load("E\n", false);
        EXPECT_EQ(spawning->goodItems, c.goodItems);
    }
}

TEST_F(SpawningManagerTest, RandomKindsAreDrawnEquallyOftenFromGoodItems) {
    recipe._composition = {{ItemType::Carrot, 4}, {ItemType::Tomato, 2}};
    level._uselessObj = {ItemType::Tomato, ItemType::Pepper};
    // Well above the 600 spawns below, so the cap never refuses one.
    level._maxEntityUp = 1000;
    Load("E\n", false);

    // A kind listed twice would come up twice as often as the others.
    std::map<ItemType, int> drawn;
    for (int i = 0; i < 600; ++i) {
        Item* item = SpawnRandom(*spawning);
        ASSERT_NE(item, nullptr);
        ++drawn[item->itemType];
    }
    // Checked before the loop, because drawn[kind] would insert a missing kind with a count of
    // zero.
    EXPECT_EQ(drawn.size(), 3u);
    for (ItemType kind : spawning->goodItems) {
        SCOPED_TRACE(ItemTypeName(kind));
        // Three kinds share 600 draws, about 200 each, with a standard deviation near 12, so the
        // bounds leave ample room for chance. Were Tomato listed twice, it would come up about 300
        // times and fail.
        EXPECT_GT(drawn[kind], 150);
        EXPECT_LT(drawn[kind], 250);
    }
}

// One spawn in a sequence: the moves left when it happens, whether it is a replacement, and
// whether a bonus ingredient is expected.
struct Release {
    int movesLeft;
    bool respawn;
    bool bonus;
};

struct BonusCase {
    const char* name;
    std::vector<Release> releases;
};

// The sequences expect one bonus ingredient once the moves are down to five and a second once they
// are down to three, with no third. Since it is the count so far that decides, a level that drops
// from seven straight to three gives both on consecutive releases.
TEST_F(SpawningManagerTest, BonusIngredientsFollowTheMovesLeft) {
    const BonusCase cases[] = {
        {"first at five, second at three",
         {{6, false, false},
          {5, false, true},
          {5, false, false},
          {4, false, false},
          {3, true, false},  // a replacement is never a bonus ingredient and does not count
          {3, false, true},
          {3, false, false},
          {2, false, false},
          {1, true, false}}},
        {"first low release already at three",
         {{7, false, false}, {3, false, true}, {3, false, true}, {2, false, false}}},
        {"replacements only", {{5, true, false}, {2, true, false}, {6, false, false}}},
    };
    for (const BonusCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load("E\n", false);  // a new level starts counting from zero
        int bonuses = 0;
        for (std::size_t i = 0; i < c.releases.size(); ++i) {
            const Release& r = c.releases[i];
            SCOPED_TRACE(::testing::Message() << "release " << i << " at " << r.movesLeft);
            SetMovesLeft(r.movesLeft);
            Item* item = SpawnRandom(*spawning, r.respawn);
            ASSERT_NE(item, nullptr);
            if (r.bonus) {
                ++bonuses;
                EXPECT_EQ(item->itemType, ItemType::BonusItem);
            } else {
                EXPECT_NE(item->itemType, ItemType::BonusItem);
                EXPECT_NE(std::find(spawning->goodItems.begin(), spawning->goodItems.end(),
                                    item->itemType),
                          spawning->goodItems.end());
            }
            // Compared after every release, so a replacement or a plain spawn that moved the
            // counter would be caught at once.
            EXPECT_EQ(spawning->bonusSpawned, bonuses);
        }
    }
}

TEST_F(SpawningManagerTest, AtTheCapSpawnItemRefusesAndLogsOncePerCall) {
    level._maxEntityUp = 10;
    Load("E\n", false);
    for (int i = 0; i < 10; ++i) ASSERT_NE(SpawnRandom(*spawning), nullptr);
    // Ingredients lying in a tank count like any other.
    spawning->spawnedItems.back()->inTank = true;
    // Set only after the board is full, so a bonus ingredient is due but has no room.
    SetMovesLeft(5);

    engine::log::Capture log;
    for (int call = 1; call <= 3; ++call) {
        EXPECT_EQ(SpawnRandom(*spawning), nullptr);
        EXPECT_EQ(spawning->SpawnItem(kOffBoard, engine::QuatIdentity(), ItemType::Carrot, nullptr,
                                      true),
                  nullptr);
        // Each round makes two refused calls, one random and one replacement of a named kind,
        // hence 2, 4 and 6 errors.
        EXPECT_EQ(log.Count(engine::log::Level::Error, "Max entity up"), 2 * call);
    }
    EXPECT_EQ(spawning->GetItemCount(), 10);
    EXPECT_EQ(spawning->bonusSpawned, 0) << "a refused spawn counts no bonus";

    // Frees one place, ten down to nine. The next spawn must be the bonus ingredient still owed,
    // which shows that the refusals did not use it up.
    spawning->DeSpawnItem(*spawning->spawnedItems.front().Get());
    Item* next = SpawnRandom(*spawning);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->itemType, ItemType::BonusItem);
}

TEST_F(SpawningManagerTest, ClearingReturnsEveryCarrierAndIngredientToThePool) {
    // Two spawners under two belts: carriers leave, new ones follow, ingredients rise.
    Load("CU,CU\nSU,SU\n");
    scene.Advance(2.5f);
    // Two spawners with four carriers means that follow-up carriers have been released, not just
    // the first pair.
    ASSERT_GE(spawning->spawnedAttach.size(), 4u);
    // One ingredient mid-jump, so that a running motion is cut short too.
    Item* leaving = spawning->spawnedItems.front().Get();
    leaving->Clicked(Vec3(0.0f, 1.0f, 6.0f), 0, 0, false, false);
    scene.Advance(0.5f);

    // The objects are noted before the clear, because the manager's own lists are empty
    // afterwards.
    std::vector<engine::Ref<engine::GameObject>> carriers;
    std::vector<engine::Ref<engine::GameObject>> items;
    for (auto& a : spawning->spawnedAttach) carriers.emplace_back(&a->Object());
    for (auto& i : spawning->spawnedItems) items.emplace_back(&i->Object());
    // The load warmed the pools: count what the clear gives back on top of that.
    const auto pooledItems = [&] {
        std::size_t n = 0;
        // Each kind has its own template and so its own pool count; the sum covers whichever kinds
        // were drawn.
        for (const auto& [kind, tmpl] : content->itemTemplates) n += scene.Pool().InactiveCount(tmpl);
        return n;
    };
    const std::size_t warmItems = pooledItems();
    const std::size_t warmCarriers = scene.Pool().InactiveCount(content->carrierTemplate);

    spawning->ClearItems();
    spawning->ClearAttach();
    EXPECT_TRUE(spawning->spawnedItems.empty());
    EXPECT_TRUE(spawning->spawnedAttach.empty());
    EXPECT_EQ(scene.Pool().InactiveCount(content->carrierTemplate) - warmCarriers, carriers.size());
    EXPECT_EQ(pooledItems() - warmItems, items.size());
    for (auto& o : carriers) EXPECT_FALSE(o->ActiveSelf());
    for (auto& o : items) EXPECT_FALSE(o->ActiveSelf());

    // As a level clear does, the board goes in the same step: no spawner refills the level, no
    // motion left running touches the pooled objects, and a new level reuses them.
    board->DespawnCells();
    scene.Advance(2.0f);
    for (auto& o : carriers) EXPECT_FALSE(o->ActiveSelf());
    for (auto& o : items) EXPECT_FALSE(o->ActiveSelf());
    // Taken with everything back in the pool. The reload must leave it unchanged, so its blocks,
    // carriers and ingredients all have to come from pooled objects. Half a second in, each of the
    // two spawners has released one carrier with one ingredient.
    const std::size_t objects = scene.ObjectCount();
    Load("CU,CU\nSU,SU\n");
    scene.Advance(0.5f);
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_EQ(spawning->spawnedAttach.size(), 2u);
    EXPECT_EQ(spawning->spawnedItems.size(), 2u);
}

TEST_F(SpawningManagerTest, ContentWithoutAKindToSpawnFailsWithAClearError) {
    struct Case {
        const char* name;
        std::function<void()> breakContent;
        ItemType asked;
        std::vector<std::string> messageParts;
    };
    const Case cases[] = {
        {"empty recipe and no distractors",
         [this] { recipe._composition.clear(); },
         ItemType::None,
         {"BoardTest", "no ingredient kind"}},
        {"kind without a template",
         [this] { content->Ingredients()._items.erase(ItemType::Pepper); },
         ItemType::Pepper,
         {"Ingredients", "Pepper"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The breakage is not undone between cases: the recipe is still empty in the second one.
        // That does no harm there, as Pepper is asked for by name and no draw from goodItems is
        // needed.
        c.breakContent();
        level._uselessObj.clear();
        Load("E\n", false);
        try {
            spawning->SpawnItem(kOffBoard, engine::QuatIdentity(), c.asked, nullptr, false);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            for (const std::string& part : c.messageParts)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
        // The failed spawn must not leave a half-made ingredient in the count.
        EXPECT_EQ(spawning->GetItemCount(), 0);
    }
}

TEST_F(SpawningManagerTest, ACarrierBackInAnEarlierBeltKeepsTheLaterOneAsCurrent) {
    // Belt A pushes right into belt B, which pushes it back left across A.
    Load("CR,CL\n", false);
    LevelBlock* a = board->blocks[0].Get();
    LevelBlock* b = board->blocks[1].Get();
    Attachment* carrier = spawning->SpawnAttachment(a->GetTransform().Position(), nullptr);
    scene.Advance(3.0f);
    // Still two entries after the carrier has come back over A. Had A taken it again, A would push
    // it right once more and it would shuttle between the belts.
    ASSERT_EQ(carrier->blockPath.size(), 2u);
    EXPECT_EQ(carrier->blockPath[0].Get(), a);
    EXPECT_EQ(carrier->GetLevelBlock(), b);
    // Back over A, yet A does not take it: it drifts on at B's push.
    EXPECT_LT(carrier->GetTransform().Position().x, a->GetTransform().Position().x);
    // Negative x is leftward, B's direction; A would give a positive value.
    EXPECT_NEAR(carrier->rb->Velocity().x, -0.56f, 1e-3f);
}

TEST_F(SpawningManagerTest, ThrowAttachThrowsTheIngredientBeforeTheCarrierLeaves) {
    Load("E\n", false);
    Item* item = PlaceOnCarrier(kOffBoard, ItemType::Tomato);
    ASSERT_NE(item, nullptr);
    Attachment* carrier = item->attach.Get();
    ASSERT_NE(carrier, nullptr);
    // Read before the throw, as the drop is measured from here.
    const float height = item->GetTransform().Position().y;

    int raised = 0;
    // Runs inside ThrowAttach, while the event is being raised. At that moment the carrier must
    // still be active and listed, so that listeners can work with it.
    ThrowListener listener([&](Attachment* thrown) {
        ++raised;
        EXPECT_EQ(thrown, carrier);
        EXPECT_TRUE(carrier->Object().ActiveSelf());
        EXPECT_NE(std::find(spawning->spawnedAttach.begin(), spawning->spawnedAttach.end(), carrier),
                  spawning->spawnedAttach.end());
        // The ingredient, listening before us, has already let go of the carrier.
        EXPECT_EQ(item->attach.Get(), nullptr);
        // Moved under the manager, the ingredient no longer hangs on the carrier that is about to
        // go to the pool.
        EXPECT_EQ(item->GetTransform().Parent(), &spawning->GetTransform());
        EXPECT_EQ(item->Object().Layer(), engine::layers::IgnoreRaycast);
    });
    engine::Ref<engine::GameObject> carrierObject(&carrier->Object());
    carrier->ThrowAttach();
    EXPECT_EQ(raised, 1);
    // No scene step lies between the throw and these checks: the carrier leaves within the call,
    // while the ingredient stays active for its own motion.
    EXPECT_TRUE(spawning->spawnedAttach.empty());
    EXPECT_FALSE(carrierObject->ActiveSelf());
    EXPECT_TRUE(item->Object().ActiveSelf());

    // It shrinks and drops by ThrowHeight over ThrowTime, then is despawned.
    scene.Advance(0.15f);
    // Sampled part-way: under 3 the shrinking has begun, above 0 it has not ended.
    EXPECT_LT(item->GetTransform().LocalScale().x, 3.0f);
    EXPECT_GT(item->GetTransform().LocalScale().x, 0.0f);
    // Now 0.28 s in, when the drop of 0.5 is all but complete. The last step, to 0.33 s, goes past
    // the end, and the ingredient is gone.
    scene.Advance(0.13f);
    EXPECT_NEAR(item->GetTransform().Position().y, height - 0.5f, 0.05f);
    scene.Advance(0.05f);
    EXPECT_EQ(spawning->GetItemCount(), 0);
    EXPECT_FALSE(item->Object().ActiveSelf());
}

}  // namespace
}  // namespace game
