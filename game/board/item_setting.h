/*
 * Gathers what ingredients need to look and move as they do: templates, icons and colours by kind,
 * effects, durations, distances and curves. Item reads them while building its tweens, and falls
 * back to a default-constructed setting when it has none, so the initial values below also act as
 * its fallback.
 */
#pragma once

#include "engine/core/template.h"
#include "engine/math/math.h"
#include "engine/tween/animation_curve.h"
#include "engine/ui/sprite.h"
#include "game/board/item_type.h"
#include "game/flow/asset.h"

#include <map>
#include <optional>

namespace game {

// The ingredient templates of every kind and the tuning values of ingredient motion.
// An unset curve eases with the tween system's default easing.
class ItemSetting : public Asset {
public:
    using TemplateMap = std::map<ItemType, const engine::Template*>;
    using IconMap = std::map<ItemType, engine::Sprite>;
    using ColorMap = std::map<ItemType, engine::Rgba>;

    // Fresh copies on every read: the asset never changes during play.
    TemplateMap Items() const { return _items; }
    IconMap ItemIcons() const { return _itemIcons; }
    ColorMap ItemColors() const { return _itemColors; }

    // Lookups that do not copy the maps (for per-item hot paths).
    const engine::Template* ItemTemplate(ItemType type) const;
    // The colour of a kind, white when the map has none.
    engine::Rgba ColorOf(ItemType type) const;
    // Points into the icon map, so it must not outlive this asset; null when the kind has no icon.
    const engine::Sprite* IconOf(ItemType type) const;

    const engine::Template* TapFX() const { return _tapFX; }
    const engine::Template* SelectFX() const { return _selectFX; }
    const engine::Template* BonusFX() const { return _bonusFX; }
    float MoveTime() const { return _moveTime; }
    float StartPointPullUp() const { return _startPointPullUp; }
    // Multiplied by the flight's length, so longer flights get wider curves around the apex.
    float MiddleControlPointPullStrength() const { return _middleControlPointPullStrength; }
    // An absolute distance from the middle of the flight to the apex, not scaled by its length.
    float PathMiddlePullUpStrength() const { return _pathMiddlePullUpStrength; }
    const std::optional<engine::AnimationCurve>& JumpCurve() const { return _jumpCurve; }
    // Seconds per step of the index within a link, used to stagger the ingredients.
    float DelayJump() const { return _delayJump; }
    const std::optional<engine::AnimationCurve>& ScaleEase() const { return _scaleEase; }
    // Multiplies the scale at the time of the throw; it is not a final scale.
    float ScaleFactor() const { return _scaleFactor; }
    float ThrowTime() const { return _throwTime; }
    const std::optional<engine::AnimationCurve>& ThrowScaleCurve() const { return _throwScaleCurve; }
    // How far a thrown ingredient drops, counted downwards, so a positive value lowers it.
    float ThrowHeight() const { return _throwHeight; }
    const std::optional<engine::AnimationCurve>& ThrowHeightCurve() const { return _throwHeightCurve; }
    float BonusMoveTime() const { return _bonusMoveTime; }
    float BonusScaleTime() const { return _bonusScaleTime; }
    const std::optional<engine::AnimationCurve>& BonusScaleEase() const { return _bonusScaleEase; }
    int BonusCoinTriggerSize() const { return _bonusCoinTriggerSize; }
    int BonusCoinValue() const { return _bonusCoinValue; }

    TemplateMap _items;
    IconMap _itemIcons;
    ColorMap _itemColors;
    const engine::Template* _tapFX = nullptr;
    const engine::Template* _selectFX = nullptr;
    // Zero until set, so the fallback setting gives the flight to a tank no duration.
    float _moveTime = 0.0f;
    float _startPointPullUp = 2.0f;
    float _middleControlPointPullStrength = 2.0f;
    float _pathMiddlePullUpStrength = 2.0f;
    // Eases progress along the flight path, while the scale curve below eases the shrinking during
    // the same flight.
    std::optional<engine::AnimationCurve> _jumpCurve;
    float _delayJump = 0.05f;
    std::optional<engine::AnimationCurve> _scaleEase;
    float _scaleFactor = 0.5f;
    float _throwTime = 0.3f;
    std::optional<engine::AnimationCurve> _throwScaleCurve;
    float _throwHeight = 0.5f;
    std::optional<engine::AnimationCurve> _throwHeightCurve;
    float _bonusMoveTime = 0.2f;
    float _bonusScaleTime = 0.3f;
    std::optional<engine::AnimationCurve> _bonusScaleEase;
    int _bonusCoinTriggerSize = 7;
    int _bonusCoinValue = 10;
    const engine::Template* _bonusFX = nullptr;
};

}  // namespace game
