/*
 * Checks the callback lists behind events and hooks, and the Subscription handles that take
 * entries out again. Callbacks run in the order they were added, and a change made while a raise
 * is under way counts from the next raise. Most tests give listeners a shared log and compare it
 * after each raise, so both the order and the set of callbacks show. Owner::Changed is static and
 * outlives every test, so a test that uses it has to leave it empty.
 */
#include "engine/core/callback_list.h"
#include "engine/core/subscription.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace engine {
namespace {

void Nothing() {}

struct Owner {
    // An entry left behind by one test would be called in the next with a pointer to a listener
    // that is gone.
    static inline Event<Owner, int> Changed;
    static void Raise(int v) { Changed.Raise(v); }
};

struct Listener {
    std::vector<int>* log;
    int id;
    // The number tells who heard what: 201 is listener 2 receiving the value 1.
    void On(int v) { log->push_back(id * 100 + v); }
    void Other(int v) { log->push_back(-v); }
};

TEST(CallbackList, RaisesInOrderAndRemovesTheLastEqualEntry) {
    std::vector<int> log;
    Listener a{&log, 1}, b{&log, 2};
    auto ca = Callback<void(int)>::Bind<&Listener::On>(&a);
    auto cb = Callback<void(int)>::Bind<&Listener::On>(&b);
    Owner::Raise(5);  // no subscriber: nothing happens
    Owner::Changed.Subscribe(ca);
    Owner::Changed.Subscribe(cb);
    Owner::Changed.Subscribe(ca);
    Owner::Raise(1);
    // The same callback added twice is two entries, and both run in their places.
    EXPECT_EQ(log, (std::vector<int>{101, 201, 101}));
    log.clear();
    Owner::Changed.Unsubscribe(ca);
    Owner::Raise(2);
    // The later of the two equal entries went; removing the earlier one would give 202 before 102.
    EXPECT_EQ(log, (std::vector<int>{102, 202})) << "one unsubscribe removes one of the two";
    // Same target, other operation: not equal, removing it changes nothing.
    Owner::Changed.Unsubscribe(Callback<void(int)>::Bind<&Listener::Other>(&a));
    EXPECT_EQ(Owner::Changed.Count(), 2u);
    Owner::Changed.Unsubscribe(ca);
    Owner::Changed.Unsubscribe(cb);
    EXPECT_TRUE(Owner::Changed.Empty());
}

TEST(CallbackList, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    std::vector<int> log;
    Listener victim{&log, 2};
    auto cv = Callback<void(int)>::Bind<&Listener::On>(&victim);
    // Takes one entry out and adds another from inside a raise. It is subscribed ahead of its
    // victim, so the removal comes before the raise has reached that entry.
    struct Remover {
        Callback<void(int)> target;
        Listener* late;
        void On(int) {
            Owner::Changed.Unsubscribe(target);
            Owner::Changed.Subscribe(Callback<void(int)>::Bind<&Listener::On>(late));
        }
    };
    Listener late{&log, 3};
    Remover remover{cv, &late};
    auto cr = Callback<void(int)>::Bind<&Remover::On>(&remover);
    Owner::Changed.Subscribe(cr);
    Owner::Changed.Subscribe(cv);
    Owner::Raise(1);
    EXPECT_EQ(log, (std::vector<int>{201})) << "the removed one still runs, the added one not yet";
    // The remover has to go before the second raise, or it would subscribe the late listener once
    // more.
    Owner::Changed.Unsubscribe(cr);
    log.clear();
    Owner::Raise(2);
    EXPECT_EQ(log, (std::vector<int>{302}));
    Owner::Changed.Unsubscribe(Callback<void(int)>::Bind<&Listener::On>(&late));
    EXPECT_TRUE(Owner::Changed.Empty());
}

// Removed entries leave holes until they are half the list; before and after the holes close,
// raises reach the rest in order, counts and removals see only live entries, and a removal made
// during a raise still takes effect from the next one.
TEST(CallbackList, RemovalsKeepTheRestInOrder) {
    std::vector<int> log;
    std::vector<Listener> listeners;
    // The vector is filled before any callback is bound: the callbacks keep the addresses of its
    // elements, which growing it later could move.
    for (int id = 0; id < 10; ++id) listeners.push_back(Listener{&log, id});
    auto of = [&](int id) { return Callback<void(int)>::Bind<&Listener::On>(&listeners[id]); };
    Hook<int> hook;
    for (int id = 0; id < 10; ++id) hook.Add(of(id));
    struct Step {
        std::vector<int> remove;
        std::vector<int> raised;  // ids, in order
    };
    // Of ten entries, three are gone after the first step, still three after the second, six after
    // the third and seven after the last. The steps build on one another over the same hook.
    const Step steps[] = {
        {{0, 4, 7}, {1, 2, 3, 5, 6, 8, 9}},  // holes stay
        {{0}, {1, 2, 3, 5, 6, 8, 9}},        // removing a removed one changes nothing
        {{1, 9, 3}, {2, 5, 6, 8}},           // past half: the holes close
        {{8}, {2, 5, 6}},
    };
    for (const Step& step : steps) {
        for (int id : step.remove) hook.Remove(of(id));
        log.clear();
        hook.Invoke(0);
        std::vector<int> expected;
        for (int id : step.raised) expected.push_back(id * 100);
        EXPECT_EQ(log, expected);
        EXPECT_EQ(hook.Count(), step.raised.size());
        EXPECT_FALSE(hook.Contains(of(step.remove.front())));
    }
    // Listener 0 comes back at the end, not in its old place at the front. With id 0 it logs the
    // bare value, so it shows as 1 and then as 2.
    hook.Add(of(0));
    struct Remover {
        Hook<int>* hook;
        Callback<void(int)> target;
        void On(int) { hook->Remove(target); }
    } remover{&hook, of(6)};
    hook.Add(Callback<void(int)>::Bind<&Remover::On>(&remover));
    log.clear();
    hook.Invoke(1);
    EXPECT_EQ(log, (std::vector<int>{201, 501, 601, 1})) << "the entry removed mid-raise still runs";
    log.clear();
    hook.Invoke(2);
    EXPECT_EQ(log, (std::vector<int>{202, 502, 2}));
    for (int id : {2, 5, 0}) hook.Remove(of(id));
    hook.Remove(Callback<void(int)>::Bind<&Remover::On>(&remover));
    EXPECT_TRUE(hook.Empty());
    log.clear();
    hook.Invoke(3);
    EXPECT_TRUE(log.empty());
}

// Room made for more entries leaves them and their order alone; asked for during a raise (when
// the list it walks must not move) it is not made, and the raise goes on over the same entries.
TEST(CallbackList, ReserveKeepsTheEntriesAndWaitsOutARaise) {
    std::vector<int> log;
    Listener a{&log, 1}, b{&log, 2};
    struct Grower {
        void On(int) { Owner::Changed.Reserve(4096); }
    } grower;
    const auto cg = Callback<void(int)>::Bind<&Grower::On>(&grower);
    const auto ca = Callback<void(int)>::Bind<&Listener::On>(&a);
    const auto cb = Callback<void(int)>::Bind<&Listener::On>(&b);
    Owner::Changed.Subscribe(ca);
    Owner::Changed.Reserve(64);
    Owner::Changed.Subscribe(cg);
    Owner::Changed.Subscribe(cb);
    // Each raise passes the grower between a and b, so b is reached after the request for more
    // room. The second raise shows that the order holds after the first has ended.
    Owner::Raise(1);
    Owner::Raise(2);
    EXPECT_EQ(log, (std::vector<int>{101, 201, 102, 202}));
    for (const auto& c : {ca, cg, cb}) Owner::Changed.Unsubscribe(c);
    EXPECT_TRUE(Owner::Changed.Empty());
}

// An answer is an optional: empty when there is no callback to ask, otherwise the value of the
// callback added last. Taking that one out lets the one before it answer again.
TEST(CallbackList, QueryHookAnswersWithTheLastCallback) {
    QueryHook<bool> hook;
    EXPECT_FALSE(hook.Ask().has_value()) << "unset";
    // The lambdas have names because the callbacks are made from their addresses; they must live
    // as long as the hook may call them.
    auto no = [] { return false; };
    auto yes = [] { return true; };
    hook.Add(Callback<bool()>::Of(&no));
    hook.Add(Callback<bool()>::Of(&yes));
    EXPECT_EQ(hook.Ask(), std::optional<bool>(true));
    // A callback made anew from the same address equals the one added, so it need not have been
    // kept for the removal.
    hook.Remove(Callback<bool()>::Of(&yes));
    EXPECT_EQ(hook.Ask(), std::optional<bool>(false));
}

TEST(CallbackList, AThrowingCallbackLeavesTheListUsable) {
    Hook<> hook;
    int calls = 0;
    auto boom = [&] {
        ++calls;
        // Adding before the throw leaves a change pending when the raise is cut short.
        hook.Add(Callback<void()>::Free<&Nothing>());
        throw std::runtime_error("x");
    };
    hook.Add(Callback<void()>::Of(&boom));
    EXPECT_THROW(hook.Invoke(), std::runtime_error);
    // The entry added mid-raise is kept although the raise ended in an exception.
    EXPECT_EQ(hook.Count(), 2u);
    // The second raise reaches the callback again, so the first did not leave the hook stuck in
    // its raising state.
    EXPECT_THROW(hook.Invoke(), std::runtime_error);
    EXPECT_EQ(calls, 2);
}

// --- Subscription handles ------------------------------------------------------------------

using IntCallback = Callback<void(int)>;

class SubscriptionTest : public ::testing::Test {
protected:
    // Runs after the test body's own variables are gone, so the handles declared there have let go
    // by now.
    void TearDown() override { EXPECT_TRUE(Owner::Changed.Empty()) << "a handle left its entry"; }
    Subscription Connect(Listener& l) {
        return Owner::Changed.Connect(IntCallback::Bind<&Listener::On>(&l));
    }
    std::vector<int> log;
    Listener a{&log, 1}, b{&log, 2}, c{&log, 3};
};

TEST_F(SubscriptionTest, DroppingOrResettingTheHandleUnsubscribesInPlaceOfOrder) {
    Subscription sa = Connect(a);
    {
        Subscription sb = Connect(b);
        Subscription sc = Connect(c);
        EXPECT_TRUE(sb.Connected());
        Owner::Raise(1);
        EXPECT_EQ(log, (std::vector<int>{101, 201, 301}));
        sb.Reset();
        EXPECT_FALSE(sb.Connected());
        sb.Reset();  // harmless twice
        log.clear();
        Owner::Raise(2);
        EXPECT_EQ(log, (std::vector<int>{102, 302})) << "the others keep their order";
    }
    log.clear();
    // Leaving the scope dropped sc, which was still connected, while sa outside it stays.
    Owner::Raise(3);
    EXPECT_EQ(log, std::vector<int>{103}) << "dropped at the end of the scope";
}

TEST_F(SubscriptionTest, AMovedHandleOwnsTheEntryAndTheEmptyOneOwnsNothing) {
    Subscription first = Connect(a);
    Subscription moved(std::move(first));
    EXPECT_FALSE(first.Connected());
    EXPECT_TRUE(moved.Connected());
    first.Reset();
    EXPECT_EQ(Owner::Changed.Count(), 1u) << "the moved-from handle took nothing out";

    // Move-assigning over a connected handle drops the entry it held.
    Subscription other = Connect(b);
    // Had the old entry stayed, listener 2 would log 204 as well.
    other = std::move(moved);
    Owner::Raise(4);
    EXPECT_EQ(log, std::vector<int>{104});
    other = Subscription();
    EXPECT_TRUE(Owner::Changed.Empty());

    // Handles that move as a vector grows still find their way back.
    std::vector<Subscription> many;
    // Forty handles make the vector reallocate several times; each move must pass the entry on
    // without dropping it.
    for (int i = 0; i < 40; ++i) many.push_back(Connect(i % 2 == 0 ? a : c));
    EXPECT_EQ(Owner::Changed.Count(), 40u);
    // Erasing moves the later thirty handles down over the first ten, whose entries are dropped by
    // the assignment, and destroys the emptied ones at the end.
    many.erase(many.begin(), many.begin() + 10);
    EXPECT_EQ(Owner::Changed.Count(), 30u);
    many.clear();
}

TEST_F(SubscriptionTest, ResettingDuringARaiseTakesEffectFromTheNextRaise) {
    Subscription sb;
    struct Dropper {
        Subscription* victim;
        void On(int) { victim->Reset(); }
    } dropper{&sb};
    Subscription sd = Owner::Changed.Connect(IntCallback::Bind<&Dropper::On>(&dropper));
    // Connected after the dropper, so b stands behind it in the list and its handle is reset
    // before the raise gets there.
    sb = Connect(b);
    Owner::Raise(1);
    EXPECT_EQ(log, std::vector<int>{201}) << "this raise still reaches b";
    log.clear();
    Owner::Raise(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(SubscriptionTest, AHandleOutlivingItsListIsEmpty) {
    Subscription s;
    {
        auto list = std::make_unique<Hook<int>>();
        s = list->Connect(IntCallback::Bind<&Listener::On>(&a));
        Subscription t = list->Connect(IntCallback::Bind<&Listener::On>(&b));
        list->Invoke(7);
        EXPECT_EQ(log, (std::vector<int>{107, 207}));
        // The list goes first, with s and t still connected; both have to learn of it, or their
        // later reset would reach into freed memory.
        list.reset();
        EXPECT_FALSE(t.Connected());
    }
    EXPECT_FALSE(s.Connected());
    s.Reset();
}

TEST_F(SubscriptionTest, AGroupDropsEveryEntryAndKeepsTheRestOfTheList) {
    Owner::Changed.Subscribe(IntCallback::Bind<&Listener::On>(&c));
    Subscriptions group;
    group += Connect(a);
    group += Connect(b);
    // The same listener joins twice, so the group holds two separate entries for it.
    group += Connect(a);
    EXPECT_EQ(group.Count(), 3u);
    group.Reset();
    EXPECT_EQ(group.Count(), 0u);
    Owner::Raise(5);
    EXPECT_EQ(log, std::vector<int>{305});
    // This entry was added without a handle, so it has to be removed by hand before TearDown
    // looks.
    Owner::Changed.Unsubscribe(IntCallback::Bind<&Listener::On>(&c));
}

}  // namespace
}  // namespace engine
