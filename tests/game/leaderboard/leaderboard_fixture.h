/*
 * Builds the small world that the rank and pop-up tests share: a canvas with the Leaderboard on
 * it, wired to hand-made data before the scene starts. A test adjusts the data or the stored rank,
 * calls the board, steps frames of 1/60 s and reads the outcome back through the helpers. The
 * board holds a plain pointer to the data, so a change made after SetUp still reaches it.
 */
#pragma once

#include "engine/core/scene.h"
#include "engine/prefs/prefs.h"
#include "engine/random/random.h"
#include "engine/render/screen.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/leaderboard/counter.h"
#include "game/leaderboard/item.h"
#include "game/leaderboard/leader_board_data.h"
#include "game/leaderboard/leaderboard.h"
#include "game/leaderboard/popup.h"
#include "game/scene/leaderboard_page.h"

#include <gtest/gtest.h>

#include <memory>

namespace leaderboard_test {

namespace lb = Brindlewick::FakeLeaderboard::Src;

// Five names, three flags, first ranks 1000..1999 and climbs of 10..29, as the play scene has.
inline std::unique_ptr<lb::LeaderBoardData> MakeData() {
    auto data = std::make_unique<lb::LeaderBoardData>();
    data->playerName = "Tester";
    data->popupTitle = "Weekly board";
    data->usernamesText = "Ada\nBo\nCy\nDi\nEd";
    data->countries = {{"flag_fr"}, {"flag_jp"}, {"flag_br"}};
    data->rankUpSprite = {"rank_up"};
    data->rankUpColor = engine::Rgba::Green();
    data->rankDownSprite = {"rank_down"};
    data->rankDownColor = engine::Rgba::Red();
    data->rankCounterAnimationDuration = 1.0f;
    data->popupAppearDuration = 0.3f;
    data->popupDisappearDuration = 0.2f;
    data->minInitialRankPosition = 1000;
    data->maxInitialRankPosition = 2000;
    data->minRankDecrement = 10;
    data->maxRankDecrement = 30;
    return data;
}

// A scene with a canvas and the Leaderboard on it, whose pop-up comes from the game's template.
class LeaderboardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        // A fixed seed makes the drawn ranks, names and flags the same from run to run.
        engine::Random::Seed(7);
        scene.AddSystem<engine::Screen>(1080, 1920);
        scene.AddSystem<engine::UiSystem>(scene);
        scene.AddSystem<engine::TweenSystem>(scene);
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        // A plain widget, so that the pop-up's place beneath the others is checked against more
        // than the board itself.
        scene.CreateObject("Sibling", &canvas->GetTransform())
            .AddComponent<engine::RectTransform>();
        engine::GameObject& o = scene.CreateObject("Leaderboard", &canvas->GetTransform());
        board = &o.AddComponent<lb::Leaderboard>();
        board->popupCanvasParent = canvas;
        board->data = data.get();
        board->leaderBoardPopup = game::scene::LeaderboardPopupTemplate(*data);
        scene.Start();
    }
    // Prefs are reached through static calls and outlive the fixture, so a rank stored here must
    // not reach the next test.
    void TearDown() override { engine::Prefs::OpenInMemory(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(1.0f / 60.0f);
    }
    // Needs a board that has been shown at least once, since the pop-up is made on first need.
    lb::UI::Popup& Popup() {
        lb::UI::Popup* popup = board->CurrentPopup();
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    lb::UI::Item& Row(int j) { return *Popup().allLeaders[static_cast<std::size_t>(j)].Get(); }
    static int RankOf(const lb::UI::Item& row) { return row.placeCounter->GetCount(); }
    float BodyScale() { return Popup().popup->GetTransform().LocalScale().x; }
    // The number on display at this moment, which differs from GetCount() while the counter is
    // still running.
    int Header() { return Popup().playerRankCounter->AnimatedValue(); }
    // A missing key gives -1, which can't pass for a rank the board stored, as those start at 1.
    int StoredRank() { return engine::Prefs::GetInt(lb::Leaderboard::PlayerRankKey, -1); }

    // Declared before the scene and so destroyed after it, which keeps the board's pointer valid
    // for as long as the scene lives.
    std::unique_ptr<lb::LeaderBoardData> data = MakeData();
    engine::Scene scene;
    engine::GameObject* canvas = nullptr;
    lb::Leaderboard* board = nullptr;
};

}  // namespace leaderboard_test
