/*
 * Runs small scenes through start-up, frames and teardown and checks what components, pooled
 * objects and transforms show afterwards. Components write their callbacks into a journal of
 * strings, so the order of events can be compared as plain text. Activation and destruction are
 * partly deferred, which is why many tests run a frame between an action and its check. The pool
 * tests count how often a template's build function runs to tell a reused object from a new one.
 * The transform tests compare world placements worked out by hand or given as input.
 */
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Records every callback it receives into a shared journal.
class Recorder : public Component {
public:
    // Keeps a reference to the journal, and the scene's teardown still writes to it, so tests
    // declare the journal before the scene: locals are destroyed in reverse order.
    Recorder(std::vector<std::string>& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    int updates = 0;
    int physicsSteps = 0;

protected:
    void OnCreate() override { journal_.push_back("create " + tag_); }
    void OnActivate() override { journal_.push_back("activate " + tag_); }
    void OnDeactivate() override { journal_.push_back("deactivate " + tag_); }
    void OnStart() override { journal_.push_back("start " + tag_); }
    // Updates and physics steps are counted and not journalled, so journal.back() still names the
    // last lifecycle event after a frame has run.
    void OnUpdate() override { ++updates; }
    void OnPhysicsStep() override { ++physicsSteps; }
    void OnSpawn() override { journal_.push_back("spawn " + tag_); }
    void OnDespawn() override { journal_.push_back("despawn " + tag_); }
    void OnDestroy() override { journal_.push_back("destroy " + tag_); }

private:
    std::vector<std::string>& journal_;
    std::string tag_;
};

TEST(SceneLifecycle, StartUpRunsAllCreationsThenAllActivationsThenAllStarts) {
    std::vector<std::string> journal;
    Scene scene;
    GameObject& a = scene.CreateObject("a");
    a.AddComponent<Recorder>(journal, "a");
    // b hangs under a, so the expected order also shows that a parent comes before its child
    // within each phase.
    GameObject& b = scene.CreateObject("b", &a.GetTransform());
    b.AddComponent<Recorder>(journal, "b");
    EXPECT_TRUE(journal.empty()) << "nothing runs before start-up";
    scene.Start();
    // The phases run across the whole scene: going object by object would give "create a",
    // "activate a", "start a" before anything of b.
    EXPECT_EQ(journal, (std::vector<std::string>{"create a", "create b", "activate a", "activate b",
                                                  "start a", "start b"}));
}

TEST(SceneLifecycle, InactiveObjectIsCreatedOnFirstActivationAndDeactivationPropagates) {
    std::vector<std::string> journal;
    Scene scene;
    GameObject& parent = scene.CreateObject("p");
    GameObject& child = scene.CreateObject("c", &parent.GetTransform());
    child.AddComponent<Recorder>(journal, "c");
    // Switched off before start-up, so the child has not even been created when the scene starts,
    // though its own flag was not touched.
    parent.SetActive(false);
    scene.Start();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"create c", "activate c"}));
    // Activation alone brought two entries; the start notice comes with the next frame.
    scene.Frame(0.016f);
    EXPECT_EQ(journal.back(), "start c");
    parent.SetActive(false);
    EXPECT_EQ(journal.back(), "deactivate c");
}

TEST(SceneLifecycle, FrameUpdatesOnlyStartedActiveComponentsAndStepsPhysicsAtFixedRate) {
    std::vector<std::string> journal;
    Scene scene;
    auto& r = scene.CreateObject("o").AddComponent<Recorder>(journal, "o");
    scene.Start();
    // One second at 50 frames a second is 50 frames of 0.02 s, so updates and physics steps come
    // out equal.
    scene.Advance(1.0f, 50.0f);
    EXPECT_EQ(r.updates, 50);
    EXPECT_EQ(r.physicsSteps, 50);
    // Sixty frames bring 50 more steps, so some frames pass without a step.
    scene.Advance(1.0f, 60.0f);
    EXPECT_EQ(r.physicsSteps, 100) << "one step per 0.02 s of game time, whatever the frame rate";
    // At half speed, one second of frames is 0.5 s of game time, or 25 steps: 100 + 25 = 125.
    scene.Time().timeScale = 0.5f;
    scene.Advance(1.0f, 50.0f);
    EXPECT_EQ(r.physicsSteps, 125);
}

