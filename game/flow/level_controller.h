#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"

namespace engine {
class ParticleEffect;
}

namespace game {

class LevelData;

// Runs one level from its loading to its end: hands the level to the board, item and recipe
// managers in order, gives the belts a start burst, and at the end celebrates, decides, announces
// and clears.
class LevelController : public engine::Component {
public:
    static inline engine::Event<LevelController, LevelData*, LevelController*> LevelSpawned;
    static inline engine::Event<LevelController, LevelData*, LevelController*> LevelCleared;
    static inline engine::Event<LevelController, LevelData*, LevelController*> LevelFailed;
    // Any part invokes it to end the running level.
    static inline engine::Hook<> EndLevel;
    static inline engine::Hook<LevelData*> SetUpSceneZoom;
    static inline engine::QueryHook<bool> IsLevelRunning;
    // Any part invokes it to end the start burst at once, leaving the belts at the level's speed
    // (a link that starts during the burst: the belts must stand still while it is drawn).
    static inline engine::Hook<> EndStartBurst;

    // Played when a level ends with a complete recipe.
    engine::Ref<engine::ParticleEffect> confetti;
    engine::Sequence startSpeedTween;
    bool levelRunning = false;

    LevelData* CurrentLevel() const { return _levelData; }
    void ClearLevel();

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnLoadLevelData(LevelData* levelData);
    void OnEndLevel();
    bool OnIsLevelRunning() { return levelRunning; }
    void SpeedUpStart();
    void OnEndStartBurst() { startSpeedTween.Kill(); }
    engine::Routine EndRoutine();

    LevelData* _levelData = nullptr;
    engine::RoutineHandle endRoutine_;
    // Counts level loads, so the end routine can tell that a listener of its result loaded one.
    unsigned loads_ = 0;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
