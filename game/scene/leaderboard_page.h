#pragma once

#include "engine/core/template.h"

namespace engine {
class GameObject;
}
namespace Brindlewick::FakeLeaderboard::Src {
class LeaderBoardData;
class Leaderboard;
}  // namespace Brindlewick::FakeLeaderboard::Src
namespace game {
class LeaderboardPageManager;
class UIPagePopup;
class UIPageSlide;
namespace content {
class AssetDatabase;
}
}  // namespace game

namespace game::scene {

class GameScene;

// Rows of the leaderboard pop-up: the player's row sits third on a climb, so a few more show the
// ranks around it.
constexpr int kLeaderboardRows = 7;

// What AddLeaderboardPage built.
struct LeaderboardPage {
    UIPageSlide* page = nullptr;
    LeaderboardPageManager* manager = nullptr;
    Brindlewick::FakeLeaderboard::Src::Leaderboard* leaderboard = nullptr;
    UIPagePopup* onboarding = nullptr;
    engine::GameObject* bubble = nullptr;
};

// The leaderboard pop-up: a body with the title, the player's rank counter, a scrolling list of
// `rows` board rows and the floating player row.
engine::Template LeaderboardPopupTemplate(Brindlewick::FakeLeaderboard::Src::LeaderBoardData& data,
                                          int rows = kLeaderboardRows);

// Adds the leaderboard, one of the home screen's sliding pages, as the last child of
// `pagesParent`: the page with its LeaderboardPageManager, the Leaderboard (which makes the
// pop-up on the first visit) and the onboarding pop-up. The page starts hidden (its surface off)
// and not initialised: the home screen initialises it and slides it in and out. The notification
// bubble goes under `bubbleParent` (the page's selector) or, without one, under `pagesParent`;
// it starts switched off.
LeaderboardPage AddLeaderboardPage(engine::GameObject& pagesParent,
                                   Brindlewick::FakeLeaderboard::Src::LeaderBoardData& data,
                                   engine::GameObject* bubbleParent = nullptr);

// The game scene's leaderboard: its page under the Home page, when the assets hold leaderboard
// data; without them a warning, and no leaderboard (all null).
LeaderboardPage AddLeaderboardToHome(GameScene& game, content::AssetDatabase& assets);

}  // namespace game::scene
