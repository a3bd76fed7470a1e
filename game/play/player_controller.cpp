/*
 * Follows one finger from touch to release and builds the list of ingredients it passes over.
 * Finger down and finger update both find the ingredient under the finger by a raycast and hand it
 * to TryLinkItem, which starts, extends or shortens the link. AddLink and RemoveLast keep the
 * drawn line and the plates in step with linkedItems, and SetValidity refreshes the slider and the
 * counter. Finger up hands the link to RecipeManager::LinkedRecipe if it is long enough, then
 * empties it. linkingFinger_ holds the owner throughout, so other fingers are ignored until it is
 * released.
 */
#include "game/play/player_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/finger.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/board/camera_controller.h"
#include "game/board/item.h"
#include "game/board/item_setting.h"
#include "game/flow/block_setting.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_data.h"
#include "game/flow/level_loader.h"
#include "game/play/level_values.h"
#include "game/play/link_count.h"
#include "game/play/link_line_manager.h"
#include "game/play/recipe_manager.h"
#include "game/play/super_link_slider.h"

#include <algorithm>

namespace game {

using engine::Callback;
using FingerCallback = Callback<void(const engine::Finger&)>;

void PlayerController::OnActivate() {
    engine::InputSystem& input = engine::InputSystem::Require(GetScene());
    subscriptions_ +=
        input.FingerUpdate.Connect(FingerCallback::Bind<&PlayerController::OnFingerUpdate>(this));
    subscriptions_ +=
        input.FingerDown.Connect(FingerCallback::Bind<&PlayerController::OnFingerDown>(this));
    subscriptions_ +=
        input.FingerUp.Connect(FingerCallback::Bind<&PlayerController::OnFingerUp>(this));
    subscriptions_ += LevelLoader::OnLoadLevelData.Connect(
        Callback<void(LevelData*)>::Bind<&PlayerController::OnLoadLevelData>(this));
}

void PlayerController::OnDeactivate() {
    subscriptions_.Reset();
}

// The latest ordinary ingredient decides, so bonus ingredients never change the kind: a link of
// kind A followed by two bonus ingredients still counts as A. References that no longer resolve
// are skipped.
ItemType PlayerController::GetReferenceType() const {
    for (auto it = linkedItems.rbegin(); it != linkedItems.rend(); ++it) {
        const Item* item = it->Get();
        if (item != nullptr && item->itemType != ItemType::BonusItem) return item->itemType;
    }
    return ItemType::BonusItem;
}

bool PlayerController::IsLinked(const Item& item) const {
    return std::find(linkedItems.begin(), linkedItems.end(), &item) != linkedItems.end();
}

// Does nothing when there is no current level or the level has no belts to drive.
void PlayerController::SetBeltSpeed(float speed) const {
    const LevelData* level = CurrentLevel();
    if (BlockSetting* belts = level != nullptr ? level->GetBlockSetting() : nullptr) belts->SetAcceleration(speed);
}

// Null covers every way of finding nothing: no camera, no physics world, no hit, or a hit on
// something that is not an ingredient.
Item* PlayerController::ItemUnder(const engine::Finger& finger) const {
    const CameraController* cameras = CameraController::Instance();
    const engine::Camera* camera = cameras != nullptr ? cameras->Camera() : nullptr;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(GetScene());
    if (camera == nullptr || physics == nullptr) return nullptr;
    const auto hit = physics->Raycast(finger.GetRay(*camera));
    if (!hit || !hit->collider) return nullptr;
    return hit->collider->Object().GetComponent<Item>();
}

void PlayerController::OnFingerDown(const engine::Finger& finger) {
    // A finger that already owns a link shuts out every further touch.
    if (GameManager::CurrentState() != GameState::InGame || linkingFinger_) return;
    // Only an explicit "not running" blocks the touch. If nobody answers the query, linking is
    // allowed.
    if (const auto running = LevelController::IsLevelRunning.Ask(); running && !*running) return;
    if (finger.StartedOverWidget() || finger.IsOverWidget()) return;
    if (Item* item = ItemUnder(finger)) TryLinkItem(*item, finger);
}

void PlayerController::OnFingerUpdate(const engine::Finger& finger) {
    // An empty optional differs from every index, so this also returns while no finger owns a
    // link, and finger 0 is not mistaken for "none".
    if (GameManager::CurrentState() != GameState::InGame || linkingFinger_ != finger.Index())
        return;
    // Stored before the widget test, so the counter keeps following the finger even while it is
    // over a widget.
    fingerPosition_ = finger.ScreenPosition();
    if (finger.StartedOverWidget() || finger.IsOverWidget()) return;
    if (Item* item = ItemUnder(finger)) TryLinkItem(*item, finger);
}

void PlayerController::TryLinkItem(Item& item, const engine::Finger& finger) {
    const std::size_t count = linkedItems.size();
    // Going back one step undoes the last ingredient: in a link A, B, C, touching B drops C.
    // Touching C again, which happens on each update while the finger rests there, or jumping back
    // to A changes nothing.
    if (IsLinked(item)) {
        if (count < 2) return;
        if (linkedItems[count - 2] == &item) {
            RemoveLast();
            SetValidity();
        }
        return;
    }
    if (count == 0) {
        // The first ingredient claims the finger and stops the belts, and has no reach or kind to
        // satisfy. OnFingerUp starts the belts again.
        linkingFinger_ = finger.Index();
        fingerPosition_ = finger.ScreenPosition();
        // The start burst's tween would drive the belts again under the held finger.
        if (!LevelController::EndStartBurst.Empty()) LevelController::EndStartBurst.Invoke();
        SetBeltSpeed(0.0f);
        AddLink(item);
        SetValidity();
        return;
    }
    const Item* last = linkedItems.back().Get();
    // Without a last ingredient there is no position to measure from, so the link cannot grow.
    if (last == nullptr) return;
    engine::Vec3 from = last->GetTransform().Position();
    const engine::Vec3 to = item.GetTransform().Position();
    from.y = to.y;  // only the horizontal separation counts
    // The limit itself is out of reach: at the default of 2, a distance of exactly 2.0 is refused.
    if (!(glm::distance(from, to) < reachDistance)) return;
    const ItemType reference = GetReferenceType();
    // A bonus ingredient fits any link, and a link made only of bonus ingredients accepts any
    // kind. After bonus, A, the reference is A, so a B is refused while another A or a bonus is
    // taken.
    if (item.itemType != reference && item.itemType != ItemType::BonusItem &&
        reference != ItemType::BonusItem)
        return;
    AddLink(item);
    SetValidity();
}

// The ingredient joins the list first, because UpdateSuperLink and the pulse restart below work on
// the whole list, the new one included.
void PlayerController::AddLink(Item& item) {
    linkedItems.emplace_back(&item);
    if (LinkLineManager* line = lineManager.Get()) line->AddPoint(item.Object());
    item.SetSelectedAnimation(true);
    UpdateSuperLink();
    // All selected ingredients pulse in step.
    for (auto& ref : linkedItems)
        if (Item* linked = ref.Get()) linked->ResetSelectionTween();
}

// The link must not be empty. An ingredient that no longer resolves is still popped, but has no
// animation or line point to take back.
void PlayerController::RemoveLast() {
    Item* last = linkedItems.back().Get();
    if (last != nullptr) {
        last->SetSelectedAnimation(false);
        if (LinkLineManager* line = lineManager.Get()) line->RemovePoint(last->Object());
    }
    linkedItems.pop_back();
    UpdateSuperLink();
}

// Runs after each change of length and updates every linked plate, since crossing the threshold in
// either direction changes the look of the earlier ingredients too.
void PlayerController::UpdateSuperLink() {
    const bool superLink = static_cast<int>(linkedItems.size()) >= CurrentSuperLinkSize();
    if (LinkLineManager* line = lineManager.Get()) line->UpdateSuperLink(superLink);
    for (auto& ref : linkedItems)
        if (Item* linked = ref.Get()) linked->SetPlateSuperLink(superLink);
}

// Needs at least one ingredient; the resets at the end of a link go straight to the slider and
// counter instead. The colour follows the reference kind and is white when there are no item
// settings.
void PlayerController::SetValidity() {
    if (linkedItems.empty()) return;
    valid = true;
    if (LinkLineManager* line = lineManager.Get()) line->SetValid(true);
    const ItemSetting* setting = CurrentItemSetting();
    const engine::Rgba colour =
        setting != nullptr ? setting->ColorOf(GetReferenceType()) : engine::Rgba::White();
    const int count = static_cast<int>(linkedItems.size());
    if (SuperLinkSlider* slider = linkSlider.Get()) slider->SetSlider(count, colour);
    if (LinkCount* counter = linkCount.Get()) counter->Show(count, valid);
}

void PlayerController::OnFingerUp(const engine::Finger& finger) {
    // Lifting a finger that does not own the link leaves the link untouched.
    if (linkingFinger_ != finger.Index()) return;
    linkingFinger_.reset();
    if (LinkCount* counter = linkCount.Get()) counter->Hide();
    if (SuperLinkSlider* slider = linkSlider.Get()) slider->SetSlider(0, engine::Rgba::White());
    const LevelData* level = CurrentLevel();
    if (level != nullptr) SetBeltSpeed(level->ConveyorSpeed());
    for (auto& ref : linkedItems)
        if (Item* linked = ref.Get()) linked->SetSelectedAnimation(false);
    // The payload holds plain pointers to the ingredients that still resolve, so the minimum
    // length is checked against those and not against linkedItems. It is a separate list because
    // the handlers may change it.
    payload_.clear();
    for (auto& ref : linkedItems)
        if (Item* linked = ref.Get()) payload_.push_back(linked);
    if (static_cast<int>(payload_.size()) >= CurrentMinLink() && !RecipeManager::LinkedRecipe.Empty())
        RecipeManager::LinkedRecipe.Invoke(payload_);
    valid = true;
    if (LinkLineManager* line = lineManager.Get()) line->ClearPoints();
    linkedItems.clear();
    payload_.clear();
}

// A level load (a restart tapped by another finger) takes the linked ingredients back to the pool,
// where they may be reused on the new board: the link ends here, handed to nobody, and the finger
// that drew it links nothing more. The ingredients are left alone; the board reset puts them back.
void PlayerController::OnLoadLevelData(LevelData* level) {
    // A link holds at most every ingredient of the level; a super link's sweep, every ingredient
    // out of its pool, which may be more for a while.
    if (level != nullptr) {
        // A negative maximum becomes 0 here; cast directly to an unsigned size it would ask for an
        // enormous reservation.
        const auto cap = static_cast<std::size_t>(std::max(level->MaxEntityUp(), 0));
        linkedItems.reserve(cap);
        payload_.reserve(2 * cap);
        if (LinkLineManager* line = lineManager.Get()) line->linkedPoints.reserve(cap);
    }
    // With no link in progress there is nothing to end, and the room reserved above is all that a
    // load needs.
    if (!linkingFinger_ && linkedItems.empty()) return;
    linkingFinger_.reset();
    if (LinkCount* counter = linkCount.Get()) counter->Hide();
    if (SuperLinkSlider* slider = linkSlider.Get()) slider->SetSlider(0, engine::Rgba::White());
    valid = true;
    if (LinkLineManager* line = lineManager.Get()) line->ClearPoints();
    linkedItems.clear();
}

void PlayerController::OnUpdate() {
    if (linkedItems.empty()) return;
    // Moves the counter to the last stored finger position, which is in screen coordinates, for as
    // long as a link exists.
    if (LinkCount* counter = linkCount.Get())
        counter->GetTransform().SetPosition(engine::Vec3(fingerPosition_, 0.0f));
}

}  // namespace game
