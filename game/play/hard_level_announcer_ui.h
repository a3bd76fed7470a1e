#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"

#include <string>

namespace engine {
class Button;
class CanvasGroup;
class TextLabel;
}  // namespace engine

namespace game {

class LevelData;

// A pop-up announcing a hard level with a made-up share of players who solve it. It starts
// hidden; OnLevelSpawned fills and shows it (nothing in the game calls it yet), and its close
// button hides it once it is fully shown. Both animations are built once and replayed.
class HardLevelAnnouncerUI : public engine::Component {
public:
    float randomPercentTextMin = 0.3f;
    float randomPercentTextMax = 0.86f;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::TextLabel> announcementText;
    engine::Ref<engine::CanvasGroup> background;
    float scaleDuration = 0.5f;

    // "Only 42.0% of players can solve this level!": the share has one decimal and a point.
    static std::string AnnouncementFor(float share);

    void OnLevelSpawned(LevelData* levelData);
    void Show();
    void Hide();
    void ResetValues();
    void OnClickedCloseButton();
    bool IsVisible() const { return Visible; }

protected:
    void OnActivate() override;
    void OnDeactivate() override { closeClick_.Reset(); }
    void OnStart() override { ResetValues(); }

private:
    void Play(engine::Sequence& sequence, bool open);
    void SetOpen(bool open);

    bool Visible = false;
    engine::Sequence _openSequence;
    engine::Sequence _closeSequence;
    engine::Subscription closeClick_;
};

}  // namespace game
