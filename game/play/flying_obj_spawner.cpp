/*
 * Spawns a coin from the pool and builds one sequence for it: a burst away from the start while it
 * grows, then a curved flight to the widget. The spin runs as a separate tween stored on the coin,
 * beside the sequence. When the sequence completes, Landed shakes the widget, raises the arrival
 * event and returns the coin to the pool.
 */
#include "game/play/flying_obj_spawner.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/image.h"
#include "game/play/flying_obj.h"
#include "game/play/flying_obj_spawn_tween_settings.h"
#include "game/play/ui_flying_obj_image.h"

#include <cmath>

namespace game {

using engine::Vec3;

namespace {
// Lengths up to this count as zero, so no vector is divided by one.
constexpr float kTiny = 1e-5f;
// The screen's depth axis: what the world's up is for a camera looking straight down.
const Vec3 kTowardsViewer{0.0f, 0.0f, 1.0f};

// Returns the tween it was given, so it can be wrapped around an argument of Append or Join.
engine::Tween& Eased(engine::Tween& tween, engine::Ease ease) {
    if (ease != engine::Ease::Unset) tween.SetEase(ease);
    return tween;
}
}  // namespace

// From (0,0,0) to (100,0,0) with up (0,0,1), u is (1,0,0) and side is (0,-1,0), so the middle is
// (50,-10,0). The control points next to it are (49,-10,0) and (51,-10,0): they lie on one line
// through the middle, which lets the two segments meet without a corner. If start equals target,
// or the flight runs along `up`, side is zero and there is no sideways bend.
engine::BezierPath FlyingObjSpawner::FlightPath(const Vec3& start, const Vec3& target,
                                                const Vec3& up) {
    const Vec3 d = target - start;
    const float length = glm::length(d);
    const Vec3 u = length > kTiny ? d / length : Vec3(0.0f);
    Vec3 side = glm::cross(u, up);
    const float sideLength = glm::length(side);
    side = sideLength > kTiny ? side / sideLength : Vec3(0.0f);
    const Vec3 middle = start + d * 0.5f + side * (0.1f * length);
    engine::BezierPath path;
    path.AddSegment(start, middle - u, middle);
    path.AddSegment(middle + u, target, target);
    return path;
}

// Depth is dropped in both cases, so coins stay in the plane z = 0.
Vec3 FlyingObjSpawner::ToScreen(const Vec3& world) const {
    const engine::Camera* cam = camera.Get();
    if (cam == nullptr) return Vec3(world.x, world.y, 0.0f);
    const Vec3 p = cam->WorldToScreenPoint(world);
    return Vec3(p.x, p.y, 0.0f);
}

void FlyingObjSpawner::SpawnFlyingObjects(const Vec3& start,
                                          const FlyingObjSpawnTweenSettings& settings) {
    UIFlyingObjImage* widget = flyingObjUI.Get();
    if (widget == nullptr) {
        engine::log::Error("Cannot tween to null FlyingObj UI.");
        return;
    }
    if (flyingObjTemplate == nullptr) return;
    const Vec3 target = widget->GetTransform().Position();
    const Vec3 from = ToScreen(start);
    engine::GameObject& coin = GetScene().Pool().Spawn(*flyingObjTemplate, from,
                                                       engine::Quat(1, 0, 0, 0), &GetTransform());
    engine::Transform& t = coin.GetTransform();
    t.SetPosition(from);
    // Starts at scale zero, so the coin does not show during the delay before the burst.
    t.SetLocalScale(Vec3(0.0f));

    Vec3 direction = engine::Random::OnUnitSphere();
    // Folds the lower half of the sphere onto the upper, so a burst never heads down in the world.
    direction.y = std::fabs(direction.y);
    const float distance =
        engine::Random::Range(settings.minExplosionRange, settings.maxExplosionRange);
    const float delay = engine::Random::Range(settings.minSequenceDelay, settings.maxSequenceDelay);
    // The offset is added in world units and only then projected, so the burst's size in pixels
    // depends on the camera.
    const Vec3 burst = ToScreen(start + direction * distance);

    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    FlyingObj* flying = coin.GetComponent<FlyingObj>();
    // Done even when the new settings have no spin; otherwise a reused coin would keep the old
    // one.
    if (flying != nullptr) flying->spin.Kill();
    if (flying != nullptr && flying->coinSR) {
        // The vector's direction is the axis and its length the angle: axis (0,1,0) with 2 turns
        // gives (0,720,0), hence 720 degrees about (0,1,0). An axis that is not of unit length
        // scales the angle too.
        const Vec3 turn = settings.flyingObjRotationAxis * settings.rotationTurnCount * 360.0f;
        const float degrees = glm::length(turn);
        if (degrees > kTiny) {
            flying->spin = tweens.RotateAroundLocal(flying->coinSR->GetTransform(), turn / degrees,
                                                    degrees, settings.rotationDuration);
            Eased(flying->spin, settings.rotationEase);
        }
    }

    engine::Tween burstMove = tweens.Move(t, burst, settings.explosionDuration);
    engine::Tween grow = tweens.ScaleUniform(t, 1.0f, settings.apparitionTime);
    engine::Tween flight =
        tweens.Path(t, FlightPath(from, target, kTowardsViewer), settings.movementDuration);
    engine::Ref<FlyingObj> flyingRef(flying);
    engine::Ref<FlyingObjSpawner> self(this);
    engine::Ref<engine::GameObject> coinRef(&coin);
    engine::Sequence sequence = tweens.Sequence();
    sequence.Append(Eased(burstMove, settings.explosionMovementEase));
    sequence.Join(Eased(grow, settings.apparitionEase));
    sequence.AppendCallback([flyingRef] {
        if (flyingRef) flyingRef->StartTrail();
    });
    sequence.Append(Eased(flight, settings.movementEase));
    sequence.SetDelay(delay);
    // The sequence runs on after this function returns, so both the spawner and the coin are
    // checked before landing.
    sequence.OnComplete([self, coinRef] {
        if (self && coinRef) self->Landed(*coinRef);
    });
    sequence.SetTarget(engine::Ref<engine::Tracked>(&coin));
}

void FlyingObjSpawner::Landed(engine::GameObject& coin) {
    if (UIFlyingObjImage* widget = flyingObjUI.Get()) widget->Shake();
    // Raised before the despawn, so listeners get the coin while it is still in use. The pointer
    // is null if the coin has no FlyingObj.
    FlyingObjArrivedToUI.Raise(coin.GetComponent<FlyingObj>());
    GetScene().Pool().Despawn(coin);
}

}  // namespace game
