/*
 * Checks that a running scene with fingers, widgets, a camera rig, a slider and sound allocates no
 * heap memory per frame. The global allocation functions are replaced by ones that count while
 * `gCounting` is set. Session handles each finger update by calling into the widgets, the camera,
 * the slider and the audio source, so their per-frame paths are measured too. The test plays a
 * warm-up first, then counts over ten more passes of the same gesture and expects zero.
 */
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"
#include "engine/render/camera_rig.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

// Counts heap allocations while a test asks for it. Test-binary-wide replacement of the global
// allocation functions; everything else forwards to malloc/free.
namespace {
// Plain globals shared by the replaced operators and the test, which sets the flag just around the
// frames it measures.
bool gCounting = false;
long gAllocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    // Forms of new that go through this function are counted here, so they need no counter of
    // their own.
    if (gCounting) ++gAllocations;
    // malloc(0) may return null, which would look like a failure, while operator new has to return
    // a usable pointer for size 0. Hence the 1.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Forwards to the single-object form, so an array counts as one allocation.
    return operator new(size);
}
// Kept out of line so the compiler does not pair the inlined free with a new expression.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
// The compiler may pick the sized forms when it knows the size. They have to be replaced along
// with the others so that memory from malloc goes back through free.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace engine {
namespace {

// A bot-like session: a finger drags across a board and a button row every frame, the handler
// asks the widgets and casts the camera ray, the rig frames its markers, a slider and a sound
// follow the finger.
class Session : public Component {
public:
    Camera* camera = nullptr;
    Slider* slider = nullptr;
    AudioSource* audio = nullptr;
    const AudioClip* note = nullptr;
    // Counts finger updates over a widget. It proves at the end that the gesture really reached
    // the buttons.
    int overWidget = 0;
    float rayDepth = 0.0f;

    // Uses the four pointers unchecked, so they must be set before the scene starts. The sums keep
    // the results of the calls in use, and the sound starts once per press.
    void OnFingerUpdate(const Finger& f) {
        overWidget += f.IsOverWidget() ? 1 : 0;
        rayDepth += f.GetRay(*camera).origin.y;
        slider->SetValue(f.ScreenPosition().x / 1080.0f);
        if (f.WentDown()) audio->PlayOneShot(*note);
    }

protected:
    void OnActivate() override {
        InputSystem::Require(GetScene())
            .FingerUpdate.Subscribe(
                Callback<void(const Finger&)>::Bind<&Session::OnFingerUpdate>(this));
    }
    // Builds an equal callback from the same method and object, which is how the subscription made
    // on activation is found again.
    void OnDeactivate() override {
        InputSystem::Require(GetScene())
            .FingerUpdate.Unsubscribe(
                Callback<void(const Finger&)>::Bind<&Session::OnFingerUpdate>(this));
    }
};

TEST(SteadyState, InputCamerasWidgetsAndAudioAllocateNothingPerFrame) {
    Scene scene;
    scene.AddSystem<UiSystem>(scene);
    InputSystem& input = scene.AddSystem<InputSystem>(scene);
    ScriptedInput& script = input.SetSource<ScriptedInput>();
    scene.AddSystem<AudioSystem>().BackendAs<NullAudioBackend>()->recording = false;

    GameObject& cam = scene.CreateObject("camera");
    Camera& camera = cam.AddComponent<Camera>();
    CameraRig& rig = cam.AddComponent<CameraRig>();
    // The order matches the index arithmetic below: the first two are the left corners at x = -3,
    // and even indices are the bottom ones at z = -2. Index 3 gives (3, 0, 8), the top right.
    Ref<GameObject>* corners[] = {&rig.bottomLeft, &rig.topLeft, &rig.bottomRight, &rig.topRight};
    for (int i = 0; i < 4; ++i) {
        GameObject& m = scene.CreateObject("marker" + std::to_string(i));
        m.GetTransform().SetPosition({i < 2 ? -3.0f : 3.0f, 0, i % 2 == 0 ? -2.0f : 8.0f});
        *corners[i] = m;
    }

    GameObject& canvas = scene.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<CanvasGroup>();
    for (int i = 0; i < 20; ++i) {
        GameObject& w = scene.CreateObject("button" + std::to_string(i), &canvas.GetTransform());
        w.AddComponent<RectTransform>().SetSizeDelta({40, 40});
        // Twenty buttons in a row, 50 px apart from x = 25 to 975, all at y = 100.
        w.GetTransform().SetPosition({50.0f * i + 25, 100, 0});
        w.AddComponent<Image>();
        w.AddComponent<Button>();
    }
    Slider& slider = scene.CreateObject("slider", &canvas.GetTransform()).AddComponent<Slider>();
    AudioSource& audio = scene.CreateObject("audio").AddComponent<AudioSource>();
    const AudioClip note{"note", 0.2f};
    Session& session = scene.CreateObject("session").AddComponent<Session>();
    session.camera = &camera;
    session.slider = &slider;
    session.audio = &audio;
    session.note = &note;
    scene.Start();

    // Repeats a 30-frame gesture: press at step 0, move in steps 1 to 28, release at step 29. The
    // finger advances 35 px a step up to x = 990 and alternates between y = 100, the button row,
    // and y = 600, so it keeps entering and leaving the row.
    auto play = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            const int step = i % 30;
            if (step == 0)
                script.Press(0, {10, 100});
            else if (step == 29)
                script.Release(0);
            else
                script.Move(0, {10.0f + 35.0f * step, 100.0f + (step % 2) * 500.0f});
            if (step == 10) script.TapKey(Key::Space);
            scene.Frame(1.0f / 60.0f);
        }
    };
    // Two full passes of the gesture that is measured later; a different one could leave some
    // container short and make it grow during the count.
    play(60);  // storage reaches its working size
    gAllocations = 0;
    gCounting = true;
    play(300);
    // Switched off before the checks, because the test framework may allocate while it reports.
    gCounting = false;
    EXPECT_EQ(gAllocations, 0);
    EXPECT_GT(session.overWidget, 0) << "the drag must have crossed the buttons";
}

}  // namespace
}  // namespace engine
