/*
 * Builds the leaderboard's widgets in code and wires their components to one another through
 * public pointers. AddLeaderboardToHome finds the board data, has AddLeaderboardPage build the
 * hidden sliding page, then adds a tab for it and moves the notification bubble onto that tab. The
 * pop-up is not built along with the page: the Leaderboard component receives a template, which
 * runs BuildPopup on the root it is handed. The board data is held by pointer or captured
 * reference throughout, so it must outlive the page and the template.
 */
#include "game/scene/leaderboard_page.h"

#include "game/scene/home_screen.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/ui/button_with_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/linear_layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"
#include "game/content/asset_database.h"
#include "game/leaderboard/counter.h"
#include "game/leaderboard/item.h"
#include "game/leaderboard/leader_board_data.h"
#include "game/leaderboard/leaderboard.h"
#include "game/leaderboard/leaderboard_page_manager.h"
#include "game/leaderboard/popup.h"
#include "game/scene/game_scene.h"
#include "game/scene/scene_widgets.h"
#include "game/ui/ui_game_state_page.h"
#include "game/ui/ui_page_popup.h"
#include "game/ui/ui_page_slide.h"

#include <string>

namespace game::scene {

namespace lb = Brindlewick::FakeLeaderboard::Src;
using engine::GameObject;
using engine::Rgba;
using engine::Vec2;

namespace {

// The row size, the spacing and the padding also feed the height of the scrolled content in
// BuildPopup, so a change here resizes the list's scroll range as well.
constexpr Vec2 kRowSize{840.0f, 110.0f};
constexpr float kRowSpacing = 12.0f;
constexpr float kListPadding = 10.0f;
// Shows about five rows, so the list has room to scroll in both directions.
constexpr Vec2 kListSize{860.0f, 600.0f};
// Shared by the list and by the holder of the floating row, both anchored at the body's centre, so
// that the floating row stays over the middle of the list when this moves.
constexpr Vec2 kListPosition{0.0f, -150.0f};
const Rgba kRowColor{0.97f, 0.95f, 0.9f, 1.0f};
const Rgba kPlayerRowColor{0.16f, 0.55f, 0.95f, 1.0f};
const Rgba kNameColor{0.2f, 0.2f, 0.25f, 1.0f};

engine::TextLabel& Label(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                         Vec2 size, const std::string& text, float fontSize, Rgba color) {
    // The label goes on a widget of its own, so callers can reach that object through the returned
    // label and add more to it, as the rank counters do.
    engine::TextLabel& label =
        AddLabel(Widget(parent, name, anchor, position, size), text, fontSize);
    label.color = color;
    return label;
}

// One board row: its background, and the flag, name and rank inside its content.
lb::UI::Item& AddRow(GameObject& parent, const std::string& name) {
    // The anchor at the top centre suits rows stacked by the list's layout group; BuildPopup
    // changes it for the one row that floats outside the list.
    GameObject& row = Widget(parent, name, {0.5f, 1.0f}, {0.0f, 0.0f}, kRowSize);
    AddPicture(row, "leaderboard_row").color = kRowColor;
    auto& item = row.AddComponent<lb::UI::Item>();
    item.playerColor = kPlayerRowColor;
    // Flag, name and rank share this child, so item.content covers them together but leaves out
    // the background picture, which is on the row itself.
    GameObject& content = StretchedWidget(row, "Content");
    item.content = &content;
    item.icon =
        &AddPicture(Widget(content, "Flag", {0.0f, 0.5f}, {80.0f, 0.0f}, {90.0f, 64.0f}), "");
    item.username = &Label(content, "Name", {0.0f, 0.5f}, {380.0f, 0.0f}, {420.0f, 80.0f}, "",
                           40.0f, kNameColor);
    engine::TextLabel& place = Label(content, "Place", {1.0f, 0.5f}, {-90.0f, 0.0f},
                                     {160.0f, 80.0f}, "", 44.0f, kNameColor);
    // The counter sits on the label's own object and needs the pointer to it as well; the item in
    // turn reaches the rank through the counter, not through the label.
    auto& counter = place.Object().AddComponent<lb::UI::Counter>();
    counter.label = &place;
    item.placeCounter = &counter;
    return item;
}

void BuildPopup(GameObject& root, lb::LeaderBoardData& data, int rows) {
    // The root already exists when the template hands it over, so StretchedWidget, which creates
    // its object, cannot be used; the same full stretch is set up by hand.
    auto& rect = root.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    auto& popup = root.AddComponent<lb::UI::Popup>();
    popup.data = &data;

    // The body catches fingers, so that none reaches the home screen behind it.
    GameObject& body = Widget(root, "Body", {0.5f, 0.5f}, {0.0f, -40.0f}, {940.0f, 1300.0f});
    AddPicture(body, "leaderboard_panel", true);
    popup.popup = &body;
    // The title is read from the data once, while the pop-up is being built.
    popup.title = &Label(body, "Title", {0.5f, 1.0f}, {0.0f, -90.0f}, {800.0f, 110.0f},
                         data.PopupTitle(), 72.0f, kNameColor);
    Label(body, "RankCaption", {0.5f, 1.0f}, {-170.0f, -220.0f}, {420.0f, 80.0f}, "Your rank",
          44.0f, kNameColor);
    engine::TextLabel& rankLabel = Label(body, "RankNumber", {0.5f, 1.0f}, {200.0f, -220.0f},
                                         {300.0f, 90.0f}, "", 64.0f, kPlayerRowColor);
    auto& rankCounter = rankLabel.Object().AddComponent<lb::UI::Counter>();
    // The rank in the header sets its own format; the counters made by AddRow keep the component's
    // default.
    rankCounter.format = "#{0}";
    rankCounter.label = &rankLabel;
    popup.playerRankCounter = &rankCounter;

    GameObject& list = Widget(body, "List", {0.5f, 0.5f}, kListPosition, kListSize);
    // The pictures of the rows do not catch fingers, so the list's own picture has to: otherwise a
    // drag over the rows would land on the body behind the list. The mask cuts off rows that lie
    // outside the list's rectangle.
    AddPicture(list, "leaderboard_list", true);
    list.AddComponent<engine::RectMask>();
    auto& scroll = list.AddComponent<engine::ScrollView>();
    scroll.movementType = engine::ScrollView::MovementType::Clamped;
    GameObject& content = list.GetScene().CreateObject("Content", &list.GetTransform());
    auto& contentRect = content.AddComponent<engine::RectTransform>();
    // Anchored along the top edge with its pivot there too, the content takes the list's full
    // width and extends downwards from the top. Neither widget helper gives this mix of stretching
    // across and a fixed height.
    contentRect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    contentRect.SetPivot({0.5f, 1.0f});
    // With 7 rows this is 7 * 110 + 6 * 12 + 2 * 10 = 862, against a list 600 high, which leaves
    // 262 to scroll. There is one gap fewer than there are rows.
    contentRect.SetSizeDelta(
        {0.0f, rows * kRowSize.y + (rows - 1) * kRowSpacing + 2.0f * kListPadding});
    contentRect.SetAnchoredPosition({0.0f, 0.0f});
    auto& layout = content.AddComponent<engine::VerticalLayoutGroup>();
    // Spacing and padding must be the values used in the height above, or the rows would not fill
    // the content exactly.
    layout.spacing = kRowSpacing;
    layout.padding = {0.0f, 0.0f, kListPadding, kListPadding};
    layout.childAlignment = engine::ChildAlignment::UpperCenter;
    scroll.content = &contentRect;
    popup.scrollView = &scroll;
    popup.contentRect = &contentRect;
    for (int j = 0; j < rows; ++j)
        popup.allLeaders.emplace_back(&AddRow(content, "Row" + std::to_string(j)));

    // Over the middle of the list, where the old row floats while the list moves under it.
    GameObject& holder = Widget(body, "PlayerItemContainer", {0.5f, 0.5f}, kListPosition, kRowSize);
    popup.playerItemContainer = &holder;
    GameObject& floating = AddRow(holder, "PlayerItem").Object();
    // AddRow anchored the row to its parent's top edge, which here is 55 above the middle of a
    // holder only one row high; anchoring at the centre puts it squarely over the holder.
    floating.GetComponent<engine::RectTransform>()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    popup.playerItem = floating.GetComponent<lb::UI::Item>();
    // The floating row is hidden through its holder, so whoever shows it has to switch on the
    // holder, not the row.
    holder.SetActive(false);
}

// Shown once, on the first visit: what the board is and how to climb it.
UIPagePopup& AddOnboarding(GameObject& page) {
    GameObject& root = StretchedWidget(page, "LeaderboardOnboarding");
    root.AddComponent<engine::Canvas>();
    root.AddComponent<engine::CanvasGroup>();
    // Created before the body, so it lies behind it, and it catches the fingers that miss the body
    // and would otherwise reach the page.
    AddPicture(StretchedWidget(root, "Dimmer"), "popup_dimmer", true).color = Rgba(0, 0, 0, 0.6f);
    GameObject& body = Widget(root, "Body", {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 820.0f});
    AddPicture(body, "onboarding_panel", true);
    Label(body, "Title", {0.5f, 1.0f}, {0.0f, -110.0f}, {760.0f, 110.0f}, "Climb the ranks!", 64.0f,
          kNameColor);
    Label(body, "Text", {0.5f, 0.5f}, {0.0f, 40.0f}, {760.0f, 300.0f},
          "Win levels, then come back here: every visit after a win moves you up the board.", 40.0f,
          kNameColor);
    GameObject& close = Widget(body, "Close", {0.5f, 0.0f}, {0.0f, 140.0f}, {360.0f, 140.0f});
    AddPicture(close, "button_Close", true);
    AddLabel(StretchedWidget(close, "Label"), "Got it!").color = Rgba::White();
    // MakeButton would add a plain Button, while the pop-up's closeButton is given a
    // ButtonWithText, so the same parts are put together by hand here.
    auto& button = close.AddComponent<engine::ButtonWithText>();
    auto& popup = root.AddComponent<UIPagePopup>();
    popup.popupBody = &body;
    popup.closeButton = &button;
    return popup;
}

}  // namespace

engine::Template LeaderboardPopupTemplate(lb::LeaderBoardData& data, int rows) {
    // The build function keeps a reference to the data but its own copy of the row count; it runs
    // when the template is instantiated, which may be long after this call returns.
    return engine::Template{"LeaderboardPopup",
                            [&data, rows](GameObject& root) { BuildPopup(root, data, rows); }};
}

LeaderboardPage AddLeaderboardPage(GameObject& pagesParent, lb::LeaderBoardData& data,
                                   GameObject* bubbleParent) {
    LeaderboardPage built;
    GameObject& root = StretchedWidget(pagesParent, "LeaderboardPage");
    // Hidden until the home screen slides it in; a drawing surface that is off is not touched.
    root.AddComponent<engine::Canvas>().SetEnabled(false);
    root.AddComponent<engine::CanvasGroup>();
    AddPicture(root, "leaderboard_background");
    built.page = &root.AddComponent<UIPageSlide>();

    // The board gets a plain child object without a rectangle, and is given the page's root, which
    // has the drawing surface, as the parent for its pop-up.
    GameObject& board = root.GetScene().CreateObject("Leaderboard", &root.GetTransform());
    built.leaderboard = &board.AddComponent<lb::Leaderboard>();
    built.leaderboard->popupCanvasParent = &root;
    built.leaderboard->data = &data;
    built.leaderboard->leaderBoardPopup = LeaderboardPopupTemplate(data);

    built.onboarding = &AddOnboarding(root);

    // Without a parent of its own the bubble becomes a sibling of the page, not a child, so it can
    // be seen while the page's surface is off.
    GameObject& bubble =
        Widget(bubbleParent != nullptr ? *bubbleParent : pagesParent, "LeaderboardBubble",
               {1.0f, 1.0f}, {-70.0f, -70.0f}, {64.0f, 64.0f});
    AddPicture(bubble, "notification_bubble").color = Rgba(0.95f, 0.25f, 0.2f, 1.0f);
    Label(bubble, "Mark", {0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 64.0f}, "!", 44.0f, Rgba::White());
    bubble.SetActive(false);
    built.bubble = &bubble;

    // The manager comes last, as it points at the page, the onboarding pop-up and the bubble built
    // above.
    built.manager = &root.AddComponent<LeaderboardPageManager>();
    built.manager->page = built.page;
    built.manager->onboardingPopup = built.onboarding;
    built.manager->leaderboardButtonNotificationBubble = &bubble;
    built.manager->leaderBoardData = &data;
    return built;
}

LeaderboardPage AddLeaderboardToHome(GameScene& game, content::AssetDatabase& assets) {
    lb::LeaderBoardData* data = assets.FindLeaderBoardData();
    UIGameStatePage* home = game.Page(GameState::Home);
    // The Home page is looked up only to learn whether it exists, since the screen used below is
    // its content. Either one missing gives a result full of null pointers, so callers must test
    // before using it.
    if (data == nullptr || home == nullptr) {
        engine::log::Warning(
            "no leaderboard data in the assets (leaderboard/); the home screen has no "
            "leaderboard");
        return {};
    }
    HomeScreen& screen = game.Home();
    // The tab needs the page and the bubble needs the tab, so the page is built first without a
    // bubble parent and the bubble moves afterwards.
    LeaderboardPage built = AddLeaderboardPage(screen.PageArea(), *data);
    // Between the level list and the options, with its bubble on its tab.
    engine::GameObject& tab = screen.AddTab(*built.page, "LeaderboardPage", "Ranks", 1);
    // Passing false keeps the bubble's local layout instead of its place on screen, so its offset
    // of 70 from the top right corner now counts from the tab's corner.
    built.bubble->GetTransform().SetParent(&tab.GetTransform(), false);
    return built;
}

}  // namespace game::scene
