/*
 * Gives widget tests a scene with a root canvas, builders for canvases, widgets and images placed
 * in pixels, and fingers played from a script. A test builds its widgets, starts the scene itself,
 * queues events on `script` and runs frames to have them take effect.
 */
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {

// A scene with a root canvas, a UiSystem and scripted fingers.
class WidgetScene : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration: `scene` has to exist before the
    // systems are added to it, and `input` before it can be given its source.
    WidgetScene()
        : ui(scene.AddSystem<UiSystem>(scene)),
          input(scene.AddSystem<InputSystem>(scene)),
          script(input.SetSource<ScriptedInput>()) {
        canvas = &MakeCanvas("canvas", 0);
    }

    GameObject& MakeCanvas(const std::string& name, int sortOrder) {
        GameObject& o = scene.CreateObject(name);
        o.AddComponent<Canvas>().sortOrder = sortOrder;
        o.AddComponent<RectTransform>();
        return o;
    }
    // A widget with its bottom-left corner at `min` (pixels) under `parent`.
    GameObject& MakeWidget(const std::string& name, GameObject& parent, Vec2 min, Vec2 size) {
        GameObject& o = scene.CreateObject(name, &parent.GetTransform());
        RectTransform& rt = o.AddComponent<RectTransform>();
        rt.SetSizeDelta(size);
        // With the pivot at the bottom left, the position set next is that corner. It is set on
        // the world position, so `min` means screen pixels under a nested parent too.
        rt.SetPivot({0, 0});
        o.GetTransform().SetPosition({min.x, min.y, 0});
        return o;
    }
    GameObject& MakeImage(const std::string& name, GameObject& parent, Vec2 min, Vec2 size) {
        GameObject& o = MakeWidget(name, parent, min, size);
        o.AddComponent<Image>();
        return o;
    }
    // One frame is 1/60 s, so a finger moving 60 px a frame travels at 3600 px/s.
    void Frame() { scene.Advance(1.0f / 60.0f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Gives "-" where nothing is hit, so tests can compare names without a null check.
    std::string NameAt(Vec2 p) const {
        GameObject* hit = ui.WidgetAt(p);
        return hit != nullptr ? hit->Name() : std::string("-");
    }

    Scene scene;
    UiSystem& ui;
    InputSystem& input;
    ScriptedInput& script;
    GameObject* canvas = nullptr;
};

}  // namespace engine
