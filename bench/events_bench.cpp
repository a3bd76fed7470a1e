// Raising a callback list against the plain loop over std::function it replaces.

#include "engine/core/callback_list.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

// The event is static, so the benchmarks here that use it share one list across all their runs.
// Each must take off what it subscribed, or a later run would call into listeners that no longer
// exist.
struct Owner {
    static inline engine::Event<Owner, int> Changed;
    static void Raise(int v) { Changed.Raise(v); }
};

struct Listener {
    long long sum = 0;
    void On(int v) { sum += v; }
};

void BM_EventRaise(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Listener> listeners(n);
    // Each callback holds the address of a vector element, so the vector gets its full size first
    // and must not grow while they are subscribed.
    for (auto& l : listeners)
        Owner::Changed.Subscribe(engine::Callback<void(int)>::Bind<&Listener::On>(&l));
    int v = 0;
    for (auto _ : state) {
        Owner::Raise(++v);
        // Makes the compiler treat the sums as read here, so it cannot merge or drop the additions
        // of separate rounds.
        benchmark::ClobberMemory();
    }
    for (auto& l : listeners) {
        benchmark::DoNotOptimize(l.sum);
        // No handle is kept from subscribing: a callback bound again to the same method and object
        // names the entry to remove.
        Owner::Changed.Unsubscribe(engine::Callback<void(int)>::Bind<&Listener::On>(&l));
    }
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(16);

void BM_StdFunctionLoop(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Listener> listeners(n);
    std::vector<std::function<void(int)>> functions;
    for (auto& l : listeners) functions.emplace_back([&l](int x) { l.On(x); });
    int v = 0;
    for (auto _ : state) {
        ++v;
        for (const auto& f : functions) f(v);
        benchmark::ClobberMemory();
    }
    for (auto& l : listeners) benchmark::DoNotOptimize(l.sum);
}
BENCHMARK(BM_StdFunctionLoop)->Arg(1)->Arg(16);

// A listener that subscribes and unsubscribes another one during every raise: the list is
// copied once per change made while raising.
struct Churner {
    Listener* other;
    // Leaves the list as it found it, at the cost of two changes per raise.
    void On(int) {
        const auto cb = engine::Callback<void(int)>::Bind<&Listener::On>(other);
        Owner::Changed.Subscribe(cb);
        Owner::Changed.Unsubscribe(cb);
    }
};

void BM_SubscribeUnsubscribeDuringRaise(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Listener> listeners(n);
    for (auto& l : listeners)
        Owner::Changed.Subscribe(engine::Callback<void(int)>::Bind<&Listener::On>(&l));
    Listener extra;
    Churner churner{&extra};
    const auto churn = engine::Callback<void(int)>::Bind<&Churner::On>(&churner);
    // Comes on top of the n plain listeners: with Arg(16) the list holds 17 callbacks.
    Owner::Changed.Subscribe(churn);
    int v = 0;
    for (auto _ : state) {
        Owner::Raise(++v);
        benchmark::ClobberMemory();
    }
    // `extra` needs no removal here, since each call of the churner has already taken it off.
    Owner::Changed.Unsubscribe(churn);
    for (auto& l : listeners)
        Owner::Changed.Unsubscribe(engine::Callback<void(int)>::Bind<&Listener::On>(&l));
}
BENCHMARK(BM_SubscribeUnsubscribeDuringRaise)->Arg(1)->Arg(16);

// Subscribing and unsubscribing outside a raise changes the list in place.
void BM_SubscribeUnsubscribe(benchmark::State& state) {
    Listener l;
    // Bound once outside the loop, so only the two list changes are timed.
    const auto cb = engine::Callback<void(int)>::Bind<&Listener::On>(&l);
    for (auto _ : state) {
        Owner::Changed.Subscribe(cb);
        Owner::Changed.Unsubscribe(cb);
    }
}
BENCHMARK(BM_SubscribeUnsubscribe);

}  // namespace

BENCHMARK_MAIN();
