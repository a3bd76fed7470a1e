// Showing and hiding pages: the cost of one animated show-and-hide cycle and the heap
// allocations it makes once the tween pool is warm (goal 0), for each kind of page and for
// UIManager switching between game-state pages.
//
// Every allocation of the process goes through the counting operator new of
// allocation_counter.h; the counter is read around the measured cycles only.

#include "engine/core/callback_list.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/flow/game_manager.h"
#include "game/flow/process_state.h"
#include "game/ui/ui_game_state_page.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_page_fade.h"
#include "game/ui/ui_page_popup.h"
#include "game/ui/ui_page_slide.h"

#include "allocation_counter.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

// A 1080 × 1920 interface with a UIManager on its root, and pages stretched over it, each with
// a button on it.
struct Bed {
    Bed() {
        scene.AddSystem<Screen>(1080, 1920);
        scene.AddSystem<InputSystem>(scene).SetSource<ScriptedInput>();
        scene.AddSystem<UiSystem>(scene);
        scene.AddSystem<TweenSystem>(scene);
        root = &scene.CreateObject("Root");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        root->AddComponent<game::UIManager>();
    }
    ~Bed() { game::ProcessStateReset::ResetAll(); }

    template <typename T, typename... Args>
    T& Page(const char* name, Args&&... args) {
        GameObject& o = scene.CreateObject(name, &root->GetTransform());
        auto& rect = o.AddComponent<RectTransform>();
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        o.AddComponent<Canvas>();
        o.AddComponent<CanvasGroup>();
        GameObject& button = scene.CreateObject("Button", &o.GetTransform());
        button.AddComponent<RectTransform>().SetSizeDelta({400, 200});
        button.AddComponent<Image>();
        button.AddComponent<Button>();
        return o.AddComponent<T>(std::forward<Args>(args)...);
    }
    void Frames(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) scene.Frame(kFrame);
    }

    log::Capture quiet;  // the page checks' warnings for the states a bench leaves out
    Scene scene;
    GameObject* root = nullptr;
};

// Runs `cycle` once to warm the pools, then measures it.
template <typename F>
void Measure(benchmark::State& state, Bed& bed, F&& cycle) {
    cycle();
    const std::uint64_t before = bench::gAllocations;
    for (auto _ : state) cycle();
    state.counters["allocs_per_cycle"] =
        benchmark::Counter(static_cast<double>(bench::gAllocations - before) /
                           static_cast<double>(state.iterations()));
    state.counters["live_tweens"] = static_cast<double>(TweenSystem::Of(bed.scene).LiveCount());
}

// A fading page shown (touchable at 0.75 s) and hidden (off at 0.25 s), frame by frame.
void FadeShowAndHide(benchmark::State& state) {
    Bed bed;
    game::UIPageFade& page = bed.Page<game::UIPageFade>("Fade");
    bed.scene.Start();
    page.Initialize();
    page.Hide(true);
    Measure(state, bed, [&] {
        page.Show(false);
        bed.Frames(0.8f);
        page.Hide(false);
        bed.Frames(0.3f);
    });
}
BENCHMARK(FadeShowAndHide)->Unit(benchmark::kMicrosecond);

// A sliding page in from the right and out to the left.
void SlideShowAndHide(benchmark::State& state) {
    Bed bed;
    game::UIPageSlide& page = bed.Page<game::UIPageSlide>("Slide");
    bed.scene.Start();
    page.Initialize();
    page.SlideDirection = game::Direction::Left;
    Measure(state, bed, [&] {
        page.Show(false);
        bed.Frames(0.55f);
        page.Hide(false);
        bed.Frames(0.3f);
    });
}
BENCHMARK(SlideShowAndHide)->Unit(benchmark::kMicrosecond);

// A pop-up replaying its two kept sequences.
void PopupShowAndHide(benchmark::State& state) {
    Bed bed;
    game::UIPagePopup& page = bed.Page<game::UIPagePopup>("Popup");
    page.popupBody = &page.Object();
    bed.scene.Start();
    Measure(state, bed, [&] {
        page.Show(false);
        bed.Frames(0.3f);
        page.Hide(false);
        bed.Frames(0.3f);
    });
}
BENCHMARK(PopupShowAndHide)->Unit(benchmark::kMicrosecond);

// UIManager switching InGame → EndWin → InGame, each switch a fade-out and a fade-in.
void GameStateSwitch(benchmark::State& state) {
    Bed bed;
    bed.Page<game::UIGameStatePage>("Home", game::GameState::Home);
    bed.Page<game::UIGameStatePage>("InGame", game::GameState::InGame);
    bed.Page<game::UIGameStatePage>("EndWin", game::GameState::EndWin);
    bed.Page<game::UIGameStatePage>("EndLose", game::GameState::EndLose);
    bed.scene.Start();
    auto to = [](game::GameState s) {
        EventTestAccess::Raise(game::GameManager::GameStateChanged, s);
    };
    to(game::GameState::InGame);
    Measure(state, bed, [&] {
        to(game::GameState::EndWin);
        bed.Frames(0.8f);
        to(game::GameState::InGame);
        bed.Frames(0.8f);
    });
}
BENCHMARK(GameStateSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
