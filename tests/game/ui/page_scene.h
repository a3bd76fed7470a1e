#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/render/screen.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/flow/process_state.h"

#include <gtest/gtest.h>

#include <string>

namespace game::testing {

// A scene of widgets only (1080 × 1920), with tweens, a root canvas and a scripted finger, for
// pages built part by part.
class PageScene : public ::testing::Test {
public:
    enum Parts : unsigned { kCanvas = 1, kRect = 2, kGroup = 4, kAll = 7 };

protected:
    PageScene() {
        scene.AddSystem<engine::Screen>(1080, 1920);
        input = &scene.AddSystem<engine::InputSystem>(scene).SetSource<engine::ScriptedInput>();
        ui = &scene.AddSystem<engine::UiSystem>(scene);
        tweens = &scene.AddSystem<engine::TweenSystem>(scene);
        root = &scene.CreateObject("Root");
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::Canvas>();
    }
    ~PageScene() override { ProcessStateReset::ResetAll(); }

    // A page object stretched over `parent` with the parts asked for, and the page component.
    template <typename T, typename... Args>
    T& MakePage(const std::string& name, unsigned parts = kAll,
                engine::GameObject* parent = nullptr, Args&&... args) {
        engine::GameObject& o =
            scene.CreateObject(name, &(parent != nullptr ? parent : root)->GetTransform());
        if (parts & kRect) {
            auto& rect = o.AddComponent<engine::RectTransform>();
            rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
            rect.SetSizeDelta({0.0f, 0.0f});
        }
        if (parts & kCanvas) o.AddComponent<engine::Canvas>();
        if (parts & kGroup) o.AddComponent<engine::CanvasGroup>();
        return o.AddComponent<T>(std::forward<Args>(args)...);
    }
    // A 400 × 200 button in the middle of the page.
    engine::Button& AddButton(engine::GameObject& page, const std::string& name) {
        engine::GameObject& o = scene.CreateObject(name, &page.GetTransform());
        o.AddComponent<engine::RectTransform>().SetSizeDelta({400.0f, 200.0f});
        o.AddComponent<engine::Image>();
        return o.AddComponent<engine::Button>();
    }
    static engine::Vec2 Centre(const engine::Button& button) {
        return button.GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(1.0f / 60.0f);
    }
    // Game time since `from`, advanced to exactly `until` seconds after it (to the frame).
    void AdvanceTo(double from, double until) {
        while (scene.Time().time - from < until - 1e-6) scene.Frame(1.0f / 60.0f);
    }

    engine::Scene scene;
    engine::ScriptedInput* input = nullptr;
    engine::UiSystem* ui = nullptr;
    engine::TweenSystem* tweens = nullptr;
    engine::GameObject* root = nullptr;
};

}  // namespace game::testing
