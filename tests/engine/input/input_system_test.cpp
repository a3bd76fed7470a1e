/*
 * Feeds scripted touches and key presses through the input system and checks what subscribers and
 * queries see in each frame. The fixture installs a scripted source on the scene's input system; a
 * test queues actions on it, advances the scene, and only then looks at the results. Finger events
 * reach a journal component that appends text lines to a vector owned by the fixture, so order and
 * content are compared in one go. Keys, the pointer and finger rays are queried directly after the
 * frame.
 */
#include "engine/input/input_system.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/scripted_input.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Subscribes the way the game's finger controller does (update, down, up) while active and
// writes every event into a journal.
class FingerJournal : public Component {
public:
    explicit FingerJournal(std::vector<std::string>& journal) : journal_(journal) {}

    void OnFingerUpdate(const Finger& f) { Write("update", f); }
    void OnFingerDown(const Finger& f) { Write("down", f); }
    void OnFingerUp(const Finger& f) { Write("up", f); }

protected:
    void OnActivate() override {
        // Require throws std::logic_error for a scene without an input system, so the system has
        // to be added before this component becomes active. The fixture's constructor sees to
        // that.
        InputSystem& input = InputSystem::Require(GetScene());
        input.FingerUpdate.Subscribe(
            Callback<void(const Finger&)>::Bind<&FingerJournal::OnFingerUpdate>(this));
        input.FingerDown.Subscribe(
            Callback<void(const Finger&)>::Bind<&FingerJournal::OnFingerDown>(this));
        input.FingerUp.Subscribe(
            Callback<void(const Finger&)>::Bind<&FingerJournal::OnFingerUp>(this));
    }
    void OnDeactivate() override {
        InputSystem& input = InputSystem::Require(GetScene());
        // The callbacks are built afresh here rather than stored, so a subscription is found again
        // by its object and method. Each one must mirror a Subscribe in OnActivate, or the journal
        // would go on hearing that event while inactive.
        input.FingerUpdate.Unsubscribe(
            Callback<void(const Finger&)>::Bind<&FingerJournal::OnFingerUpdate>(this));
        input.FingerDown.Unsubscribe(
            Callback<void(const Finger&)>::Bind<&FingerJournal::OnFingerDown>(this));
        input.FingerUp.Unsubscribe(
            Callback<void(const Finger&)>::Bind<&FingerJournal::OnFingerUp>(this));
    }

private:
    void Write(const char* what, const Finger& f) {
        // Whole coordinates print without a decimal part, so finger 1 at 10, 20 gives "down 1
        // (10,20)". The expected strings in the tests depend on this exact format.
        journal_.push_back(fmt::format("{} {} ({},{})", what, f.Index(), f.ScreenPosition().x,
                                       f.ScreenPosition().y));
    }
    std::vector<std::string>& journal_;
};

class InputFixture : public ::testing::Test {
protected:
    InputFixture()
        : input(scene.AddSystem<InputSystem>(scene)), script(input.SetSource<ScriptedInput>()) {}

    // Runs one frame and returns what the journal gained in it.
    std::vector<std::string> Frame() {
        // Clearing first drops anything written before this frame. The result is returned as a
        // copy, so the next call cannot change it.
        journal.clear();
        scene.Advance(1.0f / 60.0f);
        return journal;
    }

