#include "tween_fixture.h"

#include <memory>

namespace engine::testing {
namespace {

// Setters whose captures do not fit the hot part of a tween live elsewhere; they must behave
// exactly like small ones, through loops, sequences, reuse of their slot and destruction.
struct Wide {
    float* out;
    float scale;
    float offset;
    std::shared_ptr<int> life;  // its use count shows a leaked or lost copy
    void operator()(float x) const { *out = x * scale + offset; }
};
static_assert(sizeof(Wide) > 24 && sizeof(Wide) <= 32);

using SetterStorageTest = TweenTest;

TEST_F(SetterStorageTest, WideSettersRunLoopAndAreReleasedWithTheirTween) {
    float value = 0.0f;
    float out = 0.0f;
    auto life = std::make_shared<int>(0);
    Tween t = tweens.To(Get(value), Wide{&out, 2.0f, 1.0f, life}, 1.0f, 0.5f)
                  .SetEase(Ease::Linear)
                  .SetLoops(2, LoopType::Yoyo);
    EXPECT_EQ(life.use_count(), 2) << "the tween holds one copy";
    Run(0.25f);
    EXPECT_NEAR(out, 0.5f * 2.0f + 1.0f, 1e-4f);
    Run(0.5f);  // half way back in the second, reversed loop
    EXPECT_NEAR(out, 0.5f * 2.0f + 1.0f, 1e-4f);
    Run(0.5f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_NEAR(out, 1.0f, 1e-4f) << "the yoyo ended at its start";
    EXPECT_EQ(life.use_count(), 1) << "a finished tween lets its setter go";
    // A fresh tween may take the slot; the old handle stays harmless.
    float other = 0.0f;
    tweens.To(Get(other), Set(other), 1.0f, 0.1f);
    t.Kill(true);
    Run(0.2f);
    EXPECT_FLOAT_EQ(other, 1.0f);
}

TEST(SetterStorageTeardown, WideSettersInsideASequenceAreReleasedWithTheScene) {
    float a = 0.0f;
    float out = 0.0f;
    auto life = std::make_shared<int>(0);
    {
        Scene scene;
        TweenSystem& tweens = scene.AddSystem<TweenSystem>(scene);
        scene.Start();
        Sequence s = tweens.Sequence();
        s.Append(tweens.To([&a] { return a; }, Wide{&out, 1.0f, 10.0f, life}, 2.0f, 0.25f)
                     .SetEase(Ease::Linear))
            .AppendInterval(10.0f);
        scene.Advance(0.5f, 64.0f);
        EXPECT_NEAR(out, 12.0f, 1e-4f);
        EXPECT_TRUE(s.IsActive());
        EXPECT_EQ(life.use_count(), 2);
    }
    EXPECT_EQ(life.use_count(), 1);
}

}  // namespace
}  // namespace engine::testing
