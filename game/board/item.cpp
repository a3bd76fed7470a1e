/*
 * Moves one ingredient through its life: rising from a spawner, riding a carrier, being selected,
 * then flying to a tank, popping or being thrown away. Initialize must come first after the pool
 * hands the object out, because it finds the renderer and body that the rest relies on. Clicked is
 * the main path: it puts a hidden replacement on the carrier, builds the opening of moveSequence,
 * then lets PopItem or ThrowToTank append the ending. Each stage shares moveSequence, scaleTween,
 * attach and followAttach, so a new motion kills the old one before it starts. ResetItem undoes
 * all of this on both sides of the pool.
 */
#include "game/board/item.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_effect.h"
#include "engine/render/renderer.h"
#include "engine/tween/bezier_path.h"
#include "engine/tween/tween_system.h"
#include "game/board/attachment.h"
#include "game/board/item_setting.h"
#include "game/board/plate_manager.h"
#include "game/board/random_spawn.h"
#include "game/board/spawning_manager.h"

namespace game {

using engine::Callback;
using engine::Vec3;

namespace {
// The resting local scale. Growth out of a spawner ends here, and reset and selection both start
// from it.
constexpr float kBoardScale = 3.0f;

// Applies the curve only when it is set and has content; otherwise the tween keeps the ease it
// already has. Returns the same tween, not a copy.
engine::Tween& Eased(engine::Tween& tween, const std::optional<engine::AnimationCurve>& curve) {
    if (curve && !curve->Empty()) tween.SetEase(*curve);
    return tween;
}

void SetLayer(engine::GameObject& o, int layer) { o.SetLayer(layer); }

// Avoids dividing by a length near zero, which would put NaN or huge values into the flight path.
Vec3 UnitOrZero(const Vec3& v) {
    const float len = glm::length(v);
    return len > 0.00001f ? v / len : Vec3(0.0f);
}

// Waits, then makes the ingredient touchable again.
engine::Routine ReenableAfter(engine::Ref<engine::Collider> collider, float seconds) {
    // The collider may be gone after the wait, so the reference is read only then.
    co_await engine::WaitSeconds{seconds};
    if (engine::Collider* c = collider.Get()) c->SetEnabled(true);
}
}  // namespace

// Listens for every thrown carrier; ThrowItem picks out its own. OnDeactivate must remove the same
// binding, or a pooled ingredient would keep reacting.
void Item::OnActivate() {
    Attachment::Throwed.Add(Callback<void(Attachment*)>::Bind<&Item::ThrowItem>(this));
}

void Item::OnDeactivate() {
    Attachment::Throwed.Remove(Callback<void(Attachment*)>::Bind<&Item::ThrowItem>(this));
}

// Copies only x and z, which leaves the height to the tweens that run meanwhile. Clicked turns
// this on through ReplaceItem, and the last prematch callback turns it off.
void Item::OnUpdate() {
    if (!followAttach) return;
    Attachment* carrier = attach.Get();
    if (carrier == nullptr) return;
    const Vec3 c = carrier->GetTransform().Position();
    Vec3 p = GetTransform().Position();
    p.x = c.x;
    p.z = c.z;
    GetTransform().SetPosition(p);
}

// The renderer and body are looked up before ResetItem because it changes both. The lookup for the
// renderer also covers children.
void Item::Initialize(ItemType _itemType, const ItemSetting* _itemSetting) {
    rend = Object().GetComponentInChildren<engine::Renderer>(true);
    rb = Object().GetComponent<engine::RigidBody>();
    itemSetting = _itemSetting;
    itemType = _itemType;
    ResetItem();
}

void Item::KillMotion() {
    scaleTween.Kill();
    moveSequence.Kill();
}

// Runs from Initialize and from DespawnSelf, so one trip out of the pool and back raises life_ by
// two. References that remember an older count can then tell that the ingredient has been
// recycled.
void Item::ResetItem() {
    ++life_;
    inTank = false;
    KillMotion();
    // A wait left over from a selection would otherwise switch the link collider on in the
    // ingredient's next life.
    StopRoutine(reenableLink_);
    reenableLink_ = {};
    if (engine::Renderer* r = rend.Get()) r->SetEnabled(true);
    SetLayer(Object(), engine::layers::Item);
    GetTransform().SetLocalScale(Vec3(kBoardScale));
    if (engine::RigidBody* body = rb.Get()) body->SetKinematic(true);
    attach.Reset();
    // A pooled ingredient must never follow a stale carrier.
    followAttach = false;
    // Clicked hides the plate object, so it has to be shown again before reuse.
    if (PlateManager* p = plate.Get()) p->Object().SetActive(true);
    ShowPlateFx(false);
    if (engine::Collider* c = linkCollider.Get()) c->SetEnabled(true);
    if (engine::Collider* c = tankCollider.Get()) c->SetEnabled(false);
}

// Resets first, so the object enters the pool with no running tweens, no carrier and no pending
// routine.
void Item::DespawnSelf() {
    ResetItem();
    GetScene().Pool().Despawn(Object());
}

void Item::ShowPlateFx(bool show) {
    if (PlateManager* p = plate.Get()) p->SetCircle(show);
}

void Item::SetPlateSuperLink(bool isSuperLink) {
    if (PlateManager* p = plate.Get()) p->SetSuperLink(isSuperLink);
}

void Item::ResetSelectionTween() { scaleTween.Restart(true); }

// A null effect is skipped, and one without a particle component spawns untinted. The colour falls
// back to white without a setting.
void Item::SpawnEffect(const engine::Template* effect, const Vec3& position) {
    if (effect == nullptr) return;
    engine::GameObject& fx = GetScene().Pool().Spawn(*effect, position, engine::QuatIdentity());
    if (auto* particles = fx.GetComponentInChildren<engine::ParticleEffect>(true))
        particles->startColor = itemSetting != nullptr ? itemSetting->ColorOf(itemType) : engine::Rgba::White();
}

// Starts both directions from the same scale and rotation, so a selection broken off halfway
// leaves no trace. Selected, the ingredient rises to local height 0.3 and pulses; deselected, it
// sinks back to 0.
void Item::SetSelectedAnimation(bool selected) {
    KillMotion();
    ShowPlateFx(selected);
    // Off at the moment of selection and back on 0.3 seconds later through the routine;
    // deselecting turns it on at once.
    if (engine::Collider* c = linkCollider.Get()) c->SetEnabled(!selected);
    engine::Transform& t = GetTransform();
    t.SetLocalScale(Vec3(kBoardScale));
    t.SetLocalRotation(engine::QuatIdentity());
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    Vec3 target = t.LocalPosition();
    if (selected) {
        // Restarts the wait. Selecting at 0 s and again at 0.2 s enables the collider at 0.5 s,
        // not at 0.3 s.
        StopRoutine(reenableLink_);
        reenableLink_ = StartRoutine(ReenableAfter(linkCollider, 0.3f));
        if (itemSetting != nullptr) {
            Vec3 at = t.Position();
            at.y = 0.3f;
            SpawnEffect(itemSetting->SelectFX(), at);
        }
        target.y = 0.3f;
        moveSequence = tweens.Sequence();
        moveSequence.Append(tweens.LocalMove(t, target, 0.25f).SetEase(engine::Ease::InOutSine));
        // Swings between 3.0 and 3.35 without end, so it runs until something kills scaleTween.
        scaleTween = tweens.Scale(t, Vec3(3.35f), 0.2f)
                         .SetEase(engine::Ease::InOutSine)
                         .SetLoops(-1, engine::LoopType::Yoyo);
    } else {
        target.y = 0.0f;
        moveSequence = tweens.Sequence();
        moveSequence.Append(tweens.LocalMove(t, target, 0.3f));
    }
}

void Item::ShowItem(bool show) {
    if (engine::Renderer* r = rend.Get()) r->SetEnabled(show);
    SetLayer(Object(), show ? engine::layers::Item : engine::layers::IgnoreRaycast);
    if (show) {
        // Ends an earlier pulse or punch so that two tweens do not write the scale at once.
        scaleTween.Kill();
        scaleTween = engine::TweenSystem::Of(GetScene()).PunchScale(GetTransform(), Vec3(1.2f), 0.2f, 4, 1.0f);
    }
}

// With a carrier, becomes its child and glides to its origin in 0.3 seconds, replacing any motion.
// With null, moves under the spawning manager, or to no parent if there is none, and leaves
// moveSequence alone.
void Item::SetAttach(Attachment* newAttach) {
    attach = newAttach;
    if (newAttach == nullptr) {
        SpawningManager* spawning = SpawningManager::Instance();
        GetTransform().SetParent(spawning != nullptr ? &spawning->GetTransform() : nullptr, true);
        return;
    }
    GetTransform().SetParent(&newAttach->GetTransform(), true);
    moveSequence.Kill();
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    moveSequence = tweens.Sequence();
    moveSequence.Append(tweens.LocalMove(GetTransform(), Vec3(0.0f), 0.3f));
}

// Ignores other carriers. An ingredient with followAttach set has already been linked and is
// leaving by itself, so it must not be thrown as well.
void Item::ThrowItem(Attachment* throwedAttach) {
    if (attach.Get() != throwedAttach || followAttach) return;
    ThrowAway();
}

// The layer changes first so the ingredient cannot be touched on its way out. It leaves the
// carrier before the tweens are built, since they work on local values that depend on the parent.
void Item::ThrowAway() {
    SetLayer(Object(), engine::layers::IgnoreRaycast);
    SetAttach(nullptr);
    KillMotion();
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    engine::Transform& t = GetTransform();
    // Without a setting the defaults of a fresh ItemSetting apply: 0.3 seconds and a drop of 0.5.
    const float time = itemSetting != nullptr ? itemSetting->ThrowTime() : ItemSetting{}.ThrowTime();
    const float drop = itemSetting != nullptr ? itemSetting->ThrowHeight() : ItemSetting{}.ThrowHeight();
    engine::Tween shrink = tweens.Scale(t, Vec3(0.0f), time);
    engine::Tween fall = tweens.LocalMoveY(t, t.Position().y - drop, time);
    if (itemSetting != nullptr) {
        Eased(shrink, itemSetting->ThrowScaleCurve());
        Eased(fall, itemSetting->ThrowHeightCurve());
    }
    moveSequence = tweens.Sequence();
    moveSequence.Append(shrink)
        .Join(fall)
        .Join(tweens.RotateAroundLocal(t, engine::vec3::Up, 360.0f, time))
        .OnComplete([this] {
            if (SpawningManager* spawning = SpawningManager::Instance()) {
                spawning->DeSpawnItem(*this);
            } else {
                DespawnSelf();
            }
        });
    moveSequence.SetTarget(engine::Ref<engine::Tracked>(&Object()));
}

// Fills the carrier with a hidden ingredient of the given type, then frees this one from it.
// Returns null when there is no carrier, no spawning manager or nothing was spawned.
Item* Item::ReplaceItem(ItemType type) {
    Attachment* carrier = attach.Get();
    Item* replacement = nullptr;
    if (carrier != nullptr) {
        if (SpawningManager* spawning = SpawningManager::Instance()) {
            replacement = spawning->SpawnItem(carrier->GetTransform().Position(), engine::QuatIdentity(),
                                              type, nullptr, true);
        }
        if (replacement != nullptr) {
            replacement->SetAttach(carrier);
            replacement->ShowItem(false);
        }
    }
    SetAttach(nullptr);
    // SetAttach(nullptr) has just cleared attach. It is set again, without parenting, so that
    // OnUpdate can keep this ingredient above the moving carrier.
    attach = carrier;
    followAttach = carrier != nullptr;
    return replacement;
}

// The order matters: the prematch step creates a new moveSequence, and PopItem or ThrowToTank only
// appends to it. Run the other way round, the ending would be killed.
void Item::Clicked(const Vec3& destination, int index, int indexMax, bool pop, bool bonusMatch) {
    SetLayer(Object(), engine::layers::IgnoreRaycast);
    if (engine::Collider* c = linkCollider.Get()) c->SetEnabled(false);
    if (PlateManager* p = plate.Get()) p->Object().SetActive(false);
    Item* replacement = ReplaceItem(ItemType::None);
    if (bonusMatch) {
        PrematchBonusAnimation(index, indexMax);
    } else {
        PrematchAnimation(index, indexMax);
    }
    if (pop) {
        PopItem(replacement);
    } else {
        ThrowToTank(destination, replacement);
    }
}

// Punches the scale, then waits so that the ingredients of a link leave one after another, the
// highest index first. With a delay of 0.05 and indexMax 4, index 1 waits 0.15 seconds and index 4
// does not wait.
void Item::PrematchAnimation(int index, int indexMax) {
    moveSequence.Kill();
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    const float delayJump = itemSetting != nullptr ? itemSetting->DelayJump() : ItemSetting{}.DelayJump();
    moveSequence = tweens.Sequence();
    moveSequence.SetTarget(engine::Ref<engine::Tracked>(&Object()));
    moveSequence
        .AppendCallback([this] {
            if (itemSetting != nullptr) SpawnEffect(itemSetting->TapFX(), GetTransform().Position());
        })
        .Append(tweens.PunchScale(GetTransform(), Vec3(0.5f), 0.4f, 10, 1.0f))
        .AppendInterval(delayJump * static_cast<float>(indexMax - index))
        .AppendCallback([this] {
            // Following stops here, or OnUpdate would overwrite the x and z of the motion appended
            // next.
            attach.Reset();
            followAttach = false;
        });
}

// Lifts the ingredient by 0.7, spawns the bonus effect and waits. Here the lowest index leaves
// first at the default delay of 0.05: with indexMax 4, index 0 waits 0.08 seconds and index 4
// waits 0.2.
void Item::PrematchBonusAnimation(int index, int indexMax) {
    moveSequence.Kill();
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    const float delayJump = itemSetting != nullptr ? itemSetting->DelayJump() : ItemSetting{}.DelayJump();
    engine::Transform& t = GetTransform();
    moveSequence = tweens.Sequence();
    moveSequence.SetTarget(engine::Ref<engine::Tracked>(&Object()));
    // Only the height: x and z keep following the carrier meanwhile.
    moveSequence.Append(tweens.LocalMoveY(t, t.LocalPosition().y + 0.7f, 0.2f))
        .AppendInterval(0.1f)
        .AppendCallback([this] {
            if (itemSetting != nullptr && itemSetting->BonusFX() != nullptr) {
                GetScene().Pool().Spawn(*itemSetting->BonusFX(), GetTransform().Position(),
                                        engine::QuatIdentity());
            }
        })
        .AppendInterval(0.02f * static_cast<float>(indexMax - index) + delayJump * static_cast<float>(index))
        .AppendCallback([this] {
            attach.Reset();
            followAttach = false;
        });
}

// Appends the flight to the sequence that the prematch step has prepared; curve, full turn and
// scaling share one duration. With the default factor 0.5, a scale of 3 ends at 1.5.
void Item::ThrowToTank(const Vec3& destination, Item* replacement) {
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    engine::Transform& t = GetTransform();
    const ItemSetting defaults;
    const ItemSetting& s = itemSetting != nullptr ? *itemSetting : defaults;
    const float time = s.MoveTime();
    engine::Tween scale = tweens.Scale(t, t.LocalScale() * s.ScaleFactor(), time);
    Eased(scale, s.ScaleEase());
    // Held by life rather than by plain pointer, because the replacement may return to the pool
    // before the flight ends.
    PooledRef<Item> next(replacement);
    moveSequence.Append(MoveGlobalCurve(destination, time))
        .Join(tweens.LocalRotate(t, Vec3(-360.0f, 0.0f, 0.0f), time, engine::RotateMode::FastBeyond360))
        .Join(scale)
        .OnComplete([this, next] {
            // The replacement appears only on landing; until then the carrier looks empty.
            if (Item* r = next.Get()) r->ShowItem(true);
            inTank = true;
            TankPhysic();
        });
}

// Hands the ingredient from tweens to physics. Clearing the velocity lets it start from rest, and
// the tank collider replaces the link collider that Clicked switched off.
void Item::TankPhysic() {
    if (engine::RigidBody* body = rb.Get()) {
        body->SetVelocity(Vec3(0.0f));
        body->SetKinematic(false);
    }
    if (engine::Collider* c = tankCollider.Get()) c->SetEnabled(true);
}

// Like ThrowToTank, appends to the prepared sequence. The ingredient shrinks to nothing, reveals
// its replacement and goes back to the pool.
void Item::PopItem(Item* replacement) {
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    const ItemSetting defaults;
    const ItemSetting& s = itemSetting != nullptr ? *itemSetting : defaults;
    engine::Tween shrink = tweens.Scale(GetTransform(), Vec3(0.0f), s.BonusScaleTime());
    Eased(shrink, s.BonusScaleEase());
    PooledRef<Item> next(replacement);
    // By now attach is empty, so the carrier's current position is reached through the
    // replacement, which still rides it.
    moveSequence
        .AppendCallback([this, next] {
            Item* r = next.Get();
            if (r != nullptr && r->attach) GetTransform().SetPosition(r->attach->GetTransform().Position());
        })
        .Append(shrink)
        .OnComplete([this, next] {
            if (Item* r = next.Get()) r->ShowItem(true);
            if (SpawningManager* spawning = SpawningManager::Instance()) {
                spawning->DeSpawnItem(*this);
            } else {
                DespawnSelf();
            }
        });
}

// Builds two curve segments that meet at a raised midpoint. From (0,0,0) to (4,0,0) with pulls of
// 2, the apex is (2,2,0) and the control points beside it are (-6,2,0) and (10,2,0).
engine::Tween Item::MoveGlobalCurve(const Vec3& target, float duration) {
    const ItemSetting defaults;
    const ItemSetting& s = itemSetting != nullptr ? *itemSetting : defaults;
    const Vec3 p = GetTransform().Position();
    const Vec3 d = target - p;
    const Vec3 mid = p + d / 2.0f;
    const float length = glm::length(d);
    const Vec3 n = length > 0.00001f ? d / length : Vec3(0.0f);
    const Vec3 side = UnitOrZero(glm::cross(n, engine::vec3::Up));
    // Perpendicular to the flight and pointing upwards. For a vertical flight both cross products
    // vanish, so the apex stays on the straight line.
    const Vec3 lift = UnitOrZero(glm::cross(side, n));
    const Vec3 apex = mid + lift * s.PathMiddlePullUpStrength();
    engine::BezierPath path;
    path.AddSegment(p + Vec3(0.0f, s.StartPointPullUp(), 0.0f),
                    apex - n * length * s.MiddleControlPointPullStrength(), apex);
    path.AddSegment(apex + n * length * s.MiddleControlPointPullStrength(), target, target);
    engine::Tween jump = engine::TweenSystem::Of(GetScene()).Path(GetTransform(), path, duration, 5);
    Eased(jump, s.JumpCurve());
    return jump;
}

// Untouchable while it rises to height 0.5 and grows from nothing; the Item layer returns only
// once it sits on the carrier.
void Item::SpawnAnimation(const Vec3& startPos, Attachment* newAttach, RandomSpawn* spawner) {
    SetLayer(Object(), engine::layers::IgnoreRaycast);
    engine::Transform& t = GetTransform();
    t.SetPosition(startPos);
    t.SetLocalScale(Vec3(0.0f));
    moveSequence.Kill();
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    PooledRef<Attachment> carrier(newAttach);
    engine::Ref<RandomSpawn> from(spawner);
    moveSequence = tweens.Sequence();
    moveSequence.SetTarget(engine::Ref<engine::Tracked>(&Object()));
    moveSequence.Append(tweens.MoveY(t, 0.5f, 0.3f))
        .Join(tweens.Scale(t, Vec3(kBoardScale), 0.3f))
        .OnComplete([this, carrier, from] {
            // The spawner is released first, whether the ingredient settles or is thrown away.
            if (RandomSpawn* s = from.Get()) s->attachPlatform(nullptr);
            // A carrier that reached a bin while its ingredient rose is gone (or already released
            // again as another carrier): the ingredient goes the way it would have gone with it.
            Attachment* settleOn = carrier.Get();
            if (settleOn == nullptr) {
                ThrowAway();
                return;
            }
            SetAttach(settleOn);
            SetLayer(Object(), engine::layers::Item);
        });
}

}  // namespace game
