#pragma once

#include "support/game_scene_fixture.h"

#include "engine/core/game_object.h"
#include "engine/core/subscription.h"
#include "engine/ui/button.h"
#include "engine/ui/button_with_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "game/flow/level_data.h"
#include "game/flow/level_data_container.h"
#include "game/scene/home_screen.h"
#include "game/ui/home_cell_data.h"
#include "game/ui/home_cell_view.h"
#include "game/ui/home_level_selector.h"
#include "game/ui/ui_page_slide.h"

#include <memory>
#include <string>
#include <vector>

namespace game::testing {

// The real game scene with its home screen, over the play levels and, where a test asks for
// them, copies of the short level appended to the list (named "Extra2", "Extra3", ...), so that
// the level list scrolls.
class HomeScreenFixture : public GameSceneFixture {
protected:
    void AddLevels(int total) {
        LevelDataContainer& list = assets.MainLevels();
        LevelData* model = list.GetLevelData(0);
        while (list.Count() < total) {
            extra.push_back(std::make_unique<LevelData>(*model));
            extra.back()->SetName("Extra" + std::to_string(list.Count()));
            extra.back()->_itemSetting = &content->Ingredients();
            list.levels.push_back(extra.back().get());
        }
    }
    void TearDown() override {
        GameSceneFixture::TearDown();
        extra.clear();
    }

    scene::HomeScreen& Home() { return game->Home(); }
    HomeLevelSelector& Selector() { return Home().LevelSelector(); }
    engine::RecyclingScrollList& List() { return Home().LevelList(); }
    int SelectedLevel() {
        const HomeCellData* s = Selector().Selection();
        return s != nullptr ? s->LevelIndex : -1;
    }
    std::string PlayText() { return Home().PlayButton().Text()->text; }

    // Whether a finger tapping the middle of the button now reaches it.
    bool Reachable(const engine::Button& button) {
        const auto* ui = Scene().GetSystem<engine::UiSystem>();
        return ui->ButtonAt(Centre(button)) == &button && button.IsInteractable();
    }
    static engine::Vec2 Centre(const engine::Component& widget) {
        return widget.GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }
    // Taps the middle of the button and lets the tap land; answers whether it clicked.
    bool TapOn(engine::Button& button) {
        int clicks = 0;
        auto count = [&clicks] { ++clicks; };
        engine::Subscription watch = button.OnClick.Connect(engine::Callback<void()>::Of(&count));
        Finger().Tap(0, Centre(button));
        Frames(3);
        return clicks == 1;
    }
    // Plays frames until the button takes touches (at most `seconds`), then taps it.
    bool TapWhenReady(engine::Button& button, double seconds = 3.0) {
        const double limit = Scene().Time().time + seconds;
        while (!Reachable(button) && Scene().Time().time < limit) Frames(1);
        return TapOn(button);
    }
    // The view showing the level, or null when its row is off screen.
    HomeCellView* CellOf(int levelIndex) {
        for (const auto& ref : List().ActiveCellViews()) {
            auto* view = dynamic_cast<HomeCellView*>(ref.Get());
            if (view != nullptr && view->Data() != nullptr &&
                view->Data()->LevelIndex == levelIndex)
                return view;
        }
        return nullptr;
    }
    static bool TakesTouches(const UIPage& page) {
        return page.GetCanvas()->Enabled() && page.GetCanvasGroup()->interactable;
    }
    // Drags a finger across the list by `dy` screen pixels over `frames` frames and lets go.
    void DragList(float dy, int frames = 20) {
        const engine::Vec2 from = Centre(List());
        Finger().Press(0, from);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            Finger().Move(0, from + engine::Vec2(0.0f, dy * static_cast<float>(i) / frames));
            Frames(1);
        }
        Finger().Release(0);
        Frames(1);
    }

    std::vector<std::unique_ptr<LevelData>> extra;
};

}  // namespace game::testing
