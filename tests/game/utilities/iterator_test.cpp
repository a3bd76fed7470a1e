/*
 * Drives iteration routines inside a real scene and checks when their callbacks run. Iterate
 * counts up to a number and IterateOn walks a sequence; both take a time per iteration, a start
 * delay and an end delay, then call an optional end callback. A component starts the routine,
 * which runs up to its first wait at once, and Advance then carries it on frame by frame.
 * RecordingSequence counts openings and closings, so the tests can tell that an abandoned, failed
 * or finished iteration lets go of its sequence exactly once.
 */
#include "game/utilities/iterator.h"

#include "engine/core/scene.h"
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::log::Level;

// Waits end on a frame boundary, so timing checks allow one frame of slack for each wait.
constexpr float kFrame = 1.0f / 60.0f;
constexpr char kMissingCallback[] =
    "onIteration parameter is null. No point of iterating without a callback.";

// Adds nothing to Component; it exists so that a test object has something to start and stop
// routines on.
struct Host : engine::Component {};

// A sequence that records when an iteration over it begins and ends. Its iterator is move-only
// and closes the iteration when the one that was handed out goes away.
class RecordingSequence {
public:
    struct Iterator {
        using difference_type = std::ptrdiff_t;
        using value_type = int;

        Iterator() = default;
        Iterator(RecordingSequence* s) : seq(s) {}
        // The source gives up its pointer, so one opened iteration is counted as closed once,
        // however often its iterator is moved.
        Iterator(Iterator&& o) noexcept : seq(o.seq), index(o.index) { o.seq = nullptr; }
        // Swapping hands the old iteration to the source, whose destructor then closes it.
        Iterator& operator=(Iterator&& o) noexcept {
            std::swap(seq, o.seq);
            std::swap(index, o.index);
            return *this;
        }
        ~Iterator() {
            // An iterator without a sequence, default-built or emptied by move construction,
            // counts nothing.
            if (seq != nullptr) ++seq->closes;
        }
        int operator*() const { return seq->values[index]; }
        Iterator& operator++() {
            ++index;
            return *this;
        }
        void operator++(int) { ++index; }
        bool operator==(std::default_sentinel_t) const { return index >= seq->values.size(); }

        RecordingSequence* seq = nullptr;
        std::size_t index = 0;
    };

    explicit RecordingSequence(std::vector<int> v) : values(std::move(v)) {}
    Iterator begin() {
        ++opens;
        return Iterator(this);
    }
    std::default_sentinel_t end() { return {}; }

    std::vector<int> values;
    int opens = 0;
    int closes = 0;
};
static_assert(std::ranges::input_range<RecordingSequence>);

class IteratorTest : public ::testing::Test {
protected:
    // Pacing reads the smoothed frame duration, which is zero right after Start, so tests begin
    // only after 0.1 s of frames.
    void SetUp() override {
        host = &scene.CreateObject("host").AddComponent<Host>();
        scene.Start();
        scene.Advance(0.1f, 60.0f);  // a steady smoothed frame duration
    }
    double Now() const { return scene.Time().time; }
    std::uint64_t Frame() const { return scene.Time().frameCount; }
    const engine::GameTime& time() const { return scene.Time(); }

    engine::Scene scene;
    Host* host = nullptr;
    engine::log::Capture capture;
};

