#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/ui/scroll_list_data_source.h"
#include "game/flow/game_state.h"
#include "game/ui/home_cell_data.h"

#include <memory>
#include <vector>

namespace engine {
class ButtonWithText;
class RecyclingScrollList;
struct Template;
}  // namespace engine

namespace game {

class HomeCellView;
class LevelController;
class LevelData;
class LevelDataContainer;

// The level list of the home screen, as the data source of a recycling scroll list: one row per
// level of `uniqueLevels`, the last level at the start of the list. A tap on an unlocked row
// selects it; the play button then reads "Play level " and the row's number and raises
// ClickedPlayButton with its level. Whenever the game comes Home the list refreshes the rows on
// screen and jumps to the level played last, or to the one after it when that level was just won.
//
// The rows are made when the selector first becomes active and are kept from then on; lock,
// number and stars are read from the stored progress whenever a row is refreshed.
class HomeLevelSelector : public engine::Component, public engine::ScrollListDataSource {
public:
    static inline engine::Event<HomeLevelSelector, LevelData*> ClickedPlayButton;

    float cellSize = 300.0f;
    LevelDataContainer* uniqueLevels = nullptr;
    engine::Ref<engine::RecyclingScrollList> scroller;
    engine::Ref<engine::ButtonWithText> playButton;
    const engine::Template* homeCellViewTemplate = nullptr;

    ~HomeLevelSelector() override;

    // ScrollListDataSource
    int GetNumberOfCells(engine::RecyclingScrollList& list) override;
    float GetCellViewSize(engine::RecyclingScrollList& list, int dataIndex) override;
    engine::ScrollListCellView* GetCellView(engine::RecyclingScrollList& list, int dataIndex,
                                            int cellIndex) override;

    // Refreshes the rows on screen and jumps to the level to focus on, selecting it.
    void UpdateView();
    // Makes the rows anew (the selection is dropped) and scrolls to the start of the list.
    void Reload();

    HomeCellData* Selection() const;
    // The rows, the last level first.
    const std::vector<std::unique_ptr<HomeCellData>>& Rows() const { return _reverseData; }
    bool DidClearLevel() const { return _didClearLevel; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnCellSelected(HomeCellView* view);
    void SetSelection(HomeCellData* item);
    void UpdatePlayButton();
    void OnPlayButtonClick();
    void OnGameStateChanged(GameState state);
    void OnLoadLevelData(LevelData*) { _didClearLevel = false; }
    void OnLevelCleared(LevelData*, LevelController*) { _didClearLevel = true; }
    void OnUnlockedAllLevels() { UpdateView(); }

    engine::Ref<HomeCellData> _selection;
    std::vector<std::unique_ptr<HomeCellData>> _reverseData;
    bool _didClearLevel = false;
    bool activatedOnce_ = false;
    engine::Subscriptions subscriptions_;
};

}  // namespace game
