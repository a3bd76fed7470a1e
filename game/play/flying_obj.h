#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

// One pooled coin of the coin effect: its picture and the glow that trails it in flight.
class FlyingObj : public engine::Component {
public:
    engine::Ref<engine::Image> coinSR;
    // The child object "Trail", found when the coin is created; on only during the flight.
    engine::Ref<engine::GameObject> _trail;
    // The picture's spin, which may outlast the flight: a reused coin stops the old one first.
    engine::Tween spin;

    // Shows the trail afresh for a new flight.
    void StartTrail();

protected:
    void OnCreate() override;
    void OnSpawn() override {}
    void OnDespawn() override;
};

}  // namespace game