TEST_F(IteratorTest, CountZeroOnlyWaitsTheEndDelay) {
    int calls = 0;
    double endedAt = -1.0;
    const double start = Now();
    // The settings are 0.1 s per iteration, no start delay and a 0.3 s end delay; with no
    // iterations only the last one is waited for.
    host->StartRoutine(Iterator::Iterate(
        time(), 0, IteratorSettings(0.1f, 0.0f, 0.3f), [&](int) { ++calls; },
        [&] { endedAt = Now(); }));
    scene.Advance(1.0f, 60.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_NEAR(endedAt - start, 0.3, kFrame + 1e-6);

    // Without an end delay nothing is left to wait for, so the end callback runs inside
    // StartRoutine.
    bool ended = false;
    host->StartRoutine(Iterator::Iterate(
        time(), 0, IteratorSettings(0.1f), [&](int) {}, [&] { ended = true; }));
    EXPECT_TRUE(ended);
}

TEST_F(IteratorTest, NoWaitsRunsEverythingInTheStartingFrame) {
    std::vector<int> seen;
    bool ended = false;
    const auto frame = Frame();
    host->StartRoutine(Iterator::Iterate(
        time(), 5, IteratorSettings(0.0f), [&](int i) { seen.push_back(i); },
        [&] { ended = true; }));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(ended);
    EXPECT_EQ(Frame(), frame);
    // A routine that finishes while being started is not kept by the scene.
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(IteratorTest, TwoArgumentFormPassesElementsAndIndices) {
    std::vector<std::string> words{"a", "b", "c"};
    std::vector<std::string> seenWords;
    std::vector<int> seenIndices;
    bool ended = false;
    host->StartRoutine(Iterator::IterateOn(
        time(), &words, IteratorSettings(0.05f),
        [&](std::string& w, int i) {
            seenWords.push_back(w);
            seenIndices.push_back(i);
        },
        [&] { ended = true; }));
    scene.Advance(0.5f, 60.0f);
    EXPECT_EQ(seenWords, words);
    EXPECT_EQ(seenIndices, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(ended);
}

TEST_F(IteratorTest, DelaysAndWaitsFollowTheSettings) {
    std::vector<int> list{10, 20};
    std::vector<double> at;
    double endedAt = -1.0;
    const double start = Now();
    host->StartRoutine(Iterator::IterateOn(
        time(), &list, IteratorSettings(0.1f, 0.5f, 0.2f), [&](int&) { at.push_back(Now()); },
        [&] { endedAt = Now(); }));
    EXPECT_TRUE(at.empty());
    scene.Advance(2.0f, 60.0f);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0] - start, 0.5, kFrame + 1e-6);
    EXPECT_NEAR(at[1] - at[0], 0.1, kFrame + 1e-6);
    // The second iteration's own waits (about 0.1 s) come before the end delay.
    EXPECT_NEAR(endedAt - at[1], 0.1 + 0.2, 2 * kFrame + 1e-6);
}

TEST_F(IteratorTest, PaceAtSixtyFramesPerSecond) {
    {
        // 0.05 s per iteration: one every third frame.
        std::vector<std::uint64_t> frames;
        host->StartRoutine(Iterator::Iterate(time(), 1000, IteratorSettings(0.05f),
                                             [&](int) { frames.push_back(Frame()); }));
        scene.Advance(3.0f, 60.0f);
        // The routine is far from its 1000 iterations and its callback refers to frames, so it has
        // to be stopped before that vector goes out of scope.
        host->StopAllRoutines();
        // 3 s are 180 frames, a call every third one makes 60, and the call in the starting frame
        // makes 61.
        EXPECT_NEAR(static_cast<double>(frames.size()), 61.0, 2.0);
        for (std::size_t i = 1; i < frames.size(); ++i) {
            EXPECT_GE(frames[i] - frames[i - 1], 2u);
            EXPECT_LE(frames[i] - frames[i - 1], 4u);
        }
    }
    {
        // 0.005 s per iteration: three or four each frame.
        std::vector<int> perFrame;
        std::uint64_t last = 0;
        host->StartRoutine(Iterator::Iterate(time(), 100000, IteratorSettings(0.005f), [&](int) {
            // A new bucket opens at the first call of a frame, so a frame without a call would
            // leave the vector one entry short.
            if (perFrame.empty() || Frame() != last) perFrame.push_back(0);
            last = Frame();
            ++perFrame.back();
        }));
        scene.Advance(1.0f, 60.0f);
        host->StopAllRoutines();
        ASSERT_EQ(perFrame.size(), 61u);  // the starting frame and 60 more
        int total = 0;
        for (int n : perFrame) {
            EXPECT_GE(n, 3);
            EXPECT_LE(n, 4);
            total += n;
        }
        EXPECT_NEAR(total, 204, 4);  // 4 at once, then 1/60 s ÷ 0.005 s per frame
    }
}

TEST_F(IteratorTest, MissingCallbackOrSequenceEndsAtOnceWithoutOnEnd) {
    std::vector<int> list{1, 2};
    int ends = 0;
    auto onEnd = [&] { ++ends; };
    host->StartRoutine(Iterator::Iterate(time(), 3, IteratorSettings(0.0f), nullptr, onEnd));
    // The spelled-out function types pick the one-argument and two-argument overloads, which an
    // empty callback could not do by its own shape.
    host->StartRoutine(Iterator::IterateOn(time(), &list, IteratorSettings(0.0f),
                                           std::function<void(int&)>{}, onEnd));
    host->StartRoutine(Iterator::IterateOn(time(), &list, IteratorSettings(0.0f),
                                           std::function<void(int&, int)>{}, onEnd));
    EXPECT_EQ(capture.Count(Level::Error, kMissingCallback), 3);

    std::vector<int>* missing = nullptr;
    int calls = 0;
    host->StartRoutine(Iterator::IterateOn(
        time(), missing, IteratorSettings(0.0f), [&](int&) { ++calls; }, onEnd));
    host->StartRoutine(Iterator::IterateOn(
        time(), missing, IteratorSettings(0.0f), [&](int&, int) { ++calls; }, onEnd));
    EXPECT_EQ(capture.CountContaining(Level::Error, "missing sequence"), 2);
    scene.Advance(0.5f, 60.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ends, 0);
    // Three missing callbacks and two missing sequences: one error per routine, none added by the
    // later frames.
    EXPECT_EQ(capture.CountLevel(Level::Error), 5);
}

TEST_F(IteratorTest, SequenceIsClosedAfterAFullRun) {
    RecordingSequence seq({1, 2, 3});
    std::vector<int> seen;
    bool ended = false;
    host->StartRoutine(Iterator::IterateOn(
        time(), &seq, IteratorSettings(0.05f), [&](int v) { seen.push_back(v); },
        [&] {
            EXPECT_EQ(seq.closes, 1);  // closed before the end callback
            ended = true;
        }));
    scene.Advance(0.5f, 60.0f);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(ended);
    EXPECT_EQ(seq.opens, 1);
    EXPECT_EQ(seq.closes, 1);
}

// Every way a routine can be abandoned part-way closes its sequence.
enum class Abandon { Stop, StopAll, Deactivate, DestroyObject, DestroyRoutine };

class IteratorAbandonTest : public IteratorTest, public ::testing::WithParamInterface<Abandon> {};

// Abandons the iteration part-way in the way given by the parameter, for both callback forms. The
// sequence must then be closed once, no further element handed out and the end callback left
// uncalled. The sequence has to outlive the routine, because closing writes to it.
TEST_P(IteratorAbandonTest, ClosesTheSequence) {
    for (const bool withIndex : {false, true}) {
        SCOPED_TRACE(withIndex ? "two-argument form" : "one-argument form");
        RecordingSequence seq({1, 2, 3, 4, 5, 6, 7, 8});
        int calls = 0;
        bool ended = false;
        engine::GameObject& owner = scene.CreateObject("owner");
        auto& h = owner.AddComponent<Host>();
        engine::Routine routine = withIndex ? Iterator::IterateOn(
                                                  time(), &seq, IteratorSettings(0.1f),
                                                  [&](int, int) { ++calls; }, [&] { ended = true; })
                                            : Iterator::IterateOn(
                                                  time(), &seq, IteratorSettings(0.1f),
                                                  [&](int) { ++calls; }, [&] { ended = true; });
        if (GetParam() == Abandon::DestroyRoutine) {
            // A routine never started never opened the sequence; destroying it is harmless.
            routine = engine::Routine();
            EXPECT_EQ(seq.opens, 0);
            EXPECT_EQ(seq.closes, 0);
            scene.Destroy(owner);
            continue;
        }
        const engine::RoutineHandle handle = h.StartRoutine(std::move(routine));
        // At 0.1 s per element about three of the eight have been handed out after 0.25 s, so the
        // iteration is open and unfinished.
        scene.Advance(0.25f, 60.0f);
        ASSERT_EQ(seq.opens, 1);
        ASSERT_EQ(seq.closes, 0);
        switch (GetParam()) {
            case Abandon::Stop:
                h.StopRoutine(handle);
                break;
            case Abandon::StopAll:
                h.StopAllRoutines();
                break;
            case Abandon::Deactivate:
                owner.SetActive(false);
                break;
            case Abandon::DestroyObject:
                scene.Destroy(owner);
                break;
            case Abandon::DestroyRoutine:
                break;
        }
        // Gives the scene some frames to carry out the abandonment before the count is read.
        scene.Advance(0.1f, 60.0f);
        EXPECT_EQ(seq.closes, 1);
        const int callsThen = calls;
        EXPECT_GT(callsThen, 1);
        EXPECT_LT(callsThen, 8);
        // Long enough for the remaining elements, so a routine still alive would show up as more
        // calls or as a call to the end callback.
        scene.Advance(1.0f, 60.0f);
        EXPECT_EQ(calls, callsThen);
        EXPECT_FALSE(ended);
        // DestroyObject has already removed the owner; the other ways still have it to clean up.
        if (GetParam() != Abandon::DestroyObject) scene.Destroy(owner);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, IteratorAbandonTest,
                         ::testing::Values(Abandon::Stop, Abandon::StopAll, Abandon::Deactivate,
                                           Abandon::DestroyObject, Abandon::DestroyRoutine));

// The exception on the second element ends up as a logged error rather than leaving Advance; the
// routine is finished, so its end callback stays uncalled while its sequence is closed.
TEST_F(IteratorTest, AThrowingCallbackEndsTheRoutineAndClosesTheSequence) {
    RecordingSequence seq({1, 2, 3});
    bool ended = false;
    host->StartRoutine(Iterator::IterateOn(
        time(), &seq, IteratorSettings(0.05f),
        [&](int v) {
            if (v == 2) throw std::runtime_error("bad element");
        },
        [&] { ended = true; }));
    scene.Advance(0.5f, 60.0f);
    EXPECT_EQ(seq.closes, 1);
    EXPECT_FALSE(ended);
    EXPECT_EQ(capture.CountContaining(Level::Error, "bad element"), 1);
}

TEST_F(IteratorTest, StoppedGameTimeDoesNotStallIt) {
    int calls = 0;
    host->StartRoutine(
        Iterator::Iterate(time(), 1000, IteratorSettings(0.05f), [&](int) { ++calls; }));
    scene.Advance(0.5f, 60.0f);
    const int beforePause = calls;
    // 0.5 s at 0.05 s per call gives 10, plus the one made on starting.
    EXPECT_NEAR(beforePause, 11, 2);

    scene.Time().timeScale = 0.0f;
    scene.Advance(3.0f, 60.0f);
    const int afterPause = calls;
    EXPECT_LE(afterPause - beforePause, 4);  // almost nothing while time stands still

    scene.Time().timeScale = 1.0f;
    scene.Advance(1.0f, 60.0f);
    // Back to about one every third frame once the smoothed duration has recovered; the first
    // duration read after the pause is still low, so the first wait is longer.
    EXPECT_GE(calls - afterPause, 10);
    EXPECT_LE(calls - afterPause, 21);
}

TEST(Iterator, StartedBeforeTheFirstFrameItWaitsForAFrameDuration) {
    // At start-up the smoothed frame duration is exactly zero.
    engine::Scene scene;
    auto& host = scene.CreateObject("host").AddComponent<Host>();
    scene.Start();
    ASSERT_EQ(scene.Time().smoothDeltaTime, 0.0f);
    int calls = 0;
    host.StartRoutine(
        Iterator::Iterate(scene.Time(), 1000, IteratorSettings(0.05f), [&](int) { ++calls; }));
    EXPECT_EQ(calls, 1);
    scene.Advance(1.0f, 60.0f);
    // One call on starting and then 20 in 1 s at 0.05 s each: the zero frame duration neither
    // blocks the routine nor makes it run through at once.
    EXPECT_NEAR(calls, 21, 2);

    // With no time per iteration nothing needs a frame duration: all at once.
    int quick = 0;
    engine::Scene fresh;
    auto& other = fresh.CreateObject("host").AddComponent<Host>();
    fresh.Start();
    other.StartRoutine(
        Iterator::Iterate(fresh.Time(), 5, IteratorSettings(0.0f), [&](int) { ++quick; }));
    EXPECT_EQ(quick, 5);
}

}  // namespace
}  // namespace game
