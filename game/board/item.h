#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/template.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"
#include "game/board/attachment.h"
#include "game/board/item_type.h"
#include "game/board/pooled_ref.h"

#include <cstdint>

namespace engine {
class Collider;
class Renderer;
class RigidBody;
}  // namespace engine

namespace game {

class ItemSetting;
class PlateManager;
class RandomSpawn;

// One ingredient on the board: rides a carrier until it is linked, then jumps into a tank or
// pops; thrown off the board with its carrier at a bin.
class Item : public engine::Component {
public:
    engine::Ref<PlateManager> plate;
    const ItemSetting* itemSetting = nullptr;
    engine::Ref<engine::Renderer> rend;
    // Kinematic on the board, dynamic in a tank.
    engine::Ref<engine::RigidBody> rb;
    // The body inside a tank; off until the ingredient lands there.
    engine::Ref<engine::Collider> tankCollider;
    // The volume the finger's ray hits; on while the ingredient may be linked.
    engine::Ref<engine::Collider> linkCollider;
    // While set, the ingredient (already off its carrier) keeps to the carrier's x and z.
    bool followAttach = false;
    ItemType itemType = ItemType::None;
    engine::Sequence moveSequence;
    engine::Tween scaleTween;
    bool inTank = false;
    // Empty once the carrier has gone back to the pool, even when the pool has taken it again.
    PooledRef<Attachment> attach;

    // Called right after the ingredient is taken from the pool.
    void Initialize(ItemType _itemType, const ItemSetting* _itemSetting);
    void DespawnSelf();

    void SetSelectedAnimation(bool selected);
    void SetPlateSuperLink(bool isSuperLink);
    void ShowPlateFx(bool show);
    void ResetSelectionTween();
    // Shown: touchable, with a punch of its scale. Hidden: invisible and untouchable.
    void ShowItem(bool show);
    void SetAttach(Attachment* newAttach);
    void ThrowItem(Attachment* throwedAttach);

    // A finished link takes the ingredient off its carrier (which gets a hidden replacement)
    // and sends it to `destination` in a tank, or pops it.
    void Clicked(const engine::Vec3& destination, int index, int indexMax, bool pop,
                 bool bonusMatch);
    void PopItem(Item* replacement);
    // Rises out of a spawner, then settles on the new carrier.
    void SpawnAnimation(const engine::Vec3& startPos, Attachment* newAttach, RandomSpawn* spawner);
    // Counts resets (each release from the pool and each return to it); see PooledRef.
    std::uint32_t Life() const { return life_; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;

private:
    void ResetItem();
    Item* ReplaceItem(ItemType type);
    void PrematchAnimation(int index, int indexMax);
    void PrematchBonusAnimation(int index, int indexMax);
    void ThrowToTank(const engine::Vec3& destination, Item* replacement);
    void TankPhysic();
    engine::Tween MoveGlobalCurve(const engine::Vec3& target, float duration);
    // An effect from the pool at `position`, tinted with the ingredient's colour.
    void SpawnEffect(const engine::Template* effect, const engine::Vec3& position);
    void KillMotion();
    // Off the board with a shrink, a drop and a turn, then back to the pool.
    void ThrowAway();
    engine::RoutineHandle reenableLink_;
    std::uint32_t life_ = 0;
};

}  // namespace game