    // Declaration order is initialization order: input is created from scene and script from
    // input, so these three must stay in this sequence.
    Scene scene;
    InputSystem& input;
    ScriptedInput& script;
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

TEST_F(InputFixture, DeliversDownsThenUpdatesThenUpsOldestFingerFirst) {
    scene.CreateObject("journal").AddComponent<FingerJournal>(journal);
    scene.Start();

    script.Press(1, {10, 20});
    EXPECT_EQ(Frame(), (Lines{"down 1 (10,20)", "update 1 (10,20)"}));

    // A second finger taps within one frame while the first one moves.
    script.Move(1, {11, 21});
    // Finger 2 goes down and up before the frame runs, yet still gets all three events. Events are
    // grouped by kind across fingers, so its down precedes finger 1's update, while among the
    // updates finger 1 comes first because it was pressed earlier.
    script.Press(2, {300, 400});
    script.Release(2);
    EXPECT_EQ(Frame(), (Lines{"down 2 (300,400)", "update 1 (11,21)", "update 2 (300,400)",
                              "up 2 (300,400)"}));

    EXPECT_EQ(Frame(), (Lines{"update 1 (11,21)"})) << "a held finger updates every frame";

    script.Move(1, {15, 25});
    script.Release(1);
    EXPECT_EQ(Frame(), (Lines{"update 1 (15,25)", "up 1 (15,25)"}))
        << "the last move before a lift arrives as an update";
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_TRUE(input.Fingers().empty());
}

TEST_F(InputFixture, SubscribersStopHearingWhenDeactivatedAndHearOnceWhenBack) {
    GameObject& o = scene.CreateObject("journal");
    o.AddComponent<FingerJournal>(journal);
    scene.Start();
    o.SetActive(false);
    // The press falls in a frame when nobody listens. On return the finger is merely held, so its
    // down is not replayed, and a subscription left over from before would show up as a second
    // update line.
    script.Press(1, {1, 1});
    EXPECT_EQ(Frame(), Lines{});
    o.SetActive(true);
    EXPECT_EQ(Frame(), (Lines{"update 1 (1,1)"}));
}

TEST_F(InputFixture, DragScriptTracksStartCurrentAndLastPositions) {
    struct Sample {
        Vec2 start, position, last;
        bool down, up;
    };
    std::vector<Sample> samples;
    auto record = [&](const Finger& f) {
        samples.push_back({f.StartScreenPosition(), f.ScreenPosition(), f.LastScreenPosition(),
                           f.WentDown(), f.WentUp()});
    };
    // The callback is made from the lambda's address, and the lambda refers to samples, so both
    // must stay alive until the Unsubscribe at the end.
    auto callback = Callback<void(const Finger&)>::Of(&record);
    input.FingerUpdate.Subscribe(callback);
    scene.Start();

    const std::array<Vec2, 3> path{Vec2(100, 100), Vec2(150, 120), Vec2(200, 160)};
    script.Drag(4, path);
    // One call covers five frames' time. The drag uses four: down at 100,100, then 150,120, then
    // 200,160, then a lift at that last position. The fifth shows that updates stop after the
    // lift.
    scene.Advance(5.0f / 60.0f);

    ASSERT_EQ(samples.size(), 4u) << "three positions take four frames";
    for (const Sample& s : samples) EXPECT_EQ(s.start, path[0]);
    EXPECT_TRUE(samples[0].down);
    // A new touch has no earlier position, so its last position equals its start.
    EXPECT_EQ(samples[0].last, path[0]);
    EXPECT_EQ(samples[1].position, path[1]);
    EXPECT_EQ(samples[1].last, path[0]);
    EXPECT_EQ(samples[2].position, path[2]);
    EXPECT_EQ(samples[2].last, path[1]);
    EXPECT_TRUE(samples[3].up);
    EXPECT_EQ(samples[3].position, path[2]);
    EXPECT_FALSE(samples[1].down || samples[1].up || samples[2].down || samples[2].up);
    input.FingerUpdate.Unsubscribe(callback);
}

TEST_F(InputFixture, PressingAFingerThatLiftedInTheSameFrameStartsANewTouchNextFrame) {
    scene.CreateObject("journal").AddComponent<FingerJournal>(journal);
    scene.Start();
    script.Press(1, {5, 5});
    Frame();
    script.Release(1);
    // Both actions are queued for the same frame, but the new press waits. This frame finishes the
    // old touch at 5,5 without a trace of 50,60, and the next one opens the new touch there.
    script.Press(1, {50, 60});
    EXPECT_EQ(Frame(), (Lines{"update 1 (5,5)", "up 1 (5,5)"}));
    EXPECT_EQ(Frame(), (Lines{"down 1 (50,60)", "update 1 (50,60)"}));
}

TEST_F(InputFixture, KeysReportDownHeldAndUpFrameByFrame) {
    scene.Start();
    struct KeyState {
        bool down, held, up;
        bool operator==(const KeyState&) const = default;
    };
    auto state = [&](Key k) {
        return KeyState{input.GetKeyDown(k), input.GetKey(k), input.GetKeyUp(k)};
    };

    script.PressKey(Key::O);
    Frame();
    EXPECT_EQ(state(Key::O), (KeyState{true, true, false}));
    EXPECT_EQ(state(Key::P), (KeyState{false, false, false}));
    Frame();
    EXPECT_EQ(state(Key::O), (KeyState{false, true, false}));
    script.ReleaseKey(Key::O);
    Frame();
    // Up is reported for a single frame, in which the key already counts as not held.
    EXPECT_EQ(state(Key::O), (KeyState{false, false, true}));
    Frame();
    EXPECT_EQ(state(Key::O), (KeyState{false, false, false}));

    // Down and up inside one frame: both are seen, the key is not held.
    script.PressKey(Key::Escape);
    script.ReleaseKey(Key::Escape);
    Frame();
    EXPECT_EQ(state(Key::Escape), (KeyState{true, false, true}));
}

TEST_F(InputFixture, PrimaryPointerFollowsTheFirstFingerUntilItLifts) {
    scene.Start();
    // Indices 7 and 8 show that the pointer goes to whichever finger was pressed first, not to a
    // particular index.
    script.Press(7, {10, 10});
    Frame();
    EXPECT_TRUE(input.Pointer().pressed);
    EXPECT_TRUE(input.Pointer().held);
    script.Press(8, {500, 500});
    script.Move(7, {20, 30});
    Frame();
    EXPECT_FALSE(input.Pointer().pressed) << "a second finger is not the pointer";
    EXPECT_EQ(input.Pointer().position, Vec2(20, 30));
    script.Release(7);
    Frame();
    EXPECT_TRUE(input.Pointer().released);
    EXPECT_FALSE(input.Pointer().held);
    EXPECT_EQ(input.Pointer().position, Vec2(20, 30));
    // Lifting the pointer's finger leaves the other one tracked. The assertion stops the test
    // before a null finger would be dereferenced.
    ASSERT_NE(input.FindFinger(8), nullptr);
    EXPECT_EQ(input.FindFinger(8)->ScreenPosition(), Vec2(500, 500));
}

TEST_F(InputFixture, AThrowingSubscriberIsLoggedAndTheOtherEventsStillArrive) {
    auto boom = [](const Finger&) { throw std::runtime_error("boom"); };
    auto boomCallback = Callback<void(const Finger&)>::Of(&boom);
    // Subscribed before the journal exists, so it is called first. Its exception ends the delivery
    // of that down event, which is why the journal shows no "down 1" line, but the update that
    // follows still arrives.
    input.FingerDown.Subscribe(boomCallback);
    scene.CreateObject("journal").AddComponent<FingerJournal>(journal);
    scene.Start();

    log::Capture capture;
    script.Press(1, {3, 4});
    EXPECT_EQ(Frame(), (Lines{"update 1 (3,4)"}));
    EXPECT_TRUE(capture.Has(log::Level::Error, "finger down failed: boom"));
    input.FingerDown.Unsubscribe(boomCallback);
}

TEST_F(InputFixture, BadScriptsAreRefusedWithClearMessages) {
    scene.Start();
    EXPECT_THROW(script.Drag(1, std::span<const Vec2>{}), std::invalid_argument);
    EXPECT_THROW(script.Press(1, {0, 0}, -1), std::invalid_argument);

    log::Capture capture;
    // Unlike the malformed calls above, acting on a finger that is not down does not throw; it is
    // ignored with a warning.
    script.Move(9, {1, 1});
    script.Release(9);
    Frame();
    EXPECT_TRUE(capture.Has(log::Level::Warning, "input: finger 9 moved while not down; ignored"));
    EXPECT_TRUE(
        capture.Has(log::Level::Warning, "input: finger 9 released while not down; ignored"));
    // The temporary scene lives until the end of the full expression, so the reference stays valid
    // during the call.
    EXPECT_THROW(InputSystem::Require(*std::make_unique<Scene>()), std::logic_error);
}

TEST_F(InputFixture, FingerRayThroughTheScreenPointOfABoardPointHitsIt) {
    GameObject& cam = scene.CreateObject("camera");
    Camera& camera = cam.AddComponent<Camera>();
    cam.GetTransform().SetPosition({0, 20, 0});
    cam.GetTransform().SetEulerAngles({90, 0, 0});
    scene.Start();

    const Vec3 target(2.0f, 0.0f, 3.0f);
    const Vec3 screen = camera.WorldToScreenPoint(target);
    script.Press(0, Vec2(screen));
    Frame();
    const Ray ray = input.FindFinger(0)->GetRay(camera);
    // Solves origin.y + t * direction.y = 0 for the board plane at height 0. From height 20 with a
    // direction.y of -1, t is 20. The camera looks straight down, so direction.y is not zero here.
    const Vec3 hit = ray.GetPoint(-ray.origin.y / ray.direction.y);
    EXPECT_NEAR(glm::distance(hit, target), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
