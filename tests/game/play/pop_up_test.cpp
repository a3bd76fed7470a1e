/*
 * Checks how ingredient pop-ups show a number, count it down, turn it into a check mark and return
 * to the pool. LookOf reduces a pop-up to one string, and Watch steps a scene frame by frame and
 * records when that string changes, so tests can compare looks and times. PopUpTest builds a small
 * scene around one group of pop-ups, RecipeNeedTest adds a recipe and a RecipeNeed to that scene,
 * and TankPopUpTest plays the real game scene. The scene has to be started or launched before the
 * pop-ups are used.
 */
#include "support/game_scene_fixture.h"

#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/board/level_manager.h"
#include "game/flow/recipe.h"
#include "game/play/item_pop_up.h"
#include "game/play/recipe_manager.h"
#include "game/play/tank.h"
#include "game/play/tank_pop_up_manager.h"

#include <functional>
#include <string>
#include <vector>

namespace game {
namespace {

// What a pop-up shows: its number with icon and backdrop, or "done" and the number the check mark
// hides; anything else is a mixed look no player should see.
std::string LookOf(const ItemPopUp& p) {
    const bool number = p.nbText->Enabled(), icon = p.iconImage->Enabled(),
               back = p.iconBackground->Enabled();
    const bool check = p.checkMark->Enabled();
    if (!check && number && icon && back) return p.nbText->text;
    if (check && !number && !icon && !back) return "done " + p.nbText->text;
    // The prefix keeps an inconsistent pop-up from equalling an expected look: a check mark beside
    // a visible 0 gives "mixed 0", which matches neither "0" nor "done 0".
    return "mixed " + p.nbText->text;
}

struct Change {
    float at;  // seconds from the start of the watch
    std::string look;
};

// Every change of look of `p` over `seconds`, frame by frame.
std::vector<Change> Watch(engine::Scene& scene, const ItemPopUp& p, float seconds) {
    // The look on entry is only the baseline and is not recorded, so an empty result means that
    // nothing changed. Looks are compared once per frame, so two changes within one frame appear
    // as a single one.
    std::vector<Change> changes;
    std::string last = LookOf(p);
    const float frame = 1.0f / 60.0f;
    for (float t = 0.0f; t < seconds; t += frame) {
        scene.Frame(frame);
        if (const std::string now = LookOf(p); now != last) {
            // The frame has already run by now, so the change is dated to its end, t + frame.
            changes.push_back({t + frame, now});
            last = now;
        }
    }
    return changes;
}

// A bounce that is cut short or never undone would leave the pop-up slightly too large or small,
// which LookOf cannot see.
void ExpectRestingScale(const ItemPopUp& p) {
    const engine::Vec3 scale = p.GetTransform().LocalScale();
    EXPECT_NEAR(scale.x, 1.0f, 1e-4f);
    EXPECT_NEAR(scale.y, 1.0f, 1e-4f);
    EXPECT_NEAR(scale.z, 1.0f, 1e-4f);
}

std::vector<std::string> Looks(const std::vector<Change>& changes) {
    std::vector<std::string> out;
    for (const auto& c : changes) out.push_back(c.look);
    return out;
}

// The pop-ups over the real pop-up template, with the icons of the real ingredient settings.
class PopUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        content = std::make_unique<scene::GameContent>(&belts);
        scene.AddSystem<engine::TweenSystem>(scene);
        // The scene keeps plain pointers to the level, the settings and the template, so they are
        // wired up before Start and have to outlive the scene.
        level._itemSetting = &content->Ingredients();
        scene.CreateObject("LevelManager").AddComponent<LevelManager>().levelData = &level;
        group = &scene.CreateObject("PopUps").AddComponent<TankPopUpManager>();
        group->itemPopUpTemplate = &content->itemPopUpTemplate;
        scene.Start();
    }
    void TearDown() override { ProcessStateReset::ResetAll(); }

    // Relies on AddPopUp appending to the list. The reference stays readable after ClearPopUp,
    // because the pool keeps the object for its next use.
    ItemPopUp& Add(ItemType type, int nb) {
        group->AddPopUp(type, nb);
        return *group->popUpList.back();
    }

    // Members are destroyed in reverse order, so the scene goes before the content, level and
    // belts that it points to.
    BlockSetting belts;
    LevelData level;
    std::unique_ptr<scene::GameContent> content;
    engine::Scene scene;
    TankPopUpManager* group = nullptr;
};

