#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"
#include "game/flow/game_state.h"

#include <string>
#include <vector>

namespace engine {
class CanvasGroup;
class RectTransform;
class TextLabel;
}  // namespace engine

namespace game {

class LevelData;

// Shows the loaded level's asset name, verbatim.
class DebugLevelName : public engine::Component {
public:
    engine::Ref<engine::TextLabel> _text;

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnLoadLevelData(LevelData* level);

    engine::Subscriptions subscriptions_;
};

// A level-number label; it keeps whatever text it was given.
class LevelNumberUI : public engine::Component {
public:
    std::string prefix = "Level ";
    engine::Ref<engine::TextLabel> _text;

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnLoadLevelData(LevelData*) {}

    engine::Subscriptions subscriptions_;
};

// One element of the progression strip: a number that grows when selected.
class ProgressionUIElement : public engine::Component {
public:
    float selectedScale = 1.2f;
    float scaleDuration = 0.2f;
    engine::Ref<engine::TextLabel> text;
    engine::Ref<engine::RectTransform> rect;
    engine::Vec2 _defaultSize{0.0f};
    engine::Tween sizeTween;

    void SetSelected(bool v);
    void SetNumberText(int n);

protected:
    void OnCreate() override;
};

// A strip of consecutive level numbers with a marker arrow on the current level.
class InGameProgressionUI : public engine::Component {
public:
    engine::Ref<engine::RectTransform> arrowParent;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    std::vector<engine::Ref<ProgressionUIElement>> _elements;

    // Lays the strip out for a 0-based level index.
    void UpdateView(int index);

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnGameStateChanged(GameState) {}

    engine::Subscriptions subscriptions_;
};

}  // namespace game
