#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/sprite.h"
#include "game/board/item_type.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace game {

// One goal pop-up: an ingredient's icon and how many are still needed, or a check mark.
class ItemPopUp : public engine::Component {
public:
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Image> checkMark;
    engine::Ref<engine::Image> iconBackground;
    engine::Ref<engine::TextLabel> nbText;
    ItemType itemType = ItemType::None;
    engine::Sequence bounce;

    void SetIcon(const engine::Sprite* sprite, ItemType type, int nb);
    // After a pause, counts the number down once per ingredient thrown, then shows the true
    // remainder goalValue - value.
    void UpdateValue(int value, int goalValue, int quantityAdded);

protected:
    void OnDespawn() override;

private:
    void CountStep();
    void EndStep(int remainder);
    void ShowNumber(int n);
    // Check mark instead of icon, backdrop and number when nothing more is needed.
    void ShowDone(bool done);
};

}  // namespace game
