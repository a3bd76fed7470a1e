#include "support/board_fixture.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"
#include "game/play/tank.h"

#include <algorithm>
#include <vector>

namespace game {
namespace {

using engine::Vec3;
using testing::BoardFixture;

constexpr float kStep = 0.02f;
// "Within about a second": what the player sees as settling at once after the thud.
constexpr double kRestWithin = 1.25;

// Ingredients thrown into the shipped tank through the real jump, watched step by step.
class TankRestTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        recipe._composition = {{ItemType::Carrot, 20}};
        Load("E\n", false);
    }

    Tank& SpawnTank(const Vec3& at) {
        return *scene.Pool()
                    .Spawn(content->tankTemplate, at, engine::QuatIdentity())
                    .GetComponent<Tank>();
    }
    static Vec3 AimOf(const Tank& tank) { return tank.aimingPoint->GetTransform().Position(); }

    // An ingredient on a carrier off the board, thrown at `offset` from the tank's aiming point;
    // returns once it is in the tank's physics (it then falls).
    Item* Throw(const Tank& tank, const Vec3& offset) {
        Item* item = PlaceOnCarrier(Vec3(4.0f, 0.0f, -4.0f - 1.5f * static_cast<float>(thrown_++)),
                                    ItemType::Carrot);
        EXPECT_NE(item, nullptr);
        if (item == nullptr) return nullptr;
        item->Clicked(AimOf(tank) + offset, 0, 0, false, false);
        for (int i = 0; i < 200 && !item->inTank; ++i) scene.Advance(kStep);
        EXPECT_TRUE(item->inTank);
        return item;
    }

    // Steps until every one of `items` sleeps (at most `limit` seconds); the time it took.
    double UntilAsleep(const std::vector<Item*>& items, double limit) {
        double t = 0.0;
        while (t < limit && !AllAsleep(items)) {
            scene.Advance(kStep);
            t += kStep;
        }
        return t;
    }
    static bool AllAsleep(const std::vector<Item*>& items) {
        return std::all_of(items.begin(), items.end(),
                           [](const Item* i) { return i->rb->IsSleeping(); });
    }
    // Steps until `item` hits what is under it: its speed halves from one step to the next.
    double UntilLanded(const Item& item, double limit) {
        double t = 0.0;
        float previous = glm::length(item.rb->Velocity());
        while (t < limit) {
            scene.Advance(kStep);
            t += kStep;
            const float speed = glm::length(item.rb->Velocity());
            if (previous > 0.5f && speed < 0.5f * previous) break;
            previous = speed;
        }
        return t;
    }

    int thrown_ = 0;
};

// Corners of the tank floor, apart from each other and from the walls.
const Vec3 kCorners[] = {
    {-0.4f, 0.0f, -0.4f}, {0.4f, 0.0f, -0.4f}, {-0.4f, 0.0f, 0.4f}, {0.4f, 0.0f, 0.4f}};

TEST_F(TankRestTest, ALinkThrownIntoATankSettlesAndSleepsWithinASecondOfTheLastLanding) {
    Tank& tank = SpawnTank(Vec3(-1.0f, 0.0f, 6.0f));
    // Thrown one after another, as a link's ingredients arrive, onto and beside each other.
    const Vec3 offsets[] = {{0.0f, 0.0f, 0.0f},    {0.1f, 0.0f, 0.05f}, {-0.2f, 0.0f, 0.1f},
                            {0.05f, 0.0f, -0.25f}, {0.0f, 0.0f, 0.0f},  {0.3f, 0.0f, 0.3f}};
    std::vector<Item*> items;
    for (const Vec3& offset : offsets) items.push_back(Throw(tank, offset));
    ASSERT_EQ(items.size(), 6u);
    UntilLanded(*items.back(), 2.0);

    EXPECT_LE(UntilAsleep(items, 10.0), kRestWithin) << "every ingredient of the tank sleeps";
    // Asleep for good, with no spin left: nothing turns in a tank nobody throws into.
    for (int i = 0; i < static_cast<int>(20.0f / kStep); ++i) {
        scene.Advance(kStep);
        ASSERT_TRUE(AllAsleep(items)) << "woke again " << i * kStep << " s later";
    }
    for (const Item* item : items) {
        EXPECT_EQ(glm::length(item->rb->AngularVelocity()), 0.0f);
        EXPECT_EQ(glm::length(item->rb->Velocity()), 0.0f);
        const Vec3 p = item->GetTransform().Position() - tank.GetTransform().Position();
        EXPECT_LT(std::max(std::fabs(p.x), std::fabs(p.z)), scene::GameContent::kTankHalfWidth)
            << "inside the tank";
    }
}

