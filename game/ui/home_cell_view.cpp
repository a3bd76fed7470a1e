/*
 * Binds a reusable view to whichever row it is given and draws it from that row's stored progress.
 * SetData moves the selection listener to the new row and then redraws the whole cell, while a
 * later selection change only redoes the highlight and background. Taps go out through the
 * Selected callback; the view never changes the row's selection itself.
 */
#include "game/ui/home_cell_view.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/play/ui_star.h"
#include "game/ui/home_cell_data.h"

#include <charconv>

namespace game {

using engine::Callback;

void HomeCellView::OnActivate() {
    if (engine::Button* button = selectButton.Get())
        click_ =
            button->OnClick.Connect(Callback<void()>::Bind<&HomeCellView::OnButtonClick>(this));
}

void HomeCellView::OnButtonClick() {
    if (Selected) (*Selected)(this);
}

void HomeCellView::SetData(HomeCellData* data) {
    // Dropped first, so that a null row too leaves the view deaf to the row it showed before.
    selectedChanged_.Reset();
    _data = data;
    if (data != nullptr)
        selectedChanged_ = data->SelectedChanged.Connect(
            Callback<void(bool)>::Bind<&HomeCellView::OnSelectedChanged>(this));
    RefreshCellView();
}

void HomeCellView::RefreshCellView() {
    const HomeCellData* data = _data.Get();
    if (data == nullptr) return;
    const bool unlocked = data->Unlocked();
    // This stops taps on the widget only: FakeClick calls OnButtonClick directly and does not look
    // at the flag.
    if (engine::Button* button = selectButton.Get()) button->interactable = unlocked;
    if (engine::Image* lock = lockImage.Get()) lock->SetEnabled(!unlocked);
    if (engine::TextLabel* number = levelNumberText.Get()) {
        number->SetEnabled(unlocked);
        if (unlocked) {
            // Written in place: a number never needs more than the label's small-string room.
            char digits[16];
            // to_chars writes no terminator, so the returned end bounds the text: index 12 gives
            // two characters.
            const auto end = std::to_chars(digits, digits + sizeof digits, data->LevelIndex).ptr;
            number->text.assign(digits, end);
        }
    }
    if (UIStarsView* stars = starsView.Get()) {
        if (unlocked)
            stars->UpdateStars(data->StarCount());
        else
            stars->Hide();
    }
    ShowSelection(data->Selected());
}

void HomeCellView::ShowSelection(bool selected) {
    if (engine::Image* highlight = selectedImage.Get()) highlight->SetEnabled(selected);
    if (engine::Image* self = selfImage.Get())
        self->sprite = selected ? selectedSprite : unselectedSprite;
}

}  // namespace game
