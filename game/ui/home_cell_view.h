#pragma once

#include "engine/core/callback.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/ui/scroll_list_cell_view.h"
#include "engine/ui/sprite.h"

#include <optional>

namespace engine {
class Button;
class Image;
class TextLabel;
}  // namespace engine

namespace game {

class HomeCellData;
class UIStarsView;

// The view of one row of the level list. Unlocked, it takes taps and shows the level's number
// (0-based) and stored stars; locked, it shows the lock and refuses taps. Selected, it shows its
// highlight and the selected background. A tap calls `Selected` with the view.
class HomeCellView : public engine::ScrollListCellView {
public:
    engine::Ref<engine::Button> selectButton;
    engine::Ref<engine::Image> selfImage;
    engine::Sprite selectedSprite;
    engine::Sprite unselectedSprite;
    engine::Ref<engine::Image> selectedImage;
    engine::Ref<engine::Image> lockImage;
    engine::Ref<engine::TextLabel> levelNumberText;
    engine::Ref<UIStarsView> starsView;
    // Set by the level selector.
    std::optional<engine::Callback<void(HomeCellView*)>> Selected;

    HomeCellData* Data() const { return _data.Get(); }
    // Shows the row, listening to its selection from now on.
    void SetData(HomeCellData* data);
    void RefreshCellView() override;
    // Acts like a tap on the cell.
    void FakeClick() { OnButtonClick(); }

protected:
    void OnActivate() override;
    void OnDeactivate() override { click_.Reset(); }

private:
    void OnButtonClick();
    void OnSelectedChanged(bool selected) { ShowSelection(selected); }
    void ShowSelection(bool selected);

    engine::Ref<HomeCellData> _data;
    engine::Subscription selectedChanged_;
    engine::Subscription click_;
};

}  // namespace game
