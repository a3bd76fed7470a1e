/*
 * Supplies the level rows to the scrolling list and tracks which one the play button will start.
 * Reload builds one HomeCellData per level in reverse order, GetCellView lends these to recycled
 * views, and a tap on a view comes back through OnCellSelected. Taps and the return to the home
 * state both pass through SetSelection, which records the row and updates the button. _reverseData
 * owns the rows, so Reload ends the life of every row that a view or _selection still refers to.
 */
#include "game/ui/home_level_selector.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/button_with_text.h"
#include "engine/ui/recycling_scroll_list.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_data.h"
#include "game/flow/level_data_container.h"
#include "game/flow/level_loader.h"
#include "game/ui/home_cell_data.h"
#include "game/ui/home_cell_view.h"

#include <fmt/format.h>

namespace game {

using engine::Callback;

// Defaulted here, where HomeCellData is a complete type, because the unique_ptrs in _reverseData
// need that to delete their rows.
HomeLevelSelector::~HomeLevelSelector() = default;

void HomeLevelSelector::OnActivate() {
    if (engine::ButtonWithText* button = playButton.Get())
        subscriptions_ += button->OnClick.Connect(
            Callback<void()>::Bind<&HomeLevelSelector::OnPlayButtonClick>(this));
    subscriptions_ += GameManager::GameStateChanged.Connect(
        Callback<void(GameState)>::Bind<&HomeLevelSelector::OnGameStateChanged>(this));
    subscriptions_ += LevelLoader::OnLoadLevelData.Connect(
        Callback<void(LevelData*)>::Bind<&HomeLevelSelector::OnLoadLevelData>(this));
    subscriptions_ += LevelLoader::OnUnlockedAllLevels.Connect(
        Callback<void()>::Bind<&HomeLevelSelector::OnUnlockedAllLevels>(this));
    subscriptions_ += LevelController::LevelCleared.Connect(
        Callback<void(LevelData*, LevelController*)>::Bind<&HomeLevelSelector::OnLevelCleared>(
            this));
    // The subscriptions above are renewed at each activation, since deactivation drops them. The
    // setup below runs once, so the rows and the selection outlast a switch off and on.
    if (activatedOnce_) return;
    activatedOnce_ = true;
    if (engine::RecyclingScrollList* list = scroller.Get()) list->SetDataSource(this);
    // Unlocked before Reload, so that the first cells drawn already show level 0 as open.
    if (uniqueLevels != nullptr)
        if (LevelData* first = uniqueLevels->GetLevelData(0)) first->SetUnlocked(true);
    _selection.Reset();
    Reload();
}

void HomeLevelSelector::OnDeactivate() {
    subscriptions_.Reset();
}

void HomeLevelSelector::Reload() {
    // The rows' listeners go with the old rows.
    _reverseData.clear();
    _selection.Reset();
    const int count = uniqueLevels != nullptr ? uniqueLevels->Count() : 0;
    _reverseData.reserve(static_cast<std::size_t>(count));
    // Row j shows level count - 1 - j.
    for (int j = 0; j < count; ++j) {
        // With 5 levels, row 0 holds level 4 and row 4 holds level 0.
        const int levelIndex = count - 1 - j;
        _reverseData.push_back(
            std::make_unique<HomeCellData>(uniqueLevels->GetLevelData(levelIndex), levelIndex, j));
    }
    if (engine::RecyclingScrollList* list = scroller.Get()) list->ReloadData(0.0f);
}

int HomeLevelSelector::GetNumberOfCells(engine::RecyclingScrollList&) {
    return uniqueLevels != nullptr ? uniqueLevels->Count() : 0;
}

float HomeLevelSelector::GetCellViewSize(engine::RecyclingScrollList&, int) {
    return cellSize;
}

engine::ScrollListCellView* HomeLevelSelector::GetCellView(engine::RecyclingScrollList& list,
                                                           int dataIndex, int) {
    // The list gets its cell count from uniqueLevels but its rows from _reverseData, so the index
    // is checked against the rows that were really built.
    if (homeCellViewTemplate == nullptr || dataIndex < 0 ||
        dataIndex >= static_cast<int>(_reverseData.size()))
        return nullptr;
    auto* view = dynamic_cast<HomeCellView*>(list.GetCellView(*homeCellViewTemplate));
    if (view == nullptr) {
        engine::log::Error("HomeLevelSelector on {}: the cell view is missing its HomeCellView",
                           Object().Name());
        return nullptr;
    }
    view->Selected = Callback<void(HomeCellView*)>::Bind<&HomeLevelSelector::OnCellSelected>(this);
    view->SetData(_reverseData[static_cast<std::size_t>(dataIndex)].get());
    return view;
}

HomeCellData* HomeLevelSelector::Selection() const {
    return _selection.Get();
}

void HomeLevelSelector::OnCellSelected(HomeCellView* view) {
    if (view == nullptr) {
        _selection.Reset();
        return;
    }
    // Rows are matched by their place in the list as shown, and the walk covers them all so that
    // the old one is switched off wherever it lies. With row 1 selected and row 3 tapped, row 1 is
    // cleared on the way, then row 3 is marked and recorded.
    for (const auto& item : _reverseData) {
        if (item->DataIndex == view->DataIndex()) {
            item->SetSelected(true);
            SetSelection(item.get());
        } else if (item->Selected()) {
            item->SetSelected(false);
        }
    }
}

void HomeLevelSelector::SetSelection(HomeCellData* item) {
    // Choosing the recorded row again stops here, before the button is updated.
    if (item == nullptr || item == _selection.Get()) return;
    if (HomeCellData* previous = _selection.Get(); previous != nullptr && previous->Selected())
        previous->SetSelected(false);
    _selection = item;
    if (!item->Selected()) item->SetSelected(true);
    UpdatePlayButton();
}

void HomeLevelSelector::UpdatePlayButton() {
    engine::ButtonWithText* button = playButton.Get();
    if (button == nullptr) return;
    const HomeCellData* selection = _selection.Get();
    // Without a selection the button refuses clicks and its text asks for a level.
    button->interactable = selection != nullptr;
    button->SetText(selection != nullptr ? fmt::format("Play level {}", selection->LevelIndex)
                                         : std::string("Select a level"));
}

void HomeLevelSelector::OnPlayButtonClick() {
    const HomeCellData* selection = _selection.Get();
    if (selection != nullptr && !ClickedPlayButton.Empty())
        ClickedPlayButton.Raise(selection->levelData);
}

void HomeLevelSelector::OnGameStateChanged(GameState state) {
    if (state == GameState::Home) UpdateView();
}

void HomeLevelSelector::UpdateView() {
    engine::RecyclingScrollList* list = scroller.Get();
    // Progress may have changed during play, and rows do not announce that; the visible cells have
    // to read it again.
    if (list != nullptr) list->RefreshActiveCellViews();
    // After a cleared level the focus moves on by one: last loaded 6 gives 7 if it was cleared,
    // otherwise 6 again.
    const int target = LevelLoader::LastLoadedLevelIndex() + (_didClearLevel ? 1 : 0);
    for (const auto& item : _reverseData) {
        if (item->LevelIndex != target) continue;
        if (list != nullptr) list->JumpToDataIndex(item->DataIndex, 0.0f, 0.0f, true);
        SetSelection(item.get());
        // Needed as well as SetSelection, which returns early when the target row is already the
        // selection.
        UpdatePlayButton();
        return;
    }
    // Reached when no row has the target index; the selection and the scroll position stay as they
    // were.
    engine::log::Error("Couldn't find a HomeCellData to focus on.");
}

}  // namespace game