TEST_F(PopUpTest, AfterAPauseTheNumberCountsDownOncePerIngredientThenShowsTheTrueRemainder) {
    // The value is the total gathered so far and added is the size of this link. The label steps
    // down from the shown number once per added ingredient and then takes goal - value: with 10,
    // 6, 3 the steps head for 7, but the end sets 10 - 6 = 4.
    struct Case {
        const char* name;
        int goal, value, added;
        std::vector<std::string> looks;
    };
    const Case cases[] = {
        {"three thrown", 10, 3, 3, {"9", "8", "7"}},
        // The last count step and the end step fall in the same frame: 7 gives way to 4 at once.
        {"three thrown with a bonus", 10, 6, 3, {"9", "8", "4"}},
        {"one more than needed", 3, 4, 4, {"2", "1", "done 0", "done -1"}},
        {"exactly the goal", 2, 2, 2, {"1", "done 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first leaves the group with only this case's pop-up.
        group->ClearPopUp();
        ItemPopUp& p = Add(ItemType::Carrot, c.goal);
        ASSERT_EQ(LookOf(p), std::to_string(c.goal));
        p.UpdateValue(c.value, c.goal, c.added);
        // Long enough for the longest case: a pause of at least 0.6 s and four steps of about 0.1
        // s.
        const auto changes = Watch(scene, p, 1.5f);
        EXPECT_EQ(Looks(changes), c.looks);
        ASSERT_FALSE(changes.empty());
        EXPECT_GE(changes.front().at, 0.6f) << "nothing counts while the ingredients fly";
        // The tolerance of 0.02 s is a little more than one frame of 1/60 s, since a change is
        // only noticed at the end of a frame.
        for (std::size_t k = 1; k < changes.size(); ++k)
            EXPECT_NEAR(changes[k].at - changes[k - 1].at, 0.1f, 0.02f) << "one bounce each";
        ExpectRestingScale(p);
    }
}

TEST_F(PopUpTest, ASecondLinkDuringTheCountDownSetsTheFirstRemainderAndCountsAgainFromThere) {
    ItemPopUp& p = Add(ItemType::Carrot, 10);
    p.UpdateValue(3, 10, 3);
    // Past the pause and the first step but before the second, so the count-down is interrupted
    // with 9 on show.
    scene.Advance(0.73f);
    ASSERT_EQ(LookOf(p), "9");
    // The first link's remainder is 10 - 3 = 7, which has to appear before the new steps start.
    // The two new ingredients then lead through 6 to 10 - 5 = 5.
    p.UpdateValue(5, 10, 2);
    EXPECT_EQ(LookOf(p), "7") << "the first count-down ends on its true remainder at once";
    const auto changes = Watch(scene, p, 1.5f);
    EXPECT_EQ(Looks(changes), (std::vector<std::string>{"6", "5"}));
    ASSERT_FALSE(changes.empty());
    EXPECT_GE(changes.front().at, 0.6f) << "a new pause";
    ExpectRestingScale(p);  // although the first count-down was stopped in the middle of a bounce
}

TEST_F(PopUpTest, TheGroupSpawnsItsPopUpsAsChildrenAndUpdatesTheFirstOfAType) {
    ItemPopUp& carrot = Add(ItemType::Carrot, 4);
    ItemPopUp& tomato = Add(ItemType::Tomato, 2);
    ItemPopUp& secondCarrot = Add(ItemType::Carrot, 9);
    ASSERT_EQ(group->popUpList.size(), 3u);
    for (const auto& ref : group->popUpList)
        EXPECT_EQ(ref->GetTransform().Parent(), &group->GetTransform());
    EXPECT_EQ(carrot.iconImage->sprite.name, "icon_Carrot");
    EXPECT_EQ(tomato.iconImage->sprite.name, "icon_Tomato");
    EXPECT_EQ(tomato.itemType, ItemType::Tomato);
    EXPECT_EQ(LookOf(tomato), "2");

    group->UpdateValue(ItemType::Tomato, 2, 2, 2);
    group->UpdateValue(ItemType::Carrot, 1, 4, 1);
    group->UpdateValue(ItemType::Lettuce, 1, 1, 1);  // no pop-up of that kind: ignored
    scene.Advance(1.5f);
    EXPECT_EQ(LookOf(tomato), "done 0");
    EXPECT_EQ(LookOf(carrot), "3");
    EXPECT_EQ(LookOf(secondCarrot), "9") << "only the first pop-up of a kind counts";

    group->ClearPopUp();
    EXPECT_TRUE(group->popUpList.empty());
    // The objects are pooled rather than destroyed, so the old references can still be asked
    // whether they are spawned and active.
    for (const ItemPopUp* p : {&carrot, &tomato, &secondCarrot}) {
        EXPECT_FALSE(scene.Pool().IsSpawned(p->Object()));
        EXPECT_FALSE(p->Object().ActiveSelf());
    }
}

TEST_F(PopUpTest, AReusedPopUpShowsItsNewKindWithoutTheOldIconOrCheckMark) {
    // Without an icon entry for lettuce, a carrot sprite left over from the first use would show
    // up in the reused pop-up.
    content->Ingredients()._itemIcons.erase(ItemType::Lettuce);
    ItemPopUp& old = Add(ItemType::Carrot, 1);
    old.UpdateValue(1, 1, 1);
    scene.Advance(1.0f);
    ASSERT_EQ(LookOf(old), "done 0");
    group->ClearPopUp();
    ItemPopUp& reused = Add(ItemType::Lettuce, 3);
    ASSERT_EQ(&reused, &old) << "the pool hands the same pop-up back";
    EXPECT_TRUE(reused.iconImage->sprite.Empty()) << "a kind without icon entry gets no sprite";
    EXPECT_EQ(reused.itemType, ItemType::Lettuce);
    EXPECT_EQ(LookOf(reused), "3");
}

TEST_F(PopUpTest, AClearedPopUpsCountDownNeverReachesItsNextUse) {
    ItemPopUp& old = Add(ItemType::Carrot, 10);
    old.UpdateValue(3, 10, 3);
    scene.Advance(0.73f);  // one step counted, two to come
    group->ClearPopUp();
    ItemPopUp& reused = Add(ItemType::Carrot, 5);
    ASSERT_EQ(&reused, &old);
    // Two seconds outlast the two steps that were still to come, so a tween surviving the clear
    // would change the 5 within the watch.
    EXPECT_TRUE(Watch(scene, reused, 2.0f).empty());
    EXPECT_EQ(LookOf(reused), "5");
    ExpectRestingScale(reused);
}

// The recipe's ingredients a link does not hold.
class RecipeNeedTest : public PopUpTest {
protected:
    void SetUp() override {
        // The base fixture has already started the scene, so the objects below join a running one.
        PopUpTest::SetUp();
        recipe._composition = {
            {ItemType::Carrot, 3}, {ItemType::Tomato, 2}, {ItemType::Lettuce, 1}};
        // The callback is identified by the address of answer. It has to be a member so that
        // TearDown can build an equal callback and remove it; left registered, it would point into
        // a destroyed fixture.
        RecipeManager::GetRandomRecipe.Add(engine::Callback<const Recipe*()>::Of(&answer));
        engine::GameObject& o = scene.CreateObject("RecipeNeed");
        need = &o.AddComponent<RecipeNeed>();
        need->canvasGroup = &o.AddComponent<engine::CanvasGroup>();
        need->itemPopUpTemplate = &content->itemPopUpTemplate;
        need->alphaMin = 0.2f;
        for (ItemType type : {ItemType::Carrot, ItemType::Carrot, ItemType::Tomato}) {
            Item& item = scene.CreateObject("Item").AddComponent<Item>();
            item.itemType = type;
            items.push_back(&item);
        }
    }
    void TearDown() override {
        RecipeManager::GetRandomRecipe.Remove(engine::Callback<const Recipe*()>::Of(&answer));
        PopUpTest::TearDown();
    }
    // Pairs come in list order, so comparing them checks the order of the pop-ups as well as their
    // kinds and looks.
    std::vector<std::pair<ItemType, std::string>> Shown() const {
        std::vector<std::pair<ItemType, std::string>> out;
        for (const auto& ref : need->popUpList) out.emplace_back(ref->itemType, LookOf(*ref));
        return out;
    }

    Recipe recipe;
    std::function<const Recipe*()> answer = [this] { return &recipe; };
    RecipeNeed* need = nullptr;
    std::vector<Item*> items;  // carrot, carrot, tomato
};

TEST_F(RecipeNeedTest, ShowListsWhatTheLinkLacksKeepsItUntilHideAndFades) {
    using Listing = std::vector<std::pair<ItemType, std::string>>;
    // A kind counts as present whatever its amount: two of the three carrots are enough to leave
    // carrot out. The label is 1 even for tomato, of which the recipe wants 2.
    need->Show({items[0], items[1]});
    EXPECT_EQ(Shown(), (Listing{{ItemType::Tomato, "1"}, {ItemType::Lettuce, "1"}}));
    EXPECT_EQ(need->canvasGroup->alpha, 1.0f);
    // The fade from 1 to alphaMin is over within 0.2 s, and the next Show starts it again from 1.
    scene.Advance(0.2f);
    EXPECT_FLOAT_EQ(need->canvasGroup->alpha, 0.2f);

    const ItemPopUp* lettuce = need->popUpList.back().Get();
    need->Show({items[2]});
    EXPECT_EQ(Shown(), (Listing{{ItemType::Lettuce, "1"}, {ItemType::Carrot, "1"}}))
        << "kept pop-ups stay first; the missing carrot comes back at the end";
    EXPECT_EQ(need->popUpList.front().Get(), lettuce);
    EXPECT_EQ(need->canvasGroup->alpha, 1.0f);

    // Hide empties the list, so the pointers are copied first to check the pool afterwards.
    std::vector<const ItemPopUp*> shown;
    for (const auto& ref : need->popUpList) shown.push_back(ref.Get());
    need->Hide();
    EXPECT_EQ(need->canvasGroup->alpha, 0.0f);
    EXPECT_TRUE(need->popUpList.empty());
    for (const ItemPopUp* p : shown) EXPECT_FALSE(scene.Pool().IsSpawned(p->Object()));
    // The second Show started a fade that has not run yet. Had Hide left it going, alpha would
    // move away from 0 here.
    scene.Advance(0.5f);
    EXPECT_EQ(need->canvasGroup->alpha, 0.0f);
}

// --- The tank pop-up of the real game scene -----------------------------------------------------

class TankPopUpTest : public testing::GameSceneFixture {
protected:
    // Looks the tank up on each call, so after a restart it gives the new one. The tank list must
    // not be empty.
    Tank& FirstTank() { return *RecipeManager::Instance()->tanks.front(); }
    TankPopUpManager& Group() { return *FirstTank().tankPopUpManager; }
};

TEST_F(TankPopUpTest, ThePopUpCountsDownAfterTheThrowsAndTurnsToACheckMarkWhenTheTankFills) {
    Launch();  // PlayShort: one carrot tank with a goal of 4
    ASSERT_EQ(Group().popUpList.size(), 1u);
    // A copy of the reference, since the list entry is gone once the board is cleared.
    engine::Ref<ItemPopUp> popUp = Group().popUpList.front();
    EXPECT_EQ(popUp->GetTransform().Parent(), &Group().GetTransform());
    EXPECT_EQ(popUp->itemType, ItemType::Carrot);
    EXPECT_EQ(popUp->iconImage->sprite.name, "icon_Carrot");
    EXPECT_EQ(LookOf(*popUp), "4");

    Link(WaitForChain(2));
    ASSERT_EQ(FirstTank().quantityGathered, 2);
    // The tank's quantity is already 2, but the label still waits out its pause. By 1.0 s it has
    // counted down to 4 - 2 = 2.
    Scene().Advance(0.5f);
    EXPECT_EQ(LookOf(*popUp), "4");
    Scene().Advance(0.5f);
    EXPECT_EQ(LookOf(*popUp), "2");

    Link(WaitForChain(2));
    ASSERT_EQ(FirstTank().quantityGathered, 4);
    Scene().Advance(1.0f);
    EXPECT_EQ(LookOf(*popUp), "done 0");

    Scene().Advance(3.0f);  // the won level clears its board
    EXPECT_TRUE(RecipeManager::Instance()->tanks.empty());
    EXPECT_FALSE(Scene().Pool().IsSpawned(popUp->Object())) << "the pop-up went back to the pool";
}

TEST_F(TankPopUpTest, ARestartDuringTheCountDownLeavesTheNewTankAtItsGoal) {
    Launch();
    Link(WaitForChain(2));
    ASSERT_EQ(FirstTank().quantityGathered, 2);
    // Still inside the pause, so the count-down is pending when the restart comes.
    Scene().Advance(0.3f);
    ASSERT_TRUE(game->InGameRestartButton().Click());
    ASSERT_EQ(FirstTank().quantityGathered, 0);
    ASSERT_EQ(Group().popUpList.size(), 1u);
    // Fetched after the restart, so it is the new tank's pop-up. The two seconds below give a
    // leftover count-down time to show itself.
    const ItemPopUp& popUp = *Group().popUpList.front();
    EXPECT_EQ(LookOf(popUp), "4");
    Scene().Advance(2.0f);
    EXPECT_EQ(LookOf(popUp), "4") << "nothing was thrown into the new tank";
}

}  // namespace
}  // namespace game