TEST(SceneLifecycle, DestructionIsDeferredToTheEndOfTheFrameAndRefsReadEmpty) {
    std::vector<std::string> journal;
    Scene scene;
    GameObject& o = scene.CreateObject("o");
    auto& r = o.AddComponent<Recorder>(journal, "o");
    scene.CreateObject("child", &o.GetTransform()).AddComponent<Recorder>(journal, "child");
    scene.Start();
    Ref<GameObject> ref(o);
    Ref<Recorder> cref(r);
    // Marks the object and, through it, its child; both stay usable until the frame below has
    // ended.
    scene.Destroy(o);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    scene.Frame(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    // Reaching through an empty reference throws and does not touch the component that is gone.
    EXPECT_THROW(cref->updates++, EmptyRefError);
    EXPECT_EQ(scene.Find("child"), nullptr);
    // The last four entries are a deactivation and a destruction for each of the two objects. Only
    // the outer two are checked, so the order of the two between them is left open.
    EXPECT_EQ(journal[journal.size() - 4], "deactivate o");
    EXPECT_EQ(journal.back(), "destroy child");
}

// Fails on every update, to show what one broken component does to the rest of the frame.
class Thrower : public Component {
protected:
    void OnUpdate() override { throw std::runtime_error("bad data in level.toml"); }
};

// A template's build holds back the creation of what it builds, not what it does to objects
// that were there before: those are settled as soon as the build ends.
TEST(SceneLifecycle, WhatABuildDoesToOtherObjectsTakesEffectWhenItEnds) {
    std::vector<std::string> journal;
    Scene scene;
    GameObject& off = scene.CreateObject("off");
    auto& offRecorder = off.AddComponent<Recorder>(journal, "off");
    GameObject& on = scene.CreateObject("on");
    on.AddComponent<Recorder>(journal, "on");
    // Off before start-up, so its component is first created and activated by the build further
    // down.
    on.SetActive(false);
    GameObject& disabled = scene.CreateObject("disabled");
    Recorder& disabledRecorder = disabled.AddComponent<Recorder>(journal, "disabled");
    GameObject& grown = scene.CreateObject("grown");
    scene.Start();
    const Template side{"side", [&](GameObject& root) {
                            root.AddComponent<Recorder>(journal, "side");
                        }};
    // The build captures locals by reference and changes four objects that existed before it, so
    // these must outlive the call to Instantiate.
    const Template built{"built", [&](GameObject& root) {
                             root.AddComponent<Recorder>(journal, "built");
                             off.SetActive(false);
                             on.SetActive(true);
                             disabledRecorder.SetEnabled(false);
                             grown.AddComponent<Recorder>(journal, "grown");
                             scene.Instantiate(side);  // a root of its own, not under this one
                         }};
    // Drops the start-up entries, so each line found below was written by the Instantiate call.
    journal.clear();
    scene.Instantiate(built);
    // Looks for presence and not position: the order among these effects is not part of the
    // promise.
    for (const char* line : {"create built", "activate built", "deactivate off", "activate on",
                             "deactivate disabled", "create grown", "activate grown",
                             "create side", "activate side"})
        EXPECT_TRUE(std::find(journal.begin(), journal.end(), line) != journal.end())
            << "missing: " << line;
    // The first frame of this scene, so a count of zero means the switch-off took hold before any
    // update ran.
    scene.Frame(0.016f);
    EXPECT_EQ(offRecorder.updates, 0) << "an object switched off still updated";
    EXPECT_FALSE(disabledRecorder.IsActiveAndEnabled());
    EXPECT_TRUE(grown.GetComponent<Recorder>()->IsActiveAndEnabled());
}

TEST(SceneLifecycle, AnExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    log::Capture capture;
    std::vector<std::string> journal;
    Scene scene;
    // Added before the good object, so that the exception comes first and the good one's update
    // shows the frame went on.
    scene.CreateObject("bad").AddComponent<Thrower>();
    auto& r = scene.CreateObject("good").AddComponent<Recorder>(journal, "good");
    scene.Start();
    scene.Frame(0.016f);
    EXPECT_EQ(r.updates, 1);
    // Stops the test if no error was logged, since the lines below read the first entry.
    ASSERT_EQ(capture.CountLevel(log::Level::Error), 1);
    EXPECT_NE(capture.Lines()[0].text.find("bad data in level.toml"), std::string::npos);
    EXPECT_NE(capture.Lines()[0].text.find("Thrower"), std::string::npos);
}

class Plain : public Component {};
// Overrides OnDestroy publicly, where Recorder does so under protected. It journals nothing else,
// so it leaves a single entry at teardown.
class DestroyNote : public Component {
public:
    explicit DestroyNote(std::vector<std::string>& journal) : journal_(journal) {}
    void OnDestroy() override { journal_.push_back("destroy note"); }

private:
    std::vector<std::string>& journal_;
};

// The scene's teardown deactivates what is active, an object switched off and on again
// included, and offers destruction only to objects with a component that acts on it: one
// behind a plain component, one added after the start, and a public override all count.
TEST(SceneLifecycle, TeardownDeactivatesEveryComponentAndDestroysThoseThatCare) {
    std::vector<std::string> journal;
    {
        // The inner block ends the scene while the journal lives on, so what the teardown wrote
        // can be read.
        Scene scene;
        GameObject& o = scene.CreateObject("o");
        o.AddComponent<Plain>();
        o.AddComponent<Recorder>(journal, "o");
        scene.CreateObject("plain").AddComponent<Plain>();
        // Has just a plain component at start-up; what makes its destruction matter arrives after
        // that.
        GameObject& late = scene.CreateObject("late");
        late.AddComponent<Plain>();
        scene.Start();
        o.SetActive(false);  // as a pooled object goes back and comes out again
        o.SetActive(true);
        late.AddComponent<DestroyNote>(journal);
    }
    ASSERT_GE(journal.size(), 3u);
    // The object with just a plain component leaves no entry, so the last three are the two from
    // "o" and the note from "late".
    EXPECT_EQ(journal[journal.size() - 3], "deactivate o");
    EXPECT_EQ(journal[journal.size() - 2], "destroy o");
    EXPECT_EQ(journal.back(), "destroy note");
}

// Components of plain classes, to look up by class.
class Tagged : public Component {
public:
    explicit Tagged(int tag) : tag(tag) {}
    int tag;
};
// Derives from Tagged, so a lookup for Tagged can be met by this class when no exact match exists.
class TaggedMore : public Tagged {
public:
    using Tagged::Tagged;
};
class Other : public Component {};
class Absent : public Component {};

TEST(GameObject, ALookupByClassFindsTheFirstOfThatClassWhereverItStands) {
    Scene scene;
    GameObject& o = scene.CreateObject("o");
    // The exact class first, then the first derived one; the first few components are looked up
    // apart from the others, so the classes asked for lie on both sides of them.
    o.AddComponent<TaggedMore>(1);
    o.AddComponent<Other>();
    o.AddComponent<TaggedMore>(2);
    o.AddComponent<Tagged>(3);
    o.AddComponent<Other>();
    o.AddComponent<Tagged>(4);
    EXPECT_EQ(o.GetComponent<TaggedMore>()->tag, 1);
    // Components 0 and 2 are Tagged by inheritance, but component 3 is the first of exactly that
    // class, so its tag 3 is expected and not 1.
    EXPECT_EQ(o.GetComponent<Tagged>()->tag, 3) << "an exact match wins over an earlier derived one";
    EXPECT_EQ(o.GetComponent<Other>(), o.Components()[1].get());
    EXPECT_EQ(o.GetComponent<Absent>(), nullptr);

    GameObject& few = scene.CreateObject("few");
    few.AddComponent<TaggedMore>(5);
    EXPECT_EQ(few.GetComponent<Tagged>()->tag, 5) << "a derived one when no exact one";
    // This miss comes before the component is added on purpose: a remembered "not there" would
    // make the lookup after it fail.
    EXPECT_EQ(few.GetComponent<Other>(), nullptr);
    few.AddComponent<Other>();
    EXPECT_EQ(few.GetComponent<Other>(), few.Components()[1].get()) << "one added after a lookup";
}

TEST(ObjectPool, ReusesInstancesAndSendsSpawnNotices) {
    std::vector<std::string> journal;
    Scene scene;
    scene.Start();
    int builds = 0;
    Template tmpl{"thing", [&](GameObject& root) {
                      ++builds;
                      root.AddComponent<Recorder>(journal, "thing");
                  }};
    GameObject& first = scene.Pool().Spawn(tmpl, Vec3(1, 2, 3), QuatIdentity());
    EXPECT_EQ(first.GetTransform().Position(), Vec3(1, 2, 3));
    // No start notice yet, as no frame has run: a spawn creates, activates and then tells the
    // component at once.
    EXPECT_EQ(journal, (std::vector<std::string>{"create thing", "activate thing", "spawn thing"}));
    scene.Pool().Despawn(first);
    EXPECT_FALSE(first.ActiveSelf());
    ASSERT_GE(journal.size(), 2u);
    // The notice goes out before the deactivation, so a component hears of it while still active.
    EXPECT_EQ(journal[journal.size() - 2], "despawn thing");
    EXPECT_EQ(journal.back(), "deactivate thing");
    GameObject& second = scene.Pool().Spawn(tmpl, Vec3(4, 5, 6), QuatIdentity());
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(second.GetTransform().Position(), Vec3(4, 5, 6));
    EXPECT_EQ(journal.back(), "spawn thing");
    // A second despawn of the same object is ignored rather than pooling it twice.
    scene.Pool().Despawn(second);
    scene.Pool().Despawn(second);
    // Two entries for one object would let two later spawns hand out the same instance.
    EXPECT_EQ(scene.Pool().InactiveCount(tmpl), 1u);
}

// Warming counts what the pool made already, spawned or not, so a warm-up at every level load
// tops the pool up instead of growing it each time, and the warmed spawns build nothing.
TEST(ObjectPool, WarmUpToTopsThePoolUpToATotal) {
    Scene scene;
    scene.Start();
    int builds = 0;
    Template tmpl{"thing", [&](GameObject&) { ++builds; }};
    GameObject& out = scene.Pool().Spawn(tmpl);
    // One instance is already out, so reaching a total of 4 builds three more, and those three
    // wait in the pool.
    scene.Pool().WarmUpTo(tmpl, 4);
    EXPECT_EQ(builds, 4);
    EXPECT_EQ(scene.Pool().InactiveCount(tmpl), 3u);
    scene.Pool().WarmUpTo(tmpl, 4);
    // A target below the total builds nothing and discards nothing: the three spawns below still
    // find their instances.
    scene.Pool().WarmUpTo(tmpl, 2);
    EXPECT_EQ(builds, 4);
    for (int i = 0; i < 3; ++i) scene.Pool().Spawn(tmpl);
    EXPECT_EQ(builds, 4);
    EXPECT_EQ(scene.Pool().InactiveCount(tmpl), 0u);
    scene.Pool().Despawn(out);
    EXPECT_EQ(scene.Pool().InactiveCount(tmpl), 1u);
}

// A parent that instances come and go under keeps only the ones spawned there, and taking it
// down leaves what waits in the pool alone.
TEST(ObjectPool, AnInstancePutBackLeavesItsParent) {
    Scene scene;
    scene.Start();
    Template tmpl{"thing", [](GameObject&) {}};
    auto* carrier = &scene.CreateObject("carrier");
    // Repeated because a child left behind would show up in the next round as a count of 2.
    for (int round = 0; round < 3; ++round) {
        GameObject& o = scene.Pool().Spawn(tmpl, Vec3(0.0f), QuatIdentity(), &carrier->GetTransform());
        EXPECT_EQ(carrier->GetTransform().ChildCount(), 1);
        scene.Pool().Despawn(o);
        EXPECT_EQ(carrier->GetTransform().ChildCount(), 0);
        EXPECT_EQ(o.GetTransform().Parent(), nullptr);
    }
    // This instance stays under the carrier and is destroyed with it; the next one is put back
    // first and must survive.
    scene.Pool().Spawn(tmpl, Vec3(0.0f), QuatIdentity(), &carrier->GetTransform());
    GameObject& waiting = scene.Pool().Spawn(tmpl, Vec3(0.0f), QuatIdentity(), &carrier->GetTransform());
    scene.Pool().Despawn(waiting);
    const Ref<GameObject> watch(&waiting);
    scene.Destroy(*carrier);
    // Destruction waits for the end of a frame, so without this one the carrier would still be
    // there.
    scene.Frame(0.02f);
    ASSERT_NE(watch.Get(), nullptr) << "the pooled one survives";
    // One and not two: the instance destroyed along with the carrier did not slip into the pool.
    EXPECT_EQ(scene.Pool().InactiveCount(tmpl), 1u);
    EXPECT_EQ(&scene.Pool().Spawn(tmpl), watch.Get());
}

TEST(ObjectPool, TemplateFieldsAreSetBeforeCreation) {
    struct Configured : Component {
        int value = 0;
        // Three outcomes stay apart: -1 if creation never ran, 0 if it ran before the build set
        // the field, 7 if it ran after.
        int seenAtCreation = -1;
        void OnCreate() override { seenAtCreation = value; }
    };
    Scene scene;
    scene.Start();
    Template tmpl{"c", [](GameObject& root) { root.AddComponent<Configured>().value = 7; }};
    GameObject& o = scene.Instantiate(tmpl);
    EXPECT_EQ(o.GetComponent<Configured>()->seenAtCreation, 7);
}

TEST(Transform, WorldAndLocalPlacementFollowTheParent) {
    Scene scene;
    GameObject& parent = scene.CreateObject("p");
    GameObject& child = scene.CreateObject("c", &parent.GetTransform());
    parent.GetTransform().SetPosition(Vec3(10, 0, 0));
    parent.GetTransform().SetRotation(AngleAxis(90.0f, vec3::Up));
    child.GetTransform().SetLocalPosition(Vec3(0, 0, 1));
    // A positive turn about y carries +z towards +x.
    const Vec3 p = child.GetTransform().Position();
    // The local offset (0, 0, 1) turns into (1, 0, 0) and is added to the parent's (10, 0, 0).
    EXPECT_NEAR(p.x, 11.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    // The true keeps the world placement; keeping the local offset (0, 0, 1) instead would put x
    // at 0.
    child.GetTransform().SetParent(nullptr, true);
    EXPECT_NEAR(child.GetTransform().Position().x, 11.0f, 1e-5f);
    EXPECT_EQ(parent.GetTransform().ChildCount(), 0);
}

// What was read of a grandchild (its world position, its change stamp) must not outlive a
// change anywhere above it.
TEST(Transform, AGrandchildNoticesEveryChangeAboveIt) {
    Scene scene;
    GameObject& root = scene.CreateObject("root");
    GameObject& mid = scene.CreateObject("mid", &root.GetTransform());
    GameObject& leaf = scene.CreateObject("leaf", &mid.GetTransform());
    Transform& t = leaf.GetTransform();
    t.SetLocalPosition(Vec3(0, 0, 1));
    // The changes build on each other, so their order matters. The leaf goes from (0, 0, 1) to (5,
    // 0, 1), then (5, 0, 2) once scaled, (7, 0, 0) once turned, and (1, 0, 0) when mid leaves its
    // parent but keeps its local placement.
    const std::function<void()> changes[] = {
        [&] { root.GetTransform().SetPosition(Vec3(5, 0, 0)); },
        [&] { root.GetTransform().SetLocalScale(Vec3(2)); },
        [&] { mid.GetTransform().SetLocalRotation(AngleAxis(90.0f, vec3::Up)); },
        [&] { mid.GetTransform().SetParent(nullptr, false); },
    };
    for (const auto& change : changes) {
        // Reading the position before the change gives the transform a chance to keep a result
        // that the change must then make stale.
        const Vec3 before = t.Position();
        const std::uint64_t stamp = t.ChangeStamp();
        EXPECT_EQ(t.ChangeStamp(), stamp) << "nothing changed";
        change();
        EXPECT_GT(t.ChangeStamp(), stamp);
        EXPECT_NE(t.Position(), before);
        // The matrix applied to the origin must agree with Position(), so neither of the two may
        // lag behind the other.
        EXPECT_LT(glm::distance(t.Position(), Vec3(t.LocalToWorld() * glm::vec4(0, 0, 0, 1))), 1e-5f);
    }
}

// Placing a child in world space, under parents plain, turned or scaled, or below a turned
// grandparent: it ends up where it was put.
TEST(Transform, AWorldPlacementHoldsUnderEveryKindOfParent) {
    struct Above {
        const char* what;
        Quat grandRotation;
        Quat parentRotation;
        Vec3 parentScale;
    };
    // The scales are the same along all three axes, so a world rotation can be reached exactly by
    // a local one.
    const Above cases[] = {
        {"plain", QuatIdentity(), QuatIdentity(), Vec3(1.0f)},
        {"turned", QuatIdentity(), AngleAxis(30.0f, vec3::Up), Vec3(1.0f)},
        {"scaled", QuatIdentity(), QuatIdentity(), Vec3(2.0f)},
        {"turned and scaled", QuatIdentity(), AngleAxis(-60.0f, vec3::Right), Vec3(0.5f)},
        {"below a turned grandparent", AngleAxis(45.0f, vec3::Forward), QuatIdentity(), Vec3(1.0f)},
    };
    const Vec3 at(1.5f, -2.0f, 4.0f);
    const Quat facing = AngleAxis(70.0f, vec3::Up);
    for (const Above& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        GameObject& grand = scene.CreateObject("grand");
        GameObject& parent = scene.CreateObject("parent", &grand.GetTransform());
        GameObject& child = scene.CreateObject("child", &parent.GetTransform());
        // Both ancestors sit away from the origin, so their offsets have to be undone as well as
        // their turns and scale.
        grand.GetTransform().SetPosition(Vec3(3.0f, 0.0f, -1.0f));
        grand.GetTransform().SetLocalRotation(c.grandRotation);
        parent.GetTransform().SetLocalPosition(Vec3(-1.0f, 2.0f, 0.5f));
        parent.GetTransform().SetLocalRotation(c.parentRotation);
        parent.GetTransform().SetLocalScale(c.parentScale);
        Transform& t = child.GetTransform();
        t.SetPositionAndRotation(at, facing);
        EXPECT_LT(glm::distance(t.Position(), at), 1e-5f);
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared: 1 means equal turns.
        EXPECT_NEAR(std::fabs(glm::dot(t.Rotation(), facing)), 1.0f, 1e-6f);
        // The mirrored target cannot be met by what the combined call left behind, and setting the
        // rotation afterwards must not shift the position.
        t.SetPosition(-at);
        t.SetRotation(QuatIdentity());
        EXPECT_LT(glm::distance(t.Position(), -at), 1e-5f);
        EXPECT_NEAR(std::fabs(glm::dot(t.Rotation(), QuatIdentity())), 1.0f, 1e-6f);
    }
}

TEST(Transform, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 100}, {45, 0, 0}};
    for (const Vec3& e : cases) {
        const Vec3 back = ToEuler(FromEuler(e));
        // Compares rotations and not angles, since different triples can mean the same turn: 270
        // about y may well come back as -90.
        const Quat a = FromEuler(e), b = FromEuler(back);
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f) << ToString(e) << " -> " << ToString(back);
    }
}

}  // namespace
}  // namespace engine
