/*
 * Pins down the rules of linking and of the tanks on boards where nothing moves by itself. The
 * fixture loads its own rule levels, and a test lays out ingredients with Put or PutSnake, draws
 * links with single finger steps or the Link helper, and reads the link, the tanks and the move
 * count. Counts are right at finger-up, whereas flights, pops and sweeps need scene time before
 * Popped, OnBoard or ExpectASettledBoard can judge them. Settings and level data have to be
 * changed before Play, which launches the scene. Most rules are tables of cases whose names become
 * the test names.
 */
#include "support/game_scene_fixture.h"

#include "engine/audio/audio_source.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/board/attachment.h"
#include "game/board/plate_manager.h"
#include "game/content/asset_database.h"
#include "game/play/in_game_feedback_text.h"
#include "game/play/link_line_manager.h"
#include "game/play/move_counter.h"
#include "game/play/recipe_manager.h"
#include "game/play/tank.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::Vec3;
using ItemTypes = std::vector<ItemType>;

// One-letter names let a link be read as a row in the case tables, such as {C, C, B, C}.
constexpr ItemType C = ItemType::Carrot;
constexpr ItemType T = ItemType::Tomato;
constexpr ItemType P = ItemType::Pepper;
constexpr ItemType E = ItemType::Eggplant;  // a kind no tank of these levels takes
constexpr ItemType B = ItemType::BonusItem;

int MovesLeft() {
    return MoveCounter::GetMoves.Ask().value_or(-99);
}

// Gives the first tank of the kind. When there is none it throws, which fails the test at once and
// spares the callers a null check.
Tank& TankOf(ItemType kind) {
    for (auto& ref : RecipeManager::Instance()->tanks)
        if (ref->tankType == kind) return *ref;
    throw std::logic_error("no such tank");
}

bool Listed(const std::vector<engine::Ref<Item>>& list, const Item* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The 25 cells of the 5 x 5 board in a snake: row z = 0 from left to right, row z = 1 back from
// right to left, and so on, so that each cell is one unit from the one before.
Vec3 Snake(int i) {
    // Cell 4 is (2, 0, 0) and cell 5 is (2, 0, 1): the row changes but x stays, which keeps
    // neighbours one unit apart at the turns too. Indices run from 0 to 24; larger ones leave the
    // board.
    const int row = i / 5, col = i % 5;
    const int x = row % 2 == 0 ? col : 4 - col;
    return Vec3(static_cast<float>(x - 2), 0.0f, static_cast<float>(row));
}

// The real game scene over boards without belts or spawners (tests/data/rules): every test sets
// out its own ingredients on standing carriers, where they stay until a link takes them.
class StillBoardTest : public testing::GameSceneFixture {
protected:
    // Replaces the base setup and does not call it, because the assets come from the rules folder.
    // Nothing is launched here, so a test can still change levels and ingredient settings before
    // it calls Play.
    void SetUp() override {
        // Preferences are kept in memory, so the level index that Play stores does not reach the
        // player's real settings.
        engine::Prefs::OpenInMemory();
        analytics = std::make_shared<engine::services::MemoryAnalytics>();
        engine::services::Analytics::SetBackend(analytics);
        const auto errors = assets.LoadAll(BELT_TEST_DATA_DIR "/rules");
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        belts = assets.FindBlockSetting("Belts");
        content = std::make_unique<scene::GameContent>(belts);
        Tank::SuperLink.Add(engine::Callback<void()>::Of(&countSuperLink));
        InGameFeedbackText::ShowSpriteFeedback.Add(engine::Callback<void()>::Of(&countPraise));
    }
    void TearDown() override {
        // Both events are static while the callbacks point at members of this fixture, so they are
        // removed before the fixture goes away.
        Tank::SuperLink.Remove(engine::Callback<void()>::Of(&countSuperLink));
        InGameFeedbackText::ShowSpriteFeedback.Remove(engine::Callback<void()>::Of(&countPraise));
        GameSceneFixture::TearDown();
    }

    // Plays level `index` of the rules list: 0 has carrot (40), tomato (2) and pepper (30) tanks,
    // 1 has none.
    void Play(int index = 0) {
        // Stored before Launch, which picks the level to load from it.
        engine::Prefs::SetInt("LastLoadedLevelIndex", index);
        Launch();
        // Replacements that links leave on carriers are lettuces, which no test links or counts.
        SpawningManager::Instance()->goodItems = {ItemType::Lettuce};
        Scene().Advance(1.5f);  // past the start burst of the belt speed
    }

    // Ingredients of `kinds` on carriers standing at `cells`, settled and touchable.
    std::vector<Item*> Put(const ItemTypes& kinds, const std::vector<Vec3>& cells) {
        std::vector<Item*> out;
        SpawningManager& spawning = *SpawningManager::Instance();
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            // at() stops the test with an exception if there are fewer cells than kinds, and so
            // makes the plain index two lines below valid.
            Attachment* carrier = spawning.SpawnAttachment(cells.at(i), nullptr);
            Item* item =
                spawning.SpawnItem(cells[i], engine::QuatIdentity(), kinds[i], nullptr, false);
            // Ties the ingredient to its carrier. OnBoard and ExpectASettledBoard both rely on
            // this link.
            item->SetAttach(carrier);
            out.push_back(item);
        }
        Scene().Advance(0.35f);
        return out;
    }
    // Ingredients of `kinds` along the snake from cell `from`.
    std::vector<Item*> PutSnake(const ItemTypes& kinds, int from = 0) {
        std::vector<Vec3> cells;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            cells.push_back(Snake(from + static_cast<int>(i)));
        return Put(kinds, cells);
    }
    std::size_t Linked() const { return game->Player().linkedItems.size(); }
    bool IsLinked(const Item* item) const { return Listed(game->Player().linkedItems, item); }
    // Whether `item` popped: gone back to the pool without reaching a tank.
    bool Popped(const Item* item) {
        // Three conditions are needed: an ingredient in a tank has not popped, and one still in
        // the manager's list has not left. Ask before putting out new ingredients, since the pool
        // may hand out the same object again.
        return !Scene().Pool().IsSpawned(item->Object()) && !item->inTank &&
               !Listed(SpawningManager::Instance()->GetItemList(), item);
    }
    bool OnBoard(const Item* item) {
        // Being spawned is not enough. An ingredient that is leaving has lost the Item layer, and
        // one that still has followAttach set does not count as being in its place either.
        return Scene().Pool().IsSpawned(item->Object()) && item->attach && !item->followAttach &&
               item->Object().Layer() == engine::layers::Item;
    }

    // Once every motion has ended each carrier holds exactly one ingredient, shown and touchable,
    // and no ingredient in a tank can be touched.
    void ExpectASettledBoard() {
        const SpawningManager& spawning = *SpawningManager::Instance();
        for (const auto& carrier : spawning.spawnedAttach) {
            int riding = 0;
            for (const auto& ref : spawning.GetItemList()) {
                const Item* item = ref.Get();
                if (item == nullptr || item->attach.Get() != carrier.Get()) continue;
                ++riding;
                EXPECT_TRUE(OnBoard(item) && item->rend->Enabled())
                    << ItemTypeName(item->itemType) << " hidden on its carrier";
            }
            // Zero would mean a carrier left without its replacement, and two a replacement set
            // under an ingredient that never left.
            EXPECT_EQ(riding, 1) << "ingredients on one carrier";
        }
        for (const auto& tank : RecipeManager::Instance()->tanks)
            for (const auto& ref : tank->listItemGathered)
                EXPECT_NE(ref->Object().Layer(), engine::layers::Item) << "touchable in a tank";
    }

    // Praise and super links are counted through the game's own events, so a test can also demand
    // that none was raised.
    int superLinks = 0;
    int praises = 0;
    std::function<void()> countSuperLink = [this] { ++superLinks; };
    std::function<void()> countPraise = [this] { ++praises; };
};

