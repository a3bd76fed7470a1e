/*
 * Checks coroutines run by a scene: when they run, when they wake and what ends them. StartRoutine
 * runs a routine at once up to its first wait; Advance and Frame then move time and resume those
 * that are due. A routine belongs to the component that started it and ends when its object is
 * deactivated or destroyed. The routines are lambdas with captures, kept in local variables so
 * that they outlive the coroutines reading them.
 */
#include "engine/core/scene.h"
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

struct Host : Component {};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = &scene.CreateObject("host").AddComponent<Host>();
        scene.Start();
    }
    Scene scene;
    Host* host = nullptr;
    std::vector<double> marks;
};

TEST_F(RoutineTest, RunsAtOnceToTheFirstWaitAndWakesAfterGameSeconds) {
    auto routine = [this]() -> Routine {
        marks.push_back(scene.Time().time);
        co_await WaitSeconds{0.8f};
        marks.push_back(scene.Time().time);
        co_await WaitSeconds{2.2f};
        marks.push_back(scene.Time().time);
    };
    host->StartRoutine(routine());
    // The first mark is there before any time has passed.
    ASSERT_EQ(marks.size(), 1u);
    scene.Advance(5.0f, 60.0f);
    ASSERT_EQ(marks.size(), 3u);
    // A routine wakes on a frame, so it may be up to one frame late but not early. The second wait
    // counts from that waking, hence two frames of slack for 0.8 + 2.2 = 3.0 s.
    EXPECT_NEAR(marks[1], 0.8, 1.0 / 60 + 1e-6);
    EXPECT_GE(marks[1], 0.8 - 1e-6);
    EXPECT_NEAR(marks[2], 3.0, 2.0 / 60 + 1e-6);
}

TEST_F(RoutineTest, WaitsStretchWithTheTimeScale) {
    bool done = false;
    auto routine = [&]() -> Routine {
        co_await WaitSeconds{1.0f};
        done = true;
    };
    scene.Time().timeScale = 0.5f;
    host->StartRoutine(routine());
    // 1.5 s at half speed is 0.75 s of game time; 0.6 s more makes 1.05 s, past the wait.
    scene.Advance(1.5f, 60.0f);
    EXPECT_FALSE(done);
    scene.Advance(0.6f, 60.0f);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirParent) {
    std::vector<int> order;
    auto inner = [&]() -> Routine {
        order.push_back(2);
        co_await NextFrame{};
        order.push_back(3);
    };
    auto outer = [&]() -> Routine {
        order.push_back(1);
        co_await inner();
        order.push_back(4);
    };
    host->StartRoutine(outer());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    scene.Frame(0.016f);
    // The parent goes on in the same frame in which the inner routine ends, without waiting for
    // another.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(RoutineTest, StopsWhenTheObjectIsDeactivatedOrDestroyedOrStopped) {
    int ticks = 0;
    auto forever = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    auto h = host->StartRoutine(forever());
    scene.Advance(0.1f, 60.0f);
    const int before = ticks;
    host->Object().SetActive(false);
    EXPECT_FALSE(scene.Routines().IsRunning(h));
    host->Object().SetActive(true);
    scene.Advance(0.1f, 60.0f);
    // Activating the object again does not bring back the routine its deactivation ended.
    EXPECT_EQ(ticks, before);

    h = host->StartRoutine(forever());
    host->StopRoutine(h);
    scene.Advance(0.1f, 60.0f);
    // The one extra tick is the run up to the first wait, made inside StartRoutine.
    EXPECT_EQ(ticks, before + 1);

    host->StartRoutine(forever());
    scene.Destroy(host->Object());
    scene.Advance(0.1f, 60.0f);
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineTest, ARoutineMayDeactivateItsOwnObject) {
    int after = 0;
    auto selfStop = [&]() -> Routine {
        co_await NextFrame{};
        // The routine is still running when its own object goes inactive, so it gets as far as its
        // next wait and is not resumed from there.
        host->Object().SetActive(false);
        co_await NextFrame{};
        ++after;
    };
    host->StartRoutine(selfStop());
    scene.Advance(0.2f, 60.0f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineWithOneErrorLine) {
    log::Capture capture;
    auto inner = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("broken layout");
    };
    bool resumed = false;
    auto outer = [&]() -> Routine {
        co_await inner();
        resumed = true;
    };
    host->StartRoutine(outer());
    scene.Advance(0.1f, 60.0f);
    // The exception passes from the inner routine to the outer at its co_await, so the line after
    // it is skipped. It is logged once for the whole chain and does not leave Advance.
    EXPECT_FALSE(resumed);
    EXPECT_EQ(capture.CountContaining(log::Level::Error, "broken layout"), 1);
}

}  // namespace
}  // namespace engine
