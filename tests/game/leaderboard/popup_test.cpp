/*
 * Follows the pop-up through showing, counting, scrolling and hiding, frame by frame. A show runs
 * in a chain: the body grows, then the header count and the list scroll run together, and then the
 * floating row gives way to the player's own row and the completion is called. The frame counts in
 * these tests follow from that chain at 60 frames a second, where an animation spends its first
 * frame on its start value. A changed duration or an added step therefore shifts the numbers.
 */
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"
#include "game/leaderboard/leaderboard_fixture.h"

#include <set>
#include <string>

namespace leaderboard_test {
namespace {

using PopupTest = LeaderboardFixture;

TEST_F(PopupTest, AClimbFrom500To480ShowsTheRanksAroundTheNewOneAndCountsToIt) {
    int completed = 0;
    board->Show(500, 480, [&] { ++completed; });
    // Made on first need, beneath the parent's other widgets, and reset at once.
    ASSERT_NE(board->CurrentPopup(), nullptr);
    EXPECT_EQ(Popup().GetTransform().SiblingIndex(), 0);
    EXPECT_EQ(BodyScale(), 0.0f);
    EXPECT_FALSE(Popup().scrollView->Enabled());
    // The new rank is stored by the call itself, before anything moves, so hiding the pop-up early
    // doesn't lose the climb.
    EXPECT_EQ(StoredRank(), 480);
    Frames(1);

    ASSERT_EQ(Popup().allLeaders.size(), 7u);
    // A climber sits in the third row with two better ranks above, so the top row is 480 - 2 = 478
    // and the last one 484.
    for (int j = 0; j < 7; ++j) EXPECT_EQ(RankOf(Row(j)), 478 + j) << "row " << j;
    const std::set<std::string> names{"Ada", "Bo", "Cy", "Di", "Ed"};
    // Row 2 is left out because it holds the player, whose name doesn't come from the list.
    for (int j : {0, 1, 3, 4, 5, 6}) EXPECT_TRUE(names.count(Row(j).username->text)) << j;
    EXPECT_EQ(Row(2).username->text, "Tester");
    EXPECT_FALSE(Row(2).content->ActiveSelf()) << "the player's place waits for the floating row";
    EXPECT_EQ(Row(2).GetComponent<engine::Image>()->color, Row(2).playerColor);
    EXPECT_EQ(Row(2).icon->sprite.name, "rank_up");
    EXPECT_EQ(Row(2).icon->color, engine::Rgba::Green());
    EXPECT_TRUE(Popup().playerItemContainer->ActiveSelf());
    EXPECT_EQ(RankOf(*Popup().playerItem), 500);
    EXPECT_EQ(Popup().title->text, "Weekly board");

    Frames(9);  // 0.15 s of the 0.3 s growth
    EXPECT_NEAR(BodyScale(), 0.5f, 0.06f);
    // Growth takes 18 frames after its first one; these bring the total to 20, so the body is full
    // and the count has just begun.
    Frames(10);
    EXPECT_EQ(BodyScale(), 1.0f);
    EXPECT_TRUE(Popup().scrollView->Enabled());
    Frames(30);  // half of the count and of the scroll
    EXPECT_GT(Header(), 150);
    EXPECT_LT(Header(), 330) << "the first count runs from 0";
    EXPECT_NEAR(Popup().scrollView->VerticalNormalizedPosition(), 0.75f, 0.05f);
    EXPECT_EQ(completed, 0);
    // Brings the total to 85 frames, past the 1 + 18 of the growth and the 60 of the count.
    Frames(35);
    EXPECT_EQ(Header(), 480);
    EXPECT_NEAR(Popup().scrollView->VerticalNormalizedPosition(), 1.0f, 1e-4f) << "at the top";
    EXPECT_FALSE(Popup().playerItemContainer->ActiveSelf());
    EXPECT_TRUE(Row(2).content->ActiveSelf());
    EXPECT_EQ(completed, 1);
}

struct RowCase {
    const char* name;
    int oldRank;
    int newRank;
    // Index of the player's row, where 0 is the top one; topRank is the rank shown in that top
    // row.
    int playerRow;
    int topRank;
    const char* icon;
    // Normalised scroll position: 1 is the top of the list and 0 the bottom.
    float scrollEnd;
};

class PlayerRow : public LeaderboardFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(PlayerRow, SitsWhereItsRankFallsAndTheListScrollsTowardsIt) {
    const RowCase& c = GetParam();
    // Without growth, 70 frames cover the whole one-second count.
    data->popupAppearDuration = 0.0f;
    board->Show(c.oldRank, c.newRank);
    Frames(70);
    for (int j = 0; j < 7; ++j) {
        EXPECT_EQ(RankOf(Row(j)), c.topRank + j) << "row " << j;
        // Compares two truth values, so the player's name must be in the expected row and in no
        // other.
        EXPECT_EQ(Row(j).username->text == "Tester", j == c.playerRow) << "row " << j;
    }
    EXPECT_EQ(Row(c.playerRow).icon->sprite.name, c.icon);
    EXPECT_NEAR(Popup().scrollView->VerticalNormalizedPosition(), c.scrollEnd, 1e-4f);
    EXPECT_EQ(Header(), c.newRank);
}

// A climb or an unchanged rank puts two ranks above the player, cut short at rank 1: new rank 2
// gives top rank 1 and row 1. A fall puts two below instead, so of seven rows the player takes row
// 4 and the top is 500 - 4 = 496.
INSTANTIATE_TEST_SUITE_P(Ranks, PlayerRow,
                         ::testing::Values(RowCase{"ClimbToFirst", 5, 1, 0, 1, "rank_up", 1.0f},
                                           RowCase{"ClimbToSecond", 12, 2, 1, 1, "rank_up", 1.0f},
                                           RowCase{"StayThird", 3, 3, 2, 1, "rank_up", 1.0f},
                                           RowCase{"FallBack", 480, 500, 4, 496, "rank_down",
                                                   0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupTest, WithoutDurationsTheBodyIsFullAtOnceAndCountAndScrollEndOneFrameLater) {
    data->popupAppearDuration = 0.0f;
    data->rankCounterAnimationDuration = 0.0f;
    int completed = 0;
    board->Show(700, 700, [&] { ++completed; });
    // A step without duration still takes effect in the frame after it was started. The body is
    // full in this frame, its completion starts the count, and the count ends in the next.
    Frames(1);
    EXPECT_EQ(BodyScale(), 1.0f);
    EXPECT_TRUE(Popup().scrollView->Enabled());
    EXPECT_EQ(Header(), 0) << "nothing jumps in the frame the count starts";
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(Header(), 700);
    EXPECT_NEAR(Popup().scrollView->VerticalNormalizedPosition(), 1.0f, 1e-4f);
    EXPECT_EQ(completed, 1);
}

TEST_F(PopupTest, HidingShrinksAndSwitchesOffOnceAndAHiddenPopupIgnoresHiding) {
    board->Show(500, 480);
    Frames(90);
    int hidden = 0;
    board->Hide([&] { ++hidden; });
    Frames(7);  // 0.1 s of the 0.2 s, counted from the first update a frame after the call
    EXPECT_NEAR(BodyScale(), 0.5f, 0.01f);
    Frames(10);
    EXPECT_FALSE(Popup().Object().ActiveSelf());
    EXPECT_EQ(hidden, 1);
    // The pop-up is already switched off, so this call does nothing and its callback isn't called
    // either.
    board->Hide([&] { ++hidden; });
    Frames(20);
    EXPECT_EQ(hidden, 1);
}

class HideDuringShow : public LeaderboardFixture, public ::testing::WithParamInterface<float> {};

// Hiding replaces the growth, so the rest of the chain never starts. Two durations are tried
// because shrinking and switching off at once must both break it.
TEST_P(HideDuringShow, StopsTheShowWhereItIs) {
    data->popupDisappearDuration = GetParam();
    int shown = 0;
    board->Show(500, 480, [&] { ++shown; });
    Frames(10);  // still growing
    board->Hide();
    // Two seconds, longer than the 1.3 s the full show would take, so a chain that survived would
    // show up.
    Frames(120);
    EXPECT_FALSE(Popup().Object().ActiveSelf());
    EXPECT_EQ(shown, 0) << "the show never finished";
    EXPECT_EQ(Header(), 0) << "the count never started";
}

INSTANTIATE_TEST_SUITE_P(Durations, HideDuringShow, ::testing::Values(0.2f, 0.0f),
                         [](const auto& info) { return info.param > 0 ? "Animated" : "AtOnce"; });

TEST_F(PopupTest, HidingAtOnceDuringTheCountStopsTheCounterToo) {
    data->popupDisappearDuration = 0.0f;
    board->Show(500, 480);
    Frames(50);  // grown, and counting
    const int counted = Header();
    ASSERT_GT(counted, 0);
    ASSERT_LT(counted, 480);
    board->Hide();
    Frames(90);
    // The count stops where it was, while GetCount() still gives the target of 480.
    EXPECT_EQ(Header(), counted);
    EXPECT_EQ(Popup().playerRankCounter->GetCount(), 480);
}

TEST_F(PopupTest, TheSamePopupIsReusedAndItsCounterCountsOnFromItsLastValue) {
    board->Show(500, 480);
    Frames(90);
    lb::UI::Popup* first = &Popup();
    board->Hide();
    Frames(20);
    board->Show(480, 470);
    Frames(1);
    EXPECT_EQ(&Popup(), first);
    int popups = 0;
    for (engine::GameObject* o : scene.Objects())
        popups += o->GetComponent<lb::UI::Popup>() ? 1 : 0;
    EXPECT_EQ(popups, 1);
    Frames(30);  // grown, and a little of the count
    // About 12 frames into the count. One that started from 0 would be near 470 * 12 / 60 = 94, so
    // a value of 470 or more shows that it went on from 480.
    EXPECT_LE(Header(), 480);
    EXPECT_GE(Header(), 470);
    Frames(70);
    EXPECT_EQ(Header(), 470);
}

TEST_F(PopupTest, TooFewRowsAreRefusedWithAnError) {
    board->Show(500, 480);
    Frames(90);
    // A climber's place is the third row, so two rows can't hold it. Show() is called on the
    // pop-up itself because the check belongs to it and not to the board.
    Popup().allLeaders.resize(2);
    engine::log::Capture log;
    Popup().Show(480, 470);
    EXPECT_EQ(log.CountContaining(engine::log::Level::Error, "at least 3 rows"), 1);
}

}  // namespace
}  // namespace leaderboard_test