// --- Finger linking -------------------------------------------------------------------------

struct ReachCase {
    const char* name;
    Vec3 offset;  // of the second carrot from the first
    bool links;
};
void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << c.name;
}

class ReachTest : public StillBoardTest, public ::testing::WithParamInterface<ReachCase> {};

// Only the horizontal separation counts, and it must stay strictly below the reach of 2.
TEST_P(ReachTest, TheNextIngredientMustBeHorizontallyCloserThanTheReach) {
    Play();
    // Leaves room on the board for the offsets: the second carrot of AtTheReach, for example,
    // stands at (1, 0, 1).
    const Vec3 first(-1.0f, 0.0f, 1.0f);
    const auto items = Put({C, C}, {first, first + GetParam().offset});
    Finger().Press(0, ScreenOf(*items[0]));
    Frames(1);
    ASSERT_EQ(Linked(), 1u);
    Finger().Move(0, ScreenOf(*items[1]));
    Frames(2);
    EXPECT_EQ(IsLinked(items[1]), GetParam().links);
    EXPECT_EQ(Linked(), GetParam().links ? 2u : 1u);
    Finger().Release(0);
    Frames(1);
    // A refused second carrot leaves a link of one, which is below the minimum and costs none of
    // the level's 20 moves.
    EXPECT_EQ(MovesLeft(), GetParam().links ? 19 : 20);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReachTest,
                         ::testing::Values(ReachCase{"NextColumn", {1.0f, 0.0f, 0.0f}, true},
                                           ReachCase{"JustInside", {1.95f, 0.0f, 0.0f}, true},
                                           ReachCase{"AtTheReach", {2.0f, 0.0f, 0.0f}, false},
                                           ReachCase{"DiagonalInside", {1.3f, 0.0f, 1.3f}, true},
                                           ReachCase{"DiagonalBeyond", {1.5f, 0.0f, 1.5f}, false},
                                           ReachCase{"FarAlongTheRows", {0.0f, 0.0f, 2.5f}, false},
                                           ReachCase{"HighAboveButNear", {1.0f, 2.5f, 0.0f}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KindsCase {
    const char* name;
    ItemTypes row;       // side by side, one unit apart; the finger slides along all of them
    std::size_t linked;  // how many, from the first, join the link
    ItemType reference;  // the link's kind then
};
void PrintTo(const KindsCase& c, std::ostream* os) {
    *os << c.name;
}

class KindsTest : public StillBoardTest, public ::testing::WithParamInterface<KindsCase> {};

TEST_P(KindsTest, OneKindPerLinkWithTheBonusIngredientMatchingAny) {
    Play();
    const auto items = PutSnake(GetParam().row);
    Finger().Press(0, ScreenOf(*items[0]));
    Frames(1);
    for (std::size_t i = 1; i < items.size(); ++i) {
        // The finger goes on over ingredients that were refused. A refusal must not end the link,
        // and what comes after it must not slip in wrongly.
        Finger().Move(0, ScreenOf(*items[i]));
        Frames(1);
    }
    ASSERT_EQ(Linked(), GetParam().linked);
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(IsLinked(items[i]), i < GetParam().linked) << "ingredient " << i;
    // Read while the finger is still down, because the release empties the link.
    EXPECT_EQ(game->Player().GetReferenceType(), GetParam().reference);
    Finger().Release(0);
    Frames(1);
}

// A bonus ingredient leaves the kind open only until an ordinary one joins. In {B, B, P, C} the
// pepper sets the kind, so three are linked and the carrot is refused; in {C, B, T} the carrot
// still rules across the bonus.
INSTANTIATE_TEST_SUITE_P(Cases, KindsTest,
                         ::testing::Values(KindsCase{"OtherKind", {C, T}, 1, C},
                                           KindsCase{"OtherKindAfterABonus", {C, B, T}, 2, C},
                                           KindsCase{"SameKindAfterABonus", {C, B, C}, 3, C},
                                           KindsCase{"BonusAfterBonus", {C, B, B}, 3, C},
                                           KindsCase{"BonusFirstTakesAnyKind", {B, T, C}, 2, T},
                                           KindsCase{"BonusFirstThenABonus", {B, T, B}, 3, T},
                                           KindsCase{"BonusesOnly", {B, B}, 2, B},
                                           KindsCase{"KindAfterTwoBonuses", {B, B, P, C}, 3, P}),
                         [](const auto& info) { return std::string(info.param.name); });

// Finger numbers are whatever the input source gives, negative ones included.
class TwoFingersTest : public StillBoardTest,
                       public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(TwoFingersTest, ASecondFingerNeitherStartsNorExtendsNorEndsTheLink) {
    const auto [first, second] = GetParam();
    Play();
    // The two pairs are exactly 2 apart at the gap, which is not below the reach, so they cannot
    // join into one link.
    const auto items =
        Put({C, C, C, C}, {Vec3(-2, 0, 2), Vec3(-1, 0, 2), Vec3(1, 0, 2), Vec3(2, 0, 2)});
    Finger().Press(first, ScreenOf(*items[0]));
    Frames(1);
    ASSERT_EQ(Linked(), 1u);
    Finger().Press(second, ScreenOf(*items[2]));
    Frames(1);
    // This carrot is next to the first one and would be a valid next step for the first finger. It
    // stays out only because another finger is touching it.
    Finger().Move(second, ScreenOf(*items[1]));
    Frames(1);
    EXPECT_EQ(Linked(), 1u) << "the second finger touched a carrot and slid onto a neighbour";
    Finger().Release(second);
    Frames(1);
    EXPECT_EQ(Linked(), 1u);
    EXPECT_EQ(Throttle(), 0.0f) << "the belts still stand still";
    EXPECT_EQ(MovesLeft(), 20);
    Finger().Move(first, ScreenOf(*items[1]));
    Frames(1);
    EXPECT_EQ(Linked(), 2u) << "the first finger still owns the link";
    Finger().Release(first);
    Frames(1);
    // One move for the whole gesture: the second finger's release has cost nothing.
    EXPECT_EQ(MovesLeft(), 19);
    EXPECT_EQ(TankOf(C).quantityGathered, 2);
    EXPECT_TRUE(OnBoard(items[2]) && OnBoard(items[3]));
}

// The number -1 is tried both as the owner of the link and as the stranger, so code that used it
// to mean that no finger is down would fail here.
INSTANTIATE_TEST_SUITE_P(FingerNumbers, TwoFingersTest,
                         ::testing::Values(std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}),
                         [](const auto& info) {
                             // A minus sign is not allowed in a test name, so the pair -1 and 0 is
                             // named FirstMinus1Second0.
                             const auto name = [](int id) {
                                 return id < 0 ? "Minus" + std::to_string(-id) : std::to_string(id);
                             };
                             return "First" + name(info.param.first) + "Second" +
                                    name(info.param.second);
                         });

TEST_F(StillBoardTest, AFingerNumberedMinusOneThatWentDownOnTheTableLinksNothing) {
    Play();
    const auto items = PutSnake({C, C});
    // A spot on the table away from both carrots, which stand in row z = 0.
    const Vec3 table = game->GameCamera().WorldToScreenPoint(Vec3(1.0f, 0.0f, 3.0f));
    Finger().Press(-1, {table.x, table.y});
    Frames(1);
    Finger().Move(-1, ScreenOf(*items[0]));
    Frames(1);
    Finger().Move(-1, ScreenOf(*items[1]));
    Frames(1);
    EXPECT_EQ(Linked(), 0u);
    // No link has begun, so the belt speed has not been set to zero.
    EXPECT_NE(Throttle(), 0.0f);
    Finger().Release(-1);
    Frames(1);
    EXPECT_EQ(MovesLeft(), 20);
}

// The restart button tapped by a second finger reloads the level under the link: the link ends
// with the old board and takes nothing from the new one.
TEST_F(StillBoardTest, ARestartDuringALinkEndsItWithTheOldBoard) {
    Play();
    const auto items = PutSnake({C, C, C});
    Finger().Press(0, ScreenOf(*items[0]));
    Frames(1);
    Finger().Move(0, ScreenOf(*items[1]));
    Frames(1);
    ASSERT_EQ(Linked(), 2u);
    const Vec3 button = game->InGameRestartButton().GetTransform().Position();
    // Press and release fall in separate frames so that the button sees a full click, while finger
    // 0 stays down on its link all the time.
    Finger().Press(1, {button.x, button.y});
    Frames(1);
    Finger().Release(1);
    Frames(1);
    // These boards have no spawners, so a freshly loaded one is empty until the test fills it.
    // That makes an empty list proof of the reload.
    ASSERT_TRUE(SpawningManager::Instance()->GetItemList().empty()) << "the level was reloaded";
    EXPECT_EQ(Linked(), 0u);
    EXPECT_TRUE(game->Player().lineManager->linkedPoints.empty());
    // Laid in row z = 2, away from where the old link was. Finger 0 has been down since before the
    // restart and is now moved onto the new carrots.
    const auto fresh = PutSnake({C, C}, 10);
    Finger().Move(0, ScreenOf(*fresh[0]));
    Frames(1);
    EXPECT_EQ(Linked(), 0u) << "the finger no longer owns a link";
    Finger().Release(0);
    Frames(1);
    // The late release must not finish anything: the new level still has all of its 20 moves.
    EXPECT_EQ(MovesLeft(), 20);
    EXPECT_EQ(TankOf(C).quantityGathered, 0);
    EXPECT_TRUE(OnBoard(fresh[0]) && OnBoard(fresh[1]));
    Link(fresh);
    EXPECT_EQ(TankOf(C).quantityGathered, 2) << "the next link works as ever";
}

TEST_F(StillBoardTest, StayingOnTheOnlyOrTheLastLinkedIngredientChangesNothing) {
    Play();
    const auto items = PutSnake({C, C});
    Finger().Press(0, ScreenOf(*items[0]));
    // The finger keeps hitting the same ingredient once its collider is back. That must count
    // neither as a second join nor as a step back.
    Scene().Advance(0.5f);  // long after the ingredient is touchable again
    EXPECT_EQ(Linked(), 1u);
    Finger().Move(0, ScreenOf(*items[1]));
    Scene().Advance(0.5f);
    EXPECT_EQ(Linked(), 2u);
    Finger().Release(0);
    Frames(1);
    EXPECT_EQ(TankOf(C).quantityGathered, 2);
}

TEST_F(StillBoardTest, ALinkTurnsSuperAtTheSuperLinkSizeAndBackWhenItShrinks) {
    // Lowers the super-link size from its default of seven, so that three carrots reach it and one
    // step back falls below it. It has to be set before the scene is launched.
    content->Ingredients()._bonusCoinTriggerSize = 3;
    Play();
    const auto items = PutSnake({C, C, C});
    const engine::LineRenderer& line = *game->Player().lineManager->lineRenderer;
    // Looks at the first n carrots only, so that after the step back the dropped third one is left
    // out of the count.
    auto superPlates = [&](std::size_t n) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (items[i]->plate->selecCircle->GetMaterial().name == "ring_super") ++count;
        return count;
    };
    Finger().Press(0, ScreenOf(*items[0]));
    Frames(1);
    Finger().Move(0, ScreenOf(*items[1]));
    Frames(1);
    EXPECT_EQ(superPlates(2), 0u);
    Finger().Move(0, ScreenOf(*items[2]));
    Frames(1);
    EXPECT_EQ(superPlates(3), 3u) << "every plate of the link, the first ones too";
    EXPECT_FLOAT_EQ(line.WidthMultiplier(), 2.0f);
    Scene().Advance(0.35f);  // the second carrot is touchable again
    // Going back onto the second carrot drops the third. The two that remain must lose the super
    // look, and the line its extra width.
    Finger().Move(0, ScreenOf(*items[1]));
    Frames(1);
    ASSERT_EQ(Linked(), 2u);
    EXPECT_EQ(superPlates(2), 0u);
    EXPECT_FLOAT_EQ(line.WidthMultiplier(), 1.3f);
    Finger().Release(0);
    Frames(1);
    // Only the length at release decides. Having been three long for a while does not make it a
    // super link.
    EXPECT_EQ(superLinks, 0) << "two carrots are no super link";
    EXPECT_EQ(TankOf(C).quantityGathered, 2);
}

TEST_F(StillBoardTest, OverAWidgetTheFingerStopsLinkingButStillFinishesTheLink) {
    Play();
    const auto items = PutSnake({C, C});
    // A small widget that catches fingers, over the middle of the second carrot.
    const engine::Vec2 centre = ScreenOf(*items[1]);
    engine::GameObject& shield =
        Scene().CreateObject("Shield", &Scene().Find("Canvas")->GetTransform());
    auto& rect = shield.AddComponent<engine::RectTransform>();
    // With both anchors in the canvas corner, the anchored position is measured from there, so the
    // screen point can be used as it is.
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect.SetSizeDelta({16.0f, 16.0f});
    rect.SetAnchoredPosition(centre);
    shield.AddComponent<engine::Image>();
    const Vec3 edge = game->GameCamera().WorldToScreenPoint(items[1]->GetTransform().Position() +
                                                            Vec3(0.2f, 0, 0));
    const engine::Vec2 beside(edge.x, edge.y);
    // The widget is 16 wide and reaches 8 to each side of its middle. A point more than 12 away is
    // clear of it while still on the carrot, which the later steps depend on.
    ASSERT_GT(beside.x - centre.x, 12.0f) << "the carrot must reach out of the widget";

    Finger().Press(0, ScreenOf(*items[0]));
    Frames(1);
    Finger().Move(0, centre);
    Frames(2);
    EXPECT_EQ(Linked(), 1u) << "over the widget";
    Finger().Move(0, beside);
    Frames(1);
    EXPECT_EQ(Linked(), 2u) << "off the widget, on the same carrot";
    Finger().Move(0, centre);
    // Back over the widget with both carrots linked, so that the release happens where linking is
    // blocked. It must still complete the link.
    Frames(1);
    Finger().Release(0);
    Frames(1);
    EXPECT_EQ(MovesLeft(), 19);
    EXPECT_EQ(TankOf(C).quantityGathered, 2);
}

TEST_F(StillBoardTest, BonusIngredientsCountTowardsTheMinimumLength) {
    // With a minimum of three, a carrot and one bonus are refused, while a carrot and two bonuses
    // are enough.
    assets.FindLevel("RulesThreeTanks")->_minLink = 3;
    Play();
    const auto items = PutSnake({C, B, B});
    Link({items[0], items[1]});
    EXPECT_EQ(MovesLeft(), 20) << "two are too few";
    EXPECT_TRUE(OnBoard(items[0]) && OnBoard(items[1]));
    // The refused ingredients ignore rays for a moment after being selected. Without this wait the
    // second link could miss them.
    Scene().Advance(0.35f);
    Link(items);
    EXPECT_EQ(MovesLeft(), 19);
    // The value is the number of carrots times one more than the number of bonuses: 1 * (1 + 2) =
    // 3.
    EXPECT_EQ(TankOf(C).quantityGathered, 3) << "one carrot, two bonus ingredients";
}

// --- Recipes and tanks ------------------------------------------------------------------------

using RecipeTest = StillBoardTest;

struct TankCase {
    const char* name;
    ItemTypes link;
    int counted;  // the carrot tank's count afterwards
    bool praised;
};
void PrintTo(const TankCase& c, std::ostream* os) {
    *os << c.name;
}

class TankValueTest : public StillBoardTest, public ::testing::WithParamInterface<TankCase> {};

// Bonus ingredients pop and multiply the value of the carrots they were linked with.
TEST_P(TankValueTest, BonusIngredientsMultiplyTheLinksValue) {
    Play();
    const auto items = PutSnake(GetParam().link);
    Link(items);
    const Tank& tank = TankOf(C);
    EXPECT_EQ(tank.quantityGathered, GetParam().counted);
    EXPECT_EQ(praises, GetParam().praised ? 1 : 0);
    EXPECT_EQ(superLinks, 0);
    EXPECT_EQ(MovesLeft(), 19);
    const std::size_t carrots =
        static_cast<std::size_t>(std::count(GetParam().link.begin(), GetParam().link.end(), C));
    // The list holds the ingredients themselves, whereas the quantity holds their value. Three
    // carrots and a bonus give a list of 3 and a quantity of 6.
    EXPECT_EQ(tank.listItemGathered.size(), carrots);
    Scene().Advance(2.0f);
    for (const Item* item : items) {
        if (item->itemType == C) {
            EXPECT_TRUE(item->inTank && Listed(tank.listItemGathered, item));
        } else {
            EXPECT_TRUE(Popped(item)) << "a bonus ingredient pops where it is";
        }
    }
}

// The counts are carrots times one plus bonuses: {B, C, B, C} gives 2 * 3 = 6, and six carrots
// with a bonus give 6 * 2 = 12. In these cases praise comes with five or six linked, a bonus
// included, but not with three, four or seven.
INSTANTIATE_TEST_SUITE_P(
    Cases, TankValueTest,
    ::testing::Values(TankCase{"ThreeCarrots", {C, C, C}, 3, false},
                      TankCase{"ThreeCarrotsOneBonus", {C, C, B, C}, 6, false},
                      TankCase{"TwoCarrotsTwoBonuses", {B, C, B, C}, 6, false},
                      TankCase{"FiveCarrots", {C, C, C, C, C}, 5, true},
                      TankCase{"FourCarrotsOneBonus", {C, C, C, C, B}, 8, true},
                      TankCase{"SixCarrots", {C, C, C, C, C, C}, 6, true},
                      // Seven linked, but the tank sees six ordinary ones.
                      TankCase{"SixCarrotsOneBonus", {C, C, C, B, C, C, C}, 12, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SweepCase {
    const char* name;
    ItemTypes link;
    int counted;
};
void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << c.name;
}

class SuperLinkTest : public StillBoardTest, public ::testing::WithParamInterface<SweepCase> {};

// Twelve carrots on the board, some linked, some not, among tomatoes: a link of seven (the
// default super-link size) carrots takes every carrot. The replacements the link leaves on the
// carriers are carrots too, but hidden: they are not on the board yet.
TEST_P(SuperLinkTest, ASuperLinkSweepsEveryIngredientOfItsKindIntoTheTank) {
    Play();
    // Makes the replacements carrots as well. If the sweep took the hidden ones too, the tank
    // would hold more than twelve.
    SpawningManager::Instance()->goodItems = {C};
    const auto linked = PutSnake(GetParam().link);
    const std::size_t linkedCarrots =
        static_cast<std::size_t>(std::count(GetParam().link.begin(), GetParam().link.end(), C));
    ItemTypes others;
    // Fills up to twelve carrots in all. Both cases link seven, so five more are added here, and
    // they start at cell 10 to stay clear of the linked row, which ends at cell 7 at the latest.
    for (std::size_t i = linkedCarrots; i < 12; ++i) others.push_back(C);
    others.insert(others.end(), {T, T, P});
    const auto rest = PutSnake(others, 10);
    Link(linked);
    EXPECT_EQ(superLinks, 1);
    // A super link has its own event and brings no ordinary praise on top.
    EXPECT_EQ(praises, 0);
    const Tank& tank = TankOf(C);
    EXPECT_EQ(tank.quantityGathered, GetParam().counted);
    // Twelve ingredients go in with or without the bonus. Only the value doubles, from 12 to 24,
    // so the bonus applies to the swept carrots as well as to the linked ones.
    EXPECT_EQ(tank.listItemGathered.size(), 12u);
    EXPECT_EQ(RecipeManager::Instance()->audioSource->clip,
              RecipeManager::Instance()->audioClips[1]);
    // The first of the rest is one of the added carrots, so it gets into the tank by the sweep
    // alone.
    const Item* unlinked = rest.front();
    Scene().Advance(0.25f);
    EXPECT_GT(unlinked->GetTransform().Position().y, 0.6f) << "swept carrots rise before they jump";
    Scene().Advance(2.0f);
    for (const Item* item : linked) {
        if (item->itemType == C)
            EXPECT_TRUE(item->inTank);
        else
            EXPECT_TRUE(Popped(item));
    }
    for (const Item* item : rest) {
        if (item->itemType == C)
            EXPECT_TRUE(item->inTank && Listed(tank.listItemGathered, item));
        else
            EXPECT_TRUE(OnBoard(item)) << "other kinds stay";
    }
    EXPECT_EQ(TankOf(T).quantityGathered, 0);
    EXPECT_EQ(TankOf(P).quantityGathered, 0);
    ExpectASettledBoard();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuperLinkTest,
    ::testing::Values(SweepCase{"SevenCarrots", {C, C, C, C, C, C, C}, 12},
                      SweepCase{"SevenCarrotsOneBonus", {C, C, C, C, B, C, C, C}, 24}),
    [](const auto& info) { return std::string(info.param.name); });

struct QuickCase {
    const char* name;
    // A kind with a tank ends in it, and one without a tank pops. The rule about what may be swept
    // has to hold on both ways.
    ItemType kind;  // of both links; replacements are of this kind too
    int counted;    // by the carrot tank in the end
};
void PrintTo(const QuickCase& c, std::ostream* os) {
    *os << c.name;
}

class QuickLinksTest : public StillBoardTest, public ::testing::WithParamInterface<QuickCase> {};

// A super link drawn while the ingredients of the link before are still leaving: those, and the
// hidden replacements on their carriers, are not on the board any more and are not swept again.
TEST_P(QuickLinksTest, ASuperLinkRightAfterALinkSweepsOnlyWhatIsOnTheBoard) {
    Play();
    const ItemType kind = GetParam().kind;
    SpawningManager::Instance()->goodItems = {kind};
    // The three groups lie in separate rows, so the first link, the super link and the two carrots
    // left to the sweep do not touch each other.
    const auto first = PutSnake({kind, kind, kind}, 20);
    const auto chain = PutSnake(ItemTypes(7, kind));
    const auto unlinked = PutSnake({kind, kind}, 10);
    Link(first);
    // No scene time is advanced between the two links, so the first three are still leaving and
    // their replacements are still hidden when the sweep chooses what to take.
    Link(chain);
    EXPECT_EQ(superLinks, 1);
    const Tank& tank = TankOf(C);
    // For carrots this is 3 + 7 + 2 = 12. Taking the leaving three a second time, or their
    // replacements, would give a higher count.
    EXPECT_EQ(tank.quantityGathered, GetParam().counted);
    EXPECT_EQ(tank.listItemGathered.size(), static_cast<std::size_t>(GetParam().counted));
    Scene().Advance(3.0f);
    for (const auto* group : {&first, &chain, &unlinked})
        for (const Item* item : *group) EXPECT_TRUE(kind == C ? item->inTank : Popped(item));
    ExpectASettledBoard();
}

INSTANTIATE_TEST_SUITE_P(Cases, QuickLinksTest,
                         ::testing::Values(QuickCase{"IntoTheTank", C, 3 + 7 + 2},
                                           QuickCase{"Popped", E, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PopCase {
    const char* name;
    // Gives the link a kind that has a tank but one with no room left, which must behave like a
    // kind without any tank.
    bool fillTomatoTank;  // first fill the tomato tank (goal 2)
    ItemTypes link;
};
void PrintTo(const PopCase& c, std::ostream* os) {
    *os << c.name;
}

class PopTest : public StillBoardTest, public ::testing::WithParamInterface<PopCase> {};

// A link that no tank takes pops where it is, costs its move and counts nowhere.
TEST_P(PopTest, ALinkNoTankTakesPopsAndCostsItsMove) {
    Play();
    if (GetParam().fillTomatoTank) {
        Link(PutSnake({T, T}, 20));
        ASSERT_TRUE(TankOf(T).IsCompleted());
        // The carrot and pepper tanks are still empty, so the level goes on and the link under
        // test can still be drawn.
        ASSERT_FALSE(RecipeManager::Instance()->CheckEndObjective());
        Scene().Advance(2.0f);
    }
    // Taken after the preparing link, which has cost a move of its own in some cases, so that the
    // difference of one holds for every case.
    const int moves = MovesLeft();
    std::vector<int> counts;
    for (auto& tank : RecipeManager::Instance()->tanks) counts.push_back(tank->quantityGathered);
    const std::size_t gathered = TankOf(T).listItemGathered.size();
    const auto items = PutSnake(GetParam().link);
    // Of the same kind as the link's last ingredient and in the far corner. It would vanish if an
    // ordinary link swept the board as a super link does.
    const auto bystander = Put({GetParam().link.back()}, {Vec3(2.0f, 0.0f, 4.0f)});
    Link(items);
    EXPECT_EQ(MovesLeft(), moves - 1);
    EXPECT_EQ(superLinks, 0);
    EXPECT_EQ(praises, 0);
    for (std::size_t i = 0; i < counts.size(); ++i)
        EXPECT_EQ(RecipeManager::Instance()->tanks[i]->quantityGathered, counts[i]);
    EXPECT_EQ(TankOf(T).listItemGathered.size(), gathered);
    // The first clip belongs to an ordinary link, whereas the tests of super links expect the
    // second one.
    EXPECT_EQ(RecipeManager::Instance()->audioSource->clip,
              RecipeManager::Instance()->audioClips[0]);
    Scene().Advance(2.0f);
    for (const Item* item : items) EXPECT_TRUE(Popped(item));
    EXPECT_TRUE(OnBoard(bystander.front())) << "an ordinary link pops only itself";
}

// No link here is longer than six, one short of the default super-link size, so none of them
// sweeps. The lengths of five and six are those at which a link into an open tank would be
// praised.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopTest,
    ::testing::Values(PopCase{"KindWithoutTank", false, {E, E, E}},
                      PopCase{"KindWithoutTankWithABonus", false, {E, B, E}},
                      PopCase{"FiveWithoutTank", false, {E, E, B, E, E}},
                      PopCase{"BonusesOnly", false, {B, B}}, PopCase{"FullTank", true, {T, T, T}},
                      // Long enough for praise, were it not popped.
                      PopCase{"FiveIntoAFullTank", true, {T, T, T, T, T}},
                      PopCase{"SixWithABonusIntoAFullTank", true, {T, T, B, T, T, T}}),
    [](const auto& info) { return std::string(info.param.name); });

// A popped super link sweeps the kind of its first ingredient, even when that is the bonus
// ingredient: then the linked eggplants stay and every bonus ingredient pops.
TEST_F(RecipeTest, APoppedSuperLinkSweepsTheKindOfItsFirstIngredient) {
    Play();
    const auto eggplants = PutSnake({E, E, E, E, E, E, E});
    const auto others = PutSnake({E, E, C, B}, 10);
    Link(eggplants);
    // The event is raised although no tank takes eggplants: a super link depends on its length,
    // not on where it goes.
    EXPECT_EQ(superLinks, 1);
    EXPECT_EQ(RecipeManager::Instance()->audioSource->clip,
              RecipeManager::Instance()->audioClips[1]);
    Scene().Advance(2.0f);
    // Checked before more ingredients are put out, because popped objects go back to the pool and
    // may serve again in the next row.
    for (const Item* item : eggplants) EXPECT_TRUE(Popped(item));
    EXPECT_TRUE(Popped(others[0]) && Popped(others[1])) << "unlinked eggplants pop too";
    EXPECT_TRUE(OnBoard(others[2]) && OnBoard(others[3]));
    EXPECT_EQ(TankOf(C).quantityGathered, 0);

    // The same length, but led by a bonus ingredient, so the sweep looks for bonus ingredients and
    // not for eggplants.
    const auto led = PutSnake({B, E, E, E, E, E, E}, 15);
    Link(led);
    EXPECT_EQ(superLinks, 2);
    Scene().Advance(2.0f);
    EXPECT_TRUE(Popped(led[0]));
    EXPECT_TRUE(Popped(others[3])) << "the other bonus ingredient on the board";
    // Starts at 1 because led[0] is the bonus ingredient, which has popped. The six eggplants
    // behind it were part of the link and yet are back on the board.
    for (std::size_t i = 1; i < led.size(); ++i) EXPECT_TRUE(OnBoard(led[i])) << "eggplant " << i;
    EXPECT_TRUE(OnBoard(others[2]));
}

TEST_F(RecipeTest, TanksStandInRecipeOrderCentredUnderTheBoardAndStartEmptyOnRestart) {
    Play();
    // Takes the tank list anew at each call, since the restart builds the recipe again. The label
    // tells in the output which of the two loads failed.
    auto check = [&](const char* when) {
        const auto& tanks = RecipeManager::Instance()->tanks;
        ASSERT_EQ(tanks.size(), 3u) << when;
        const std::pair<ItemType, int> expected[] = {{C, 40}, {T, 2}, {P, 30}};
        for (std::size_t i = 0; i < 3; ++i) {
            const Tank& tank = *tanks[i];
            EXPECT_EQ(tank.tankType, expected[i].first) << when;
            EXPECT_EQ(tank.quantityGoal, expected[i].second) << when;
            EXPECT_EQ(tank.quantityGathered, 0) << when;
            EXPECT_TRUE(tank.listItemGathered.empty()) << when;
            const Vec3 at = tank.GetTransform().Position();
            // Centres the row on x = 0 with 1.5 between tanks: -1.5, 0 and 1.5 for the three of
            // them.
            EXPECT_FLOAT_EQ(at.x, 1.5f * (static_cast<float>(i) - 1.0f)) << when;
            EXPECT_FLOAT_EQ(at.z, -2.0f) << when;
        }
        EXPECT_FALSE(RecipeManager::Instance()->CheckEndObjective()) << when;
    };
    check("first load");
    // Fills the tomato tank first, so that the zero found after the restart shows a real reset and
    // not a tank that was never used.
    Link(PutSnake({T, T}));
    ASSERT_EQ(TankOf(T).quantityGathered, 2);
    ASSERT_TRUE(game->InGameRestartButton().Click());
    check("after a restart");
}

TEST_F(RecipeTest, ALevelWithoutRecipeEntriesIsWonByItsFirstLinkAndTakesNoOther) {
    Play(1);
    EXPECT_TRUE(RecipeManager::Instance()->tanks.empty());
    // With no tank left to fill the goal is met from the start, yet the level keeps running: the
    // end is acted on only when a link is finished.
    EXPECT_TRUE(RecipeManager::Instance()->CheckEndObjective());
    const auto items = PutSnake({E, E, E});
    // The eggplants have no tank and pop, but the link still costs its move, and finishing it is
    // what ends the level.
    Link({items[0], items[1]});
    EXPECT_EQ(MovesLeft(), 19);
    // The level is ending: no new link starts.
    Finger().Press(0, ScreenOf(*items[2]));
    Frames(1);
    EXPECT_EQ(Linked(), 0u);
    Finger().Release(0);
    Frames(1);
    EXPECT_EQ(MovesLeft(), 19);
    // Long enough for the three seconds between the last link and the announced win.
    Scene().Advance(3.5f);
    EXPECT_EQ(GameManager::CurrentState(), GameState::EndWin);
}

}  // namespace
}  // namespace game