// A vegetable landing with a spin (about the vertical, or rolling) stops turning by itself.
TEST_F(TankRestTest, ASpinningVegetableOnTheFloorStopsTurningAndSleeps) {
    Tank& tank = SpawnTank(Vec3(-1.0f, 0.0f, 6.0f));
    Item* item = Throw(tank, Vec3(0.0f));
    ASSERT_NE(item, nullptr);
    UntilAsleep({item}, 5.0);
    ASSERT_TRUE(item->rb->IsSleeping());
    const Vec3 spins[] = {
        {0.0f, 6.0f, 0.0f}, {0.0f, -0.8f, 0.0f}, {4.0f, 0.0f, 0.0f}, {0.0f, 0.3f, 3.0f}};
    for (const Vec3& spin : spins) {
        item->rb->SetAngularVelocity(spin);
        EXPECT_FALSE(item->rb->IsSleeping());
        EXPECT_LE(UntilAsleep({item}, 10.0), 1.5) << "spin " << engine::ToString(spin);
        EXPECT_EQ(glm::length(item->rb->AngularVelocity()), 0.0f);
    }
}

TEST_F(TankRestTest, ALandingWakesWhatItTouchesAndLeavesTheRestAsleep) {
    Tank& tank = SpawnTank(Vec3(-1.0f, 0.0f, 6.0f));
    Tank& other = SpawnTank(Vec3(2.0f, 0.0f, 6.0f));
    std::vector<Item*> corners;
    for (const Vec3& corner : kCorners) corners.push_back(Throw(tank, corner));
    std::vector<Item*> others{Throw(other, Vec3(0.0f)), Throw(other, Vec3(0.3f, 0.0f, 0.0f))};
    std::vector<Item*> all = corners;
    all.insert(all.end(), others.begin(), others.end());
    UntilAsleep(all, 10.0);
    ASSERT_TRUE(AllAsleep(all));
    const Vec3 before = corners[0]->GetTransform().Position();

    // Onto the first corner's ingredient, a little off its top.
    Item* thrown = Throw(tank, kCorners[0] + Vec3(0.08f, 0.0f, 0.0f));
    ASSERT_NE(thrown, nullptr);
    bool touchedWoke = false;
    const std::vector<Item*> untouched{corners[1], corners[2], corners[3], others[0], others[1]};
    for (int i = 0; i < static_cast<int>(3.0f / kStep); ++i) {
        scene.Advance(kStep);
        touchedWoke = touchedWoke || !corners[0]->rb->IsSleeping();
        for (std::size_t k = 0; k < untouched.size(); ++k)
            ASSERT_TRUE(untouched[k]->rb->IsSleeping())
                << "ingredient " << k << " woke " << i * kStep << " s after";
    }
    EXPECT_TRUE(touchedWoke) << "the ingredient it fell on took the blow";
    EXPECT_GT(glm::distance(corners[0]->GetTransform().Position(), before), 1e-3f)
        << "and was nudged by it";
    std::vector<Item*> hit{corners[0], thrown};
    EXPECT_LE(UntilAsleep(hit, 10.0), 1.0) << "both sleep again";
}

}  // namespace
}  // namespace game
