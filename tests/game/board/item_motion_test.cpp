/*
 * Follows ingredients frame by frame through the motions that start or end their time on a
 * carrier: the rise out of a spawner, the wait after a click, the jump into a tank and the pop. A
 * click splits one rider into two, the clicked ingredient that leaves and a hidden replacement
 * that stays and is shown once the first has landed or popped. Carriers and ingredients are
 * pooled, so several tests throw a carrier in mid-motion and reuse the object at once, to prove
 * that delayed steps do not act on its next life. Timings are measured by stepping the scene in
 * small fixed frames.
 */
#include "support/board_fixture.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "game/board/level_block.h"
#include "game/board/plate_manager.h"
#include "game/board/random_spawn.h"
#include "game/play/tank.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace game {
namespace {

using engine::Vec3;
using testing::BoardFixture;

// Fine enough to time events to about 4 ms, well below the 30 ms that separates the closest jump
// starts measured here.
constexpr float kFrame = 1.0f / 240.0f;

class ItemMotionTest : public BoardFixture {
protected:
    // The recipe is filled in before the board loads; its two kinds are the ones a replacement may
    // be drawn from.
    void SetUp() override {
        BoardFixture::SetUp();
        recipe._composition = {{ItemType::Carrot, 5}, {ItemType::Tomato, 5}};
        Load("E\n", false);
    }
    // The second argument is the frame rate, 240, so each call runs a single frame and no event
    // can fall unseen between two checks.
    void Step() { scene.Advance(kFrame, 1.0f / kFrame); }
    // `count` ingredients on carriers standing side by side, away from the board.
    std::vector<Item*> Link(int count) {
        std::vector<Item*> items;
        for (int i = 0; i < count; ++i)
            items.push_back(PlaceOnCarrier(Vec3(4.0f + static_cast<float>(i), 0.0f, -4.0f),
                                           ItemType::Carrot));
        return items;
    }
    Tank& SpawnTank(const Vec3& at) {
        return *scene.Pool().Spawn(content->tankTemplate, at, engine::QuatIdentity())
                    .GetComponent<Tank>();
    }
    static Vec3 AimOf(const Tank& tank) { return tank.aimingPoint->GetTransform().Position(); }
    // The ingredient that rides `carrier` now (the hidden replacement after a click).
    Item* RiderOf(const Attachment& carrier) const {
        for (auto& ref : spawning->spawnedItems)
            if (ref->attach.Get() == &carrier && !ref->followAttach) return ref.Get();
        return nullptr;
    }
    // Hidden means both undrawn and out of reach of the finger's ray. Shown tests the opposite of
    // both, so an ingredient caught halfway, drawn but untouchable, satisfies neither.
    static bool Hidden(const Item& item) {
        return !item.rend->Enabled() && item.Object().Layer() == engine::layers::IgnoreRaycast;
    }
    static bool Shown(const Item& item) {
        return item.rend->Enabled() && item.Object().Layer() == engine::layers::Item;
    }
};

TEST_F(ItemMotionTest, ClickedLeavesAHiddenReplacementOfARandomKindOnTheCarrier) {
    SetMovesLeft(2);  // replacements are never bonus ingredients, however few moves remain
    std::vector<Item*> link = Link(3);
    for (int i = 0; i < 3; ++i) {
        Item* item = link[static_cast<std::size_t>(i)];
        ASSERT_NE(item, nullptr);
        Attachment* carrier = item->attach.Get();
        item->Clicked(Vec3(0.0f, 0.5f, 6.0f), i, 2, false, false);

        EXPECT_EQ(item->Object().Layer(), engine::layers::IgnoreRaycast);
        EXPECT_FALSE(item->linkCollider->Enabled());
        EXPECT_FALSE(item->plate->Object().ActiveSelf());
        EXPECT_EQ(item->attach.Get(), carrier) << "still following its carrier";
        EXPECT_TRUE(item->followAttach);
        // The clicked ingredient is no longer a child of the carrier; from here it keeps up
        // through its attach reference, while the replacement takes its place in the carrier's
        // hierarchy.
        EXPECT_EQ(item->GetTransform().Parent(), &spawning->GetTransform());

        Item* replacement = RiderOf(*carrier);
        ASSERT_NE(replacement, nullptr);
        EXPECT_NE(replacement, item);
        EXPECT_TRUE(Hidden(*replacement));
        EXPECT_EQ(replacement->GetTransform().Parent(), &carrier->GetTransform());
        EXPECT_TRUE(replacement->itemType == ItemType::Carrot ||
                    replacement->itemType == ItemType::Tomato);
    }
    // Three clicked ingredients that are still listed plus three replacements.
    EXPECT_EQ(spawning->GetItemCount(), 6);
    EXPECT_EQ(spawning->bonusSpawned, 0);
}

TEST_F(ItemMotionTest, PrematchStaggersTheJumpsAlongTheLink) {
    struct Case {
        // In an ordinary match the delay is 0.40 s plus 0.05 s for each ingredient later in the
        // link: index 0 of 3 waits 0.40 + 2 * 0.05 = 0.50 s. In a bonus match the delay grows with
        // the index instead, 0.03 s per step, and the last one again starts at 0.40 s.
        const char* name;
        bool bonusMatch;
        float starts[3];  // jump start after Clicked, by index
    };
    const Case cases[] = {
        {"ordinary: the last first", false, {0.50f, 0.45f, 0.40f}},
        {"bonus: the first first", true, {0.34f, 0.37f, 0.40f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("E\n", false);
        std::vector<Item*> link = Link(3);
        std::vector<Attachment*> carriers;
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(link[static_cast<std::size_t>(i)], nullptr);
            carriers.push_back(link[static_cast<std::size_t>(i)]->attach.Get());
            link[static_cast<std::size_t>(i)]->Clicked(Vec3(0.0f, 0.5f, 6.0f), i, 2, false,
                                                        c.bonusMatch);
            // The belts may run again during the pre-match.
            carriers.back()->rb->SetVelocity(Vec3(0.5f, 0.0f, 0.3f));
        }
        // Negative means not started. An ingredient that never jumps keeps -1 and fails the
        // comparison after the loop.
        float started[3] = {-1.0f, -1.0f, -1.0f};
        for (float t = kFrame; t < 0.7f; t += kFrame) {
            Step();
            for (int i = 0; i < 3; ++i) {
                Item* item = link[static_cast<std::size_t>(i)];
                if (started[i] >= 0.0f) continue;
                // Until its own jump begins, each ingredient has to track its moving carrier in x
                // and z; height is left out of the comparison.
                if (item->followAttach) {
                    const Vec3 p = item->GetTransform().Position();
                    const Vec3 q = carriers[static_cast<std::size_t>(i)]->GetTransform().Position();
                    EXPECT_NEAR(p.x, q.x, 1e-4f);
                    EXPECT_NEAR(p.z, q.z, 1e-4f);
                } else {
                    // The jump begins in the frame where following stops, and the carrier
                    // reference must be gone in that same frame.
                    started[i] = t;
                    EXPECT_EQ(item->attach.Get(), nullptr);
                }
            }
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(started[i], c.starts[i], 1.5f * kFrame) << "index " << i;
    }
}

TEST_F(ItemMotionTest, TheJumpShrinksByHalfInOneTurnAndTheIngredientRestsInTheTank) {
    Tank& tank = SpawnTank(Vec3(-1.0f, 0.0f, 6.0f));
    Item* item = Link(1).front();
    ASSERT_NE(item, nullptr);
    Attachment* carrier = item->attach.Get();
    engine::Transform& t = item->GetTransform();
    ASSERT_EQ(t.LocalScale(), Vec3(3.0f));
    item->Clicked(AimOf(tank), 0, 0, false, false);
    Item* replacement = RiderOf(*carrier);
    ASSERT_NE(replacement, nullptr);

    // Pre-match, then the jump of MoveTime (0.6 s): count the turn frame by frame.
    float turned = 0.0f;
    float off = 0.0f;
    engine::Quat previous = t.LocalRotation();
    bool landed = false;
    // Landing is due at about 0.4 s of waiting plus 0.6 s of jump, so 1.2 s leaves a margin before
    // the loop gives up and the assertion after it fails.
    for (float time = kFrame; time < 1.2f && !landed; time += kFrame) {
        Step();
        // Multiplying by the inverse of the previous rotation on the left gives this frame's turn
        // in the ingredient's own axes, which is what makes the local x check meaningful. Summing
        // small steps also tells a full turn from none, since the start and end rotations of both
        // are the same.
        const engine::Quat delta = glm::inverse(previous) * t.LocalRotation();
        previous = t.LocalRotation();
        const float angle = glm::degrees(glm::angle(delta));
        // The axis of a nearly zero rotation is numerically meaningless, so still frames are
        // skipped.
        if (angle > 1e-3f) {
            const Vec3 axis = glm::axis(delta);
            // Backward steps have a negative x axis and count up; a forward step would subtract,
            // so wobbling back and forth cannot add up to 360.
            turned += axis.x < 0.0f ? angle : -angle;
            off = std::max(off, std::hypot(axis.y, axis.z) * angle);
        }
        // Read after the step, so the landing frame itself is exempt from the hidden check: the
        // replacement appears in that very frame.
        landed = item->inTank;
        if (!landed) {
            EXPECT_TRUE(Hidden(*replacement)) << "at " << time;
        }
    }
    ASSERT_TRUE(landed);
    EXPECT_NEAR(turned, 360.0f, 0.5f) << "one full turn backwards about local x";
    EXPECT_LT(off, 0.05f) << "degrees off the x axis";
    EXPECT_NEAR(t.LocalScale().x, 1.5f, 1e-4f);
    EXPECT_LT(glm::distance(t.Position(), AimOf(tank)), 1e-3f);
    EXPECT_TRUE(Shown(*replacement)) << "the replacement shows as the ingredient lands";
    // Control passes from the tween to physics here: the body turns dynamic and the tank collider
    // is switched on, so that the ingredient can drop and come to rest on the tank floor.
    EXPECT_FALSE(item->rb->IsKinematic());
    EXPECT_TRUE(item->tankCollider->Enabled());

    // It falls into the container and lies still on its floor.
    scene.Advance(3.0f);
    const Vec3 p = t.Position();
    const Vec3 centre = tank.GetTransform().Position();
    EXPECT_LT(std::fabs(p.x - centre.x), scene::GameContent::kTankHalfWidth);
    EXPECT_LT(std::fabs(p.z - centre.z), scene::GameContent::kTankHalfWidth);
    EXPECT_GT(p.y, centre.y);
    EXPECT_LT(p.y, centre.y + 0.3f);
    EXPECT_LT(glm::length(item->rb->Velocity()), 0.05f);
    EXPECT_TRUE(item->inTank);
    EXPECT_EQ(spawning->GetItemCount(), 2) << "it stays listed in the tank";
}

TEST_F(ItemMotionTest, TheJumpPathRisesOverTheMidpointOnlyWhenItGoesSideways) {
    struct Case {
        const char* name;
        Vec3 offset;      // destination minus start
        float apexAbove;  // height over the midpoint where the path crosses its middle
    };
    // A jump 4 units sideways passes 2 units above the midpoint. The vertical case has no
    // horizontal direction at all, the input for which normalizing one would give NaN, hence the
    // finite checks in the loop.
    const Case cases[] = {
        {"sideways", {-4.0f, 0.0f, 0.0f}, 2.0f},
        {"straight up", {0.0f, 3.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("E\n", false);
        Item* item = Link(1).front();
        ASSERT_NE(item, nullptr);
        const Vec3 start = item->GetTransform().Position();
        const Vec3 target = start + c.offset;
        const Vec3 mid = start + c.offset * 0.5f;
        item->Clicked(target, 0, 0, false, false);
        // Filled at the first frame in which x reaches or passes the midpoint, seen as a change of
        // sign of the distance to it. With a start at x = 4 and a target at 0, that is the step
        // across x = 2. Staying empty means the path never crossed.
        std::optional<float> middleHeight;
        float prevX = start.x;
        for (float time = kFrame; time < 1.1f; time += kFrame) {
            Step();
            const Vec3 p = item->GetTransform().Position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            if (c.offset.x == 0.0f) {
                EXPECT_NEAR(p.x, start.x, 1e-4f);
                EXPECT_NEAR(p.z, start.z, 1e-4f);
            } else if (!middleHeight && (p.x - mid.x) * (prevX - mid.x) <= 0.0f && prevX != p.x) {
                middleHeight = p.y;
            }
            prevX = p.x;
            if (item->inTank) break;
        }
        EXPECT_TRUE(item->inTank);
        EXPECT_LT(glm::distance(item->GetTransform().Position(), target), 1e-3f);
        if (c.offset.x != 0.0f) {
            ASSERT_TRUE(middleHeight.has_value());
            EXPECT_NEAR(*middleHeight - mid.y, c.apexAbove, 0.05f);
        }
    }
}

TEST_F(ItemMotionTest, APopSnapsOntoTheCarrierShrinksAndThenTheReplacementShows) {
    Item* item = Link(1).front();
    ASSERT_NE(item, nullptr);
    Attachment* carrier = item->attach.Get();
    // Raised by its selection, so that the snap is visible in its height too.
    item->SetSelectedAnimation(true);
    scene.Advance(0.3f);
    item->SetSelectedAnimation(false);
    // Deselecting has only just begun to lower the ingredient. Left alone it would be down long
    // before 0.4 s, so the height checks in the loop also show that the click stops the lowering.
    ASSERT_GT(item->GetTransform().Position().y, 0.25f);
    item->Clicked(Vec3(0.0f), 0, 0, true, false);
    Item* replacement = RiderOf(*carrier);
    ASSERT_NE(replacement, nullptr);
    carrier->rb->SetVelocity(Vec3(-0.5f, 0.0f, 0.0f));
    // Holds the object and not just the component, because the loop needs its active state after
    // the pop has returned it to the pool.
    engine::Ref<engine::GameObject> popped(&item->Object());

    bool snapped = false;
    float gone = -1.0f;
    float lastScale = 3.0f;
    for (float time = kFrame; time < 1.0f; time += kFrame) {
        Step();
        if (!popped->ActiveSelf()) {
            if (gone < 0.0f) gone = time;
            EXPECT_TRUE(Shown(*replacement));
            continue;
        }
        EXPECT_TRUE(Hidden(*replacement)) << "at " << time;
        // One frame on each side of 0.4 s is left unchecked, since rounding decides in which of
        // them the snap falls.
        if (time < 0.4f - kFrame) {
            EXPECT_GT(item->GetTransform().Position().y, 0.2f) << "not yet snapped at " << time;
        } else if (time > 0.4f + kFrame) {
            if (!snapped) {
                // The pop started from the carrier's place as it was then.
                snapped = true;
                EXPECT_NEAR(item->GetTransform().Position().y, carrier->GetTransform().Position().y,
                            1e-4f);
            }
            EXPECT_LE(item->GetTransform().LocalScale().x, lastScale + 1e-4f) << "shrinking";
            lastScale = item->GetTransform().LocalScale().x;
        }
    }
    EXPECT_TRUE(snapped);
    // 0.4 s of waiting and 0.3 s of shrinking, with two frames (about 8 ms) of tolerance.
    EXPECT_NEAR(gone, 0.4f + 0.3f, 2.0f * kFrame);
    // The popped ingredient has left the list, unlike one that lands in a tank, so the replacement
    // is the sole entry.
    EXPECT_EQ(spawning->GetItemCount(), 1);
    EXPECT_EQ(spawning->spawnedItems.front().Get(), replacement);
    EXPECT_EQ(replacement->attach.Get(), carrier);
}

TEST_F(ItemMotionTest, ASpawnedIngredientRisesGrowsThenGlidesOntoItsCarrier) {
    Load("CU\nSU\n");
    ASSERT_EQ(spawning->GetItemCount(), 1);
    Item* item = spawning->spawnedItems.front().Get();
    Attachment* carrier = FirstCarrier();
    RandomSpawn* spawner = nullptr;
    for (auto& block : board->blocks)
        if (auto* s = dynamic_cast<RandomSpawn*>(block.Get())) spawner = s;
    ASSERT_NE(spawner, nullptr);
    ASSERT_EQ(spawner->spawnedItem.Get(), item);
    engine::Transform& t = item->GetTransform();
    const float startY = spawner->GetTransform().Position().y;
    EXPECT_NEAR(t.Position().y, startY, 1e-5f);
    // It starts at zero size and out of reach of the ray; growth to 3 runs alongside the rise.
    EXPECT_EQ(t.LocalScale(), Vec3(0.0f));
    EXPECT_EQ(item->Object().Layer(), engine::layers::IgnoreRaycast);

    float time = 0.0f;
    // Stops a frame and a half short of 0.3 s, so that accumulated rounding cannot carry the loop
    // into the frame that ends the rise. The four steps that follow cross that moment.
    for (; time < 0.3f - 1.5f * kFrame; time += kFrame) {
        const float before = t.Position().y;
        Step();
        EXPECT_EQ(item->Object().Layer(), engine::layers::IgnoreRaycast) << "at " << time;
        EXPECT_EQ(item->attach.Get(), nullptr);
        // The lift rises half a unit below it; it follows in the frame updates, which run
        // before the tweens move the ingredient, so it is one frame behind.
        EXPECT_NEAR(spawner->platform->GetTransform().Position().y, before - 0.5f, 1e-4f);
    }
    EXPECT_GT(t.Position().y, startY + 0.4f);
    EXPECT_GT(t.LocalScale().x, 2.5f);
    float highest = t.Position().y;
    for (int i = 0; i < 4; ++i) {
        Step();
        highest = std::max(highest, t.Position().y);
    }
    EXPECT_NEAR(highest, 0.5f, 1e-3f) << "the rise ends at height 0.5";
    EXPECT_EQ(item->Object().Layer(), engine::layers::Item) << "touchable after 0.3 s";
    // The handover happens all at once at the end of the rise: carrier reference, parent, layer
    // and full scale are set, the spawner forgets the ingredient and its lift drops back to rest.
    EXPECT_EQ(item->attach.Get(), carrier);
    EXPECT_EQ(t.Parent(), &carrier->GetTransform());
    EXPECT_EQ(t.LocalScale(), Vec3(3.0f));
    EXPECT_EQ(spawner->spawnedItem.Get(), nullptr);
    EXPECT_EQ(spawner->platform->GetTransform().LocalPosition(), Vec3(0.0f, -0.5f, 0.0f));

    scene.Advance(0.3f);
    // The position is relative to the carrier, so zero means the glide has caught up with it
    // although it has been moving meanwhile.
    EXPECT_LT(glm::length(t.LocalPosition()), 1e-4f) << "settled on the moving carrier";
}

TEST_F(ItemMotionTest, AThrownCarrierTakesItsHiddenReplacementNotTheIngredientOnItsWay) {
    Tank& tank = SpawnTank(Vec3(-1.0f, 0.0f, 6.0f));
    Item* item = Link(1).front();
    ASSERT_NE(item, nullptr);
    Attachment* carrier = item->attach.Get();
    item->Clicked(AimOf(tank), 0, 0, false, false);
    Item* replacement = RiderOf(*carrier);
    ASSERT_NE(replacement, nullptr);
    // Noted now because the replacement is about to be despawned, and asking for the same kind
    // later is what brings its object back.
    const ItemType replacementKind = replacement->itemType;
    engine::Ref<engine::GameObject> replacementObject(&replacement->Object());

    // The order of times matters: thrown at 0.1 s, replacement despawned by 0.45 s, its object
    // reused right away, and the landing not before about 1.0 s. The step that shows the
    // replacement on landing therefore runs when that object already belongs to another carrier's
    // ingredient.
    scene.Advance(0.1f);  // still in its pre-match, following the carrier
    ASSERT_TRUE(item->followAttach);
    carrier->ThrowAttach();
    EXPECT_EQ(item->Object().Layer(), engine::layers::IgnoreRaycast);
    EXPECT_EQ(replacement->attach.Get(), nullptr) << "the replacement is thrown";
    scene.Advance(0.35f);
    EXPECT_FALSE(replacementObject->ActiveSelf()) << "and despawned";

    // Its object goes to the next ingredient of that kind: a hidden one on another carrier.
    Item* other = PlaceOnCarrier(Vec3(8.0f, 0.0f, -4.0f), replacementKind);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(&other->Object(), replacementObject.Get());
    other->ShowItem(false);

    scene.Advance(1.0f);
    EXPECT_TRUE(item->inTank) << "the ingredient lands as if nothing happened";
    EXPECT_LT(std::fabs(item->GetTransform().Position().x - AimOf(tank).x), 0.3f);
    EXPECT_LT(std::fabs(item->GetTransform().Position().z - AimOf(tank).z), 0.3f);
    EXPECT_TRUE(Hidden(*other)) << "the landing shows no ingredient but its own replacement";
}

// The last ingredient before a bin is linked: its carrier is thrown while the ingredient still
// follows it, and the pool hands the carrier out again at once.
TEST_F(ItemMotionTest, ALeavingIngredientLetsGoOfItsCarrierOnceTheCarrierIsThrown) {
    Item* item = Link(1).front();
    ASSERT_NE(item, nullptr);
    Attachment* carrier = item->attach.Get();
    item->Clicked(Vec3(0.0f, 0.5f, 6.0f), 0, 10, false, false);  // a long pre-match
    scene.Advance(0.1f);
    ASSERT_TRUE(item->followAttach);
    const Vec3 before = item->GetTransform().Position();

    carrier->ThrowAttach();
    // The new place is 10 units away in x and 7 in z from where the carrier stood at (4, -4), so
    // an ingredient still following the old reference would visibly leap.
    Attachment* next = spawning->SpawnAttachment(Vec3(-6.0f, 0.0f, 3.0f), nullptr);
    ASSERT_EQ(next, carrier) << "the pool reuses the thrown carrier";
    scene.Advance(0.2f);
    ASSERT_TRUE(item->followAttach) << "still in its pre-match";
    EXPECT_EQ(item->attach.Get(), nullptr) << "a carrier in its next life is another carrier";
    const Vec3 after = item->GetTransform().Position();
    EXPECT_NEAR(after.x, before.x, 1e-4f) << "it must not jump to the carrier's new place";
    EXPECT_NEAR(after.z, before.z, 1e-4f);
}

// On a board as short as "SR,TR" at start-burst speed each carrier is in the bin before its
// ingredient has finished rising onto it: no ingredient may ever settle on a carrier, whether
// the carrier is back in the pool or already taken again for the next release.
TEST_F(ItemMotionTest, AnIngredientWhoseCarrierWasThrownWhileItRoseNeverSettlesOnACarrier) {
    // Set before loading so that the very first carrier already moves at 18 units per second. In
    // the 0.3 s its ingredient needs to rise it could cover 5.4 units, and the bin is in the next
    // cell.
    belts.SetAcceleration(45.0f);
    Load("SR,TR\n");
    testing::ThrowCount bin;
    int settledAt = -1;  // the first frame with an ingredient on a carrier
    for (int frame = 0; frame < 120 && settledAt < 0; ++frame) {
        scene.Advance(1.0f / 60.0f);
        for (auto& ref : spawning->spawnedItems) {
            const engine::Transform* parent = ref->GetTransform().Parent();
            // Checks the reference and the parent separately, since an ingredient could hang under
            // a carrier without referring to it, or the reverse.
            if (ref->attach || (parent != nullptr && parent->Owner().GetComponent<Attachment>()))
                settledAt = frame;
        }
    }
    EXPECT_EQ(settledAt, -1) << "an ingredient settled on a thrown carrier";
    // Guards against passing for lack of traffic: carriers must really have been thrown during the
    // two seconds watched.
    EXPECT_GT(bin.thrown, 10);
    // Those that rose are thrown off the board after their carriers: what is listed is rising
    // or falling, never piling up.
    EXPECT_LE(spawning->GetItemCount(), 12);
}

// The same, one carrier at a time: a bin takes the carrier while its ingredient rises.
TEST_F(ItemMotionTest, AnIngredientRisingOntoAThrownCarrierIsThrownAwayAfterIt) {
    belts.SetAcceleration(0.0f);  // the carrier waits in the spawner
    Load("SR,TR\n");
    Attachment* carrier = FirstCarrier();
    ASSERT_NE(carrier, nullptr);
    ASSERT_EQ(spawning->GetItemCount(), 1);
    engine::Ref<Item> item(spawning->spawnedItems.front().Get());
    scene.Advance(0.1f);
    carrier->ThrowAttach();
    // 0.35 s after the release, just past the 0.3 s rise. With its carrier gone the ingredient is
    // not attached but sent off the board itself.
    scene.Advance(0.25f);  // the rise is over
    ASSERT_TRUE(item);
    EXPECT_EQ(item->attach.Get(), nullptr);
    EXPECT_EQ(item->GetTransform().Parent(), &spawning->GetTransform())
        << "on its way off the board";
    EXPECT_EQ(item->Object().Layer(), engine::layers::IgnoreRaycast) << "untouchable";
    scene.Advance(0.35f);
    for (auto& ref : spawning->spawnedItems) EXPECT_NE(ref.Get(), item.Get()) << "despawned";
    EXPECT_FALSE(item->Object().ActiveSelf());
}

}  // namespace
}  // namespace game
