#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/math/math.h"
#include "game/board/item_type.h"

#include <optional>
#include <vector>

namespace engine {
class Finger;
}

namespace game {

class Item;
class LevelData;
class LinkCount;
class LinkLineManager;
class SuperLinkSlider;

// Turns one finger's drag across the board into a link of ingredients of one kind. While a link
// is drawn every belt stands still; a long-enough link goes to the recipe at finger-up.
class PlayerController : public engine::Component {
public:
    engine::Ref<LinkLineManager> lineManager;
    // The next ingredient must be horizontally closer than this to the last one.
    float reachDistance = 2.0f;
    engine::Ref<LinkCount> linkCount;
    engine::Ref<SuperLinkSlider> linkSlider;
    // The link, first linked ingredient first.
    std::vector<engine::Ref<Item>> linkedItems;
    bool valid = true;

    // The finger that owns the link (its index), or none. Every int is a finger number.
    std::optional<int> LinkingFinger() const { return linkingFinger_; }
    ItemType GetReferenceType() const;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;

private:
    void OnFingerDown(const engine::Finger& finger);
    void OnFingerUpdate(const engine::Finger& finger);
    void OnFingerUp(const engine::Finger& finger);
    void OnLoadLevelData(LevelData* level);

    Item* ItemUnder(const engine::Finger& finger) const;
    void TryLinkItem(Item& item, const engine::Finger& finger);
    void AddLink(Item& item);
    void RemoveLast();
    void UpdateSuperLink();
    void SetValidity();
    bool IsLinked(const Item& item) const;
    void SetBeltSpeed(float speed) const;

    std::optional<int> linkingFinger_;
    engine::Vec2 fingerPosition_{0.0f};
    // The link as the recipe receives it; reused so that a finished link allocates nothing.
    std::vector<Item*> payload_;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
