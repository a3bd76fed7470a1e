#include "engine/core/callback_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

void Nothing() {}

struct Owner {
    static inline Event<Owner, int> Changed;
    static void Raise(int v) { Changed.Raise(v); }
};

struct Listener {
    std::vector<int>* log;
    int id;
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
    EXPECT_EQ(log, (std::vector<int>{101, 201, 101}));
    log.clear();
    Owner::Changed.Unsubscribe(ca);
    Owner::Raise(2);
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
    Owner::Changed.Unsubscribe(cr);
    log.clear();
    Owner::Raise(2);
    EXPECT_EQ(log, (std::vector<int>{302}));
    Owner::Changed.Unsubscribe(Callback<void(int)>::Bind<&Listener::On>(&late));
    EXPECT_TRUE(Owner::Changed.Empty());
}

TEST(CallbackList, QueryHookAnswersWithTheLastCallback) {
    QueryHook<bool> hook;
    EXPECT_FALSE(hook.Ask().has_value()) << "unset";
    auto no = [] { return false; };
    auto yes = [] { return true; };
    hook.Add(Callback<bool()>::Of(&no));
    hook.Add(Callback<bool()>::Of(&yes));
    EXPECT_EQ(hook.Ask(), std::optional<bool>(true));
    hook.Remove(Callback<bool()>::Of(&yes));
    EXPECT_EQ(hook.Ask(), std::optional<bool>(false));
}

TEST(CallbackList, AThrowingCallbackLeavesTheListUsable) {
    Hook<> hook;
    int calls = 0;
    auto boom = [&] {
        ++calls;
        hook.Add(Callback<void()>::Free<&Nothing>());
        throw std::runtime_error("x");
    };
    hook.Add(Callback<void()>::Of(&boom));
    EXPECT_THROW(hook.Invoke(), std::runtime_error);
    EXPECT_EQ(hook.Count(), 2u);
    EXPECT_THROW(hook.Invoke(), std::runtime_error);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace engine
