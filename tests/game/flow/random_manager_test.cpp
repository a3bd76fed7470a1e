#include "game/flow/random_manager.h"
#include "engine/core/scene.h"
#include "game/flow/level_data.h"
#include "game/flow/process_state.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

class RandomManagerTest : public ::testing::Test {
protected:
    void TearDown() override { ProcessStateReset::ResetAll(); }
    RandomManager& Seeded(int seed) {
        level.SetSeed(seed);
        random.Initialize(level);
        return random;
    }

    engine::Scene scene;
    RandomManager& random = scene.CreateObject("RandomManager").AddComponent<RandomManager>();
    LevelData level;
};

// NextFloat never reaches `max`, also where the rounding of the scaled draw would land on it.
TEST_F(RandomManagerTest, NextFloatStaysBelowMax) {
    struct Case {
        float min, max;
    };
    const Case cases[] = {
        {0.0f, 1.0f},
        {-3.0f, 5.0f},
        // 2^24 and the next float: the range holds one value, and half of all draws round up.
        {16777216.0f, std::nextafter(16777216.0f, 1e9f)},
        {1.0f, std::nextafter(1.0f, 2.0f)},
    };
    for (const Case& c : cases) {
        for (int seed = 0; seed < 50; ++seed) {
            RandomManager& r = Seeded(seed);
            for (int i = 0; i < 200; ++i) {
                const float v = r.NextFloat(c.min, c.max);
                ASSERT_GE(v, c.min) << "[" << c.min << ", " << c.max << ") seed " << seed;
                ASSERT_LT(v, c.max) << "[" << c.min << ", " << c.max << ") seed " << seed;
            }
        }
    }
}

TEST_F(RandomManagerTest, AnEmptyRangeGivesItsBound) {
    EXPECT_EQ(Seeded(3).NextFloat(2.5f, 2.5f), 2.5f);
}

}  // namespace
}  // namespace game
