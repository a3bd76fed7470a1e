/*
 * Checks what the player sees and hears while drawing a link: counter, notes, slider, line,
 * super-link animation and praise pictures. The first two fixtures build the widgets by hand in a
 * small scene, so sizes, colours and sprites can be set per test and exact values worked out. The
 * last one launches the real game scene and draws links with a simulated finger, which shows that
 * the player passes the right count, colour and position to the same widgets. Animated values are
 * read only after the scene has been advanced.
 */
#include "support/game_scene_fixture.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/random/random.h"
#include "engine/render/animator.h"
#include "engine/render/line_renderer.h"
#include "engine/render/screen.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/board/item_setting.h"
#include "game/flow/level_data.h"
#include "game/play/in_game_feedback_text.h"
#include "game/play/link_count.h"
#include "game/play/link_line_manager.h"
#include "game/play/super_link_feedback.h"
#include "game/play/super_link_slider.h"
#include "game/play/tank.h"

#include <map>
#include <string>

namespace game {
namespace {

using engine::Rgba;
using engine::Vec3;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

bool SameGradient(const engine::Gradient& a, const engine::Gradient& b) {
    // Compares the two ends and the middle only, so gradients that differ just between those
    // points count as the same.
    for (float t : {0.0f, 0.5f, 1.0f})
        if (a.Evaluate(t) != b.Evaluate(t)) return false;
    return true;
}

// --- The widgets on their own, over a level whose sizes each test sets ---------------------------

class FeedbackWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.AddSystem<engine::Screen>(1080, 2400);
        scene.AddSystem<engine::TweenSystem>(scene);
        audio = scene.AddSystem<engine::AudioSystem>().BackendAs<engine::NullAudioBackend>();
        // Set before any sound is made, because the note test reads the list of played clips.
        audio->recording = true;
        // The level points at items, and the spawning manager below points at the level. Tests can
        // therefore change both sizes after Start, and the widgets follow.
        level._itemSetting = &items;
        scene.CreateObject("SpawningManager").AddComponent<SpawningManager>().levelData = &level;

        engine::GameObject& counterObject = scene.CreateObject("LinkCount");
        counter = &counterObject.AddComponent<LinkCount>();
        counter->canvasGroup = &counterObject.AddComponent<engine::CanvasGroup>();
        counter->textCount = &counterObject.AddComponent<engine::TextLabel>();
        counter->imageBack = &counterObject.AddComponent<engine::Image>();
        // The order matters: too short, long enough, super link. The names stand in for pictures
        // so a test can tell which was chosen.
        counter->spritesBack = {engine::Sprite{"short"}, engine::Sprite{"ok"},
                                engine::Sprite{"super"}};
        counter->audioSource = &counterObject.AddComponent<engine::AudioSource>();
        // The clips are handed over by address and in order, so count 1 plays the first note.
        for (const auto& note : notes) counter->audioClips.push_back(&note);

        engine::GameObject& sliderObject = scene.CreateObject("Slider");
        slider = &sliderObject.AddComponent<SuperLinkSlider>();
        slider->imageBack = &sliderObject.AddComponent<engine::Image>();
        // A colour that is neither white nor any link's colour, so a tint and a backdrop left
        // alone can be told apart.
        slider->imageBack->color = Rgba(0.2f, 0.3f, 0.4f, 0.5f);
        mask = &scene.CreateObject("TopMask", &sliderObject.GetTransform());
        // The centre of the 1080 x 2400 screen, which is also where the slider puts the mask at
        // count zero.
        mask->GetTransform().SetPosition(Vec3(540.0f, 1200.0f, 0.0f));
        slider->topMask = mask;
        scene.Start();
    }
    void TearDown() override { ProcessStateReset::ResetAll(); }

    void SetSizes(int minLink, int superLinkSize) {
        // The two limits live in different places: the shortest valid link in the level, the
        // super-link size in the item settings.
        level._minLink = minLink;
        items._bonusCoinTriggerSize = superLinkSize;
    }
    float Alpha() const { return counter->canvasGroup->alpha; }

    // These three members are declared before the scene and so are destroyed after it. Components
    // in the scene hold their addresses.
    ItemSetting items;
    LevelData level;
    const engine::AudioClip notes[5] = {
        {"n1", 0.2f}, {"n2", 0.2f}, {"n3", 0.2f}, {"n4", 0.2f}, {"n5", 0.2f}};
    engine::Scene scene;
    engine::NullAudioBackend* audio = nullptr;
    LinkCount* counter = nullptr;
    SuperLinkSlider* slider = nullptr;
    engine::GameObject* mask = nullptr;
};

TEST_F(FeedbackWidgetTest, TheCounterBackdropTellsTooShortLongEnoughAndSuperLinkApart) {
    // The count is what the caller passes and the text is what appears. They differ only for an
    // invalid link, where 3 shows as 2.
    struct Case {
        int minLink, superLinkSize, count;
        bool valid;
        const char* text;
        const char* backdrop;
    };
    // With a minimum of 2 and a super-link size of 7, 1 is too short, 2 to 6 are long enough, and
    // 7 upwards is super. Both limits belong to the higher step, so the rows sit on and next to
    // them.
    const Case cases[] = {
        {2, 7, 1, true, "1", "short"},
        {2, 7, 2, true, "2", "ok"},
        {2, 7, 6, true, "6", "ok"},
        {2, 7, 7, true, "7", "super"},
        {2, 7, 10, true, "10", "super"},
        // Other level sizes move the thresholds with them.
        {3, 5, 2, true, "2", "short"},
        {3, 5, 3, true, "3", "ok"},
        {3, 5, 5, true, "5", "super"},
        // An invalid link shows one less on the too-short backdrop, even at the super-link size.
        {2, 7, 3, false, "2", "short"},
        {2, 7, 7, false, "6", "short"},
        // A minimum above the super-link size: too short wins.
        {8, 7, 7, true, "7", "short"},
    };
    // One counter serves all the rows, so each call has to replace the text and the backdrop left
    // by the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "min " << c.minLink << ", super " << c.superLinkSize
                                          << ", count " << c.count << (c.valid ? "" : ", invalid"));
        SetSizes(c.minLink, c.superLinkSize);
        counter->Show(c.count, c.valid);
        EXPECT_EQ(counter->textCount->text, c.text);
        EXPECT_EQ(counter->imageBack->sprite.name, c.backdrop);
    }
}

TEST_F(FeedbackWidgetTest, OneNotePerCountAndLongerLinksRepeatTheLastNote) {
    SetSizes(2, 7);
    // Seven counts over five notes: 1 to 5 play n1 to n5, then 6 and 7 stay on n5 instead of
    // running past the list.
    for (int count = 1; count <= 7; ++count) counter->Show(count, true);
    counter->SetText(3, false);  // the note follows the count, not the number shown
    std::vector<std::string> played;
    for (const auto& p : audio->PlayedClips()) played.push_back(p.clip);
    EXPECT_EQ(played, (std::vector<std::string>{"n1", "n2", "n3", "n4", "n5", "n5", "n5", "n3"}));
}

TEST_F(FeedbackWidgetTest, TheCounterFadesHalfASecondAfterTheLastChangeAndHidesAtOnce) {
    SetSizes(2, 7);
    // A minimum above 0 separates a finished fade, which ends at 0.25, from Hide, which goes to 0.
    counter->alphaMin = 0.25f;
    counter->Show(2, true);
    EXPECT_EQ(Alpha(), 1.0f);
    scene.Advance(0.45f);
    EXPECT_EQ(Alpha(), 1.0f) << "the fade waits half a second";
    // 0.75 seconds have now passed: half a second of waiting and a quarter second of the
    // one-second fade, so alpha lies between its two ends.
    scene.Advance(0.3f);
    EXPECT_LT(Alpha(), 1.0f);
    EXPECT_GT(Alpha(), 0.25f);
    counter->Show(3, true);  // a change of the link shows it fully and waits again
    EXPECT_EQ(Alpha(), 1.0f);
    // The wait counts from the second Show. Had the first fade kept running, alpha would have
    // dropped by now.
    scene.Advance(0.45f);
    EXPECT_EQ(Alpha(), 1.0f);
    // 0.45 + 1.1 is 1.55 seconds, just beyond the 1.5 that the wait and the fade take together.
    scene.Advance(1.1f);
    EXPECT_FLOAT_EQ(Alpha(), 0.25f) << "one second of fade down to alphaMin";

    counter->Show(4, true);
    // Hides while the fade is still waiting. If that fade were left alive, it would start later
    // and move alpha away from 0.
    scene.Advance(0.2f);
    counter->Hide();
    EXPECT_EQ(Alpha(), 0.0f);
    scene.Advance(2.0f);
    EXPECT_EQ(Alpha(), 0.0f) << "the stopped fade does not come back";
}

TEST_F(FeedbackWidgetTest, TheSliderTargetClimbsByWholePercentsOfTheScreenHeight) {
    struct Case {
        int count, superLinkSize, offsetY, width, height;
        float x, y;
    };
    // The percent is count * 100 / size in whole numbers, and the height is half the screen plus
    // the percent times a hundredth of the screen, plus the offset. For 3 of 7 on 2400 that is 42
    // * 24 + 400 = 1408 above the centre. From the super-link size on, another 100 is added, and
    // count 0 stays at the centre without the offset.
    const Case cases[] = {
        // Super-link size 7 on 1080 x 2400: percent 0, 14, 42, 100, 142.
        {0, 7, 400, 1080, 2400, 540.0f, 1200.0f},
        {1, 7, 400, 1080, 2400, 540.0f, 1200.0f + 24 * 14 + 400},
        {3, 7, 400, 1080, 2400, 540.0f, 1200.0f + 1408},
        {7, 7, 400, 1080, 2400, 540.0f, 1200.0f + 24 * 100 + 100 + 400},
        {10, 7, 400, 1080, 2400, 540.0f, 1200.0f + 24 * 142 + 100 + 400},
        // Odd sizes truncate every division: 1081 / 2, 1999 / 2 and 1999 / 100.
        {3, 7, 400, 1081, 1999, 540.0f, 999.0f + 19 * 42 + 400},
        {1, 3, 0, 1080, 1920, 540.0f, 960.0f + 19 * 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "count " << c.count << " of " << c.superLinkSize
                                          << " on " << c.width << " x " << c.height);
        // TargetPoint is static and takes the screen size as arguments, so the rows can use sizes
        // other than that of the fixture's screen.
        ExpectNear(
            SuperLinkSlider::TargetPoint(c.count, c.superLinkSize, c.offsetY, c.width, c.height),
            Vec3(c.x, c.y, 0.0f));
    }
}

TEST_F(FeedbackWidgetTest, TheMaskEasesToItsTargetInFourTenthsAndBackToTheCentreAtCountZero) {
    SetSizes(2, 7);
    slider->SetSlider(3, Rgba(1.0f, 0.5f, 0.1f, 1.0f));
    const float start = 1200.0f, target = 1200.0f + 1408.0f;
    // A quarter of the 0.4 seconds. A linear move would be 25 percent along and the eased one is
    // near 14.6, about 206 of the 1408 units; the tolerance of 2 percent keeps the two apart.
    scene.Advance(0.1f);
    // InOutSine has covered (1 - cos(pi / 4)) / 2 of the way after a quarter of the time.
    EXPECT_NEAR(mask->GetTransform().Position().y, start + 0.146f * (target - start),
                0.02f * (target - start));
    // 0.45 seconds in total, a little more than the move takes, so the mask must rest exactly on
    // its target.
    scene.Advance(0.35f);
    ExpectNear(mask->GetTransform().Position(), Vec3(540.0f, target, 0.0f));
    slider->SetSlider(5, Rgba(1.0f, 0.5f, 0.1f, 1.0f));
    // Leaves the move to count 5 half done, so the call for count 0 meets a running move. If both
    // went on, the older one would still pull the mask upwards.
    scene.Advance(0.2f);
    slider->SetSlider(0, Rgba::White());  // a new target replaces the running move
    scene.Advance(0.45f);
    ExpectNear(mask->GetTransform().Position(), Vec3(540.0f, 1200.0f, 0.0f));
}

TEST_F(FeedbackWidgetTest, TheBackdropTakesTheLinkColourAtNineTenthsAndWhiteLeavesIt) {
    struct Case {
        const char* name;
        Rgba colour;
        bool tints;
    };
    // White means no tint, and the comparison allows for rounding: a blue short by 1e-6 is still
    // white. Alpha takes part in it, so opaque white at 0.99 alpha is a colour like any other.
    const Case cases[] = {
        {"a carrot colour", Rgba(1.0f, 0.55f, 0.1f, 1.0f), true},
        {"a half-transparent colour", Rgba(0.1f, 0.2f, 0.3f, 0.4f), true},
        {"white but for a little alpha", Rgba(1.0f, 1.0f, 1.0f, 0.99f), true},
        {"white", Rgba::White(), false},
        {"white within rounding", Rgba(1.0f, 1.0f, 1.0f - 1e-6f, 1.0f), false},
    };
    const Rgba before(0.2f, 0.3f, 0.4f, 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each row; otherwise the white rows would find the tint of an earlier row
        // instead of the starting colour.
        slider->imageBack->color = before;
        slider->SetSlider(2, c.colour);
        // Only red, green and blue come from the link. Its own alpha is dropped, so 0.4 and 0.99
        // both end as 0.9.
        const Rgba expected = c.tints ? Rgba(c.colour.r, c.colour.g, c.colour.b, 0.9f) : before;
        EXPECT_EQ(slider->imageBack->color, expected);
    }
}

TEST_F(FeedbackWidgetTest, TheLineTakesTheSuperLookAndDropsTheRemovedPointWherever) {
    engine::GameObject& lineObject = scene.CreateObject("Line");
    auto& line = lineObject.AddComponent<engine::LineRenderer>();
    auto& manager = lineObject.AddComponent<LinkLineManager>();
    manager.lineRenderer = &line;
    // Entry 0 is the normal look and entry 2 the super look. All three differ, so picking the
    // wrong entry shows up in the comparison.
    manager.gradients = {engine::Gradient(Rgba::White(), Rgba(1, 1, 1, 0.5f)),
                         engine::Gradient(Rgba(1, 0, 0), Rgba(0.5f, 0, 0)),
                         engine::Gradient(Rgba(1, 0.9f, 0.2f), Rgba(1, 0.6f, 0.1f))};
    manager.UpdateSuperLink(true);
    EXPECT_TRUE(SameGradient(line.ColorGradient(), manager.gradients[2]));
    EXPECT_FLOAT_EQ(line.WidthMultiplier(), 2.0f);
    // Going back has to restore the gradient and the width together, because a link can shrink
    // below the super-link size again.
    manager.UpdateSuperLink(false);
    EXPECT_TRUE(SameGradient(line.ColorGradient(), manager.gradients[0]));
    EXPECT_FLOAT_EQ(line.WidthMultiplier(), 1.3f);

    std::vector<engine::GameObject*> points;
    for (int i = 0; i < 3; ++i) {
        points.push_back(&scene.CreateObject("Point"));
        // Each point gets its own x, so the positions left after a removal tell which points
        // remain and in what order.
        points.back()->GetTransform().SetPosition(Vec3(static_cast<float>(i), 1.0f, 2.0f));
        manager.AddPoint(*points.back());
    }
    // Takes out the middle point, not the last. The neighbours must close up as x 0 and x 2, each
    // drawn 0.1 below its object: 1.0 becomes 0.9.
    manager.RemovePoint(*points[1]);
    scene.Advance(1.0f / 60.0f);
    ASSERT_EQ(line.PositionCount(), 2);
    ExpectNear(line.GetPosition(0), Vec3(0.0f, 0.9f, 2.0f));
    ExpectNear(line.GetPosition(1), Vec3(2.0f, 0.9f, 2.0f));
    // The line is empty right after this call, with no frame in between.
    manager.ClearPoints();
    EXPECT_EQ(line.PositionCount(), 0);
}

TEST_F(FeedbackWidgetTest, EverySuperLinkPlaysTheAnimationFromItsStartWhileActive) {
    engine::GameObject& fx = scene.CreateObject("SuperLinkFeedback");
    auto& anim = fx.AddComponent<engine::AnimationPlayer>();
    // Long enough that the animation is still playing after half a second, so a restart can be
    // seen in its time.
    anim.clipLength = 2.0f;
    // Added to a scene that has already started, the feedback still has to hear the event raised
    // on the next line.
    fx.AddComponent<SuperLinkFeedback>().anim = &anim;
    Tank::SuperLink.Invoke();
    scene.Advance(0.5f);
    EXPECT_GT(anim.Time(), 0.4f);
    Tank::SuperLink.Invoke();  // again while it plays: from the start
    EXPECT_EQ(anim.Time(), 0.0f);
    EXPECT_TRUE(anim.IsPlaying());
    EXPECT_EQ(anim.PlayCount(), 2);
    // The play count goes from 2 to 3: the event raised while inactive adds nothing and the one
    // after adds one. A second subscription left over from switching would make it 4.
    fx.SetActive(false);
    Tank::SuperLink.Invoke();
    fx.SetActive(true);
    Tank::SuperLink.Invoke();
    EXPECT_EQ(anim.PlayCount(), 3) << "none while inactive, and subscribed once after coming back";
}

// --- Praise pictures --------------------------------------------------------------------------

class PraiseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random choice of pictures the same on each run, so the counts in
        // the tests are repeatable.
        engine::Random::Seed(5);
        engine::GameObject& o = scene.CreateObject("Praise");
        image = &o.AddComponent<engine::Image>();
        animator = &o.AddComponent<engine::Animator>();
        praise = &o.AddComponent<InGameFeedbackText>();
        praise->imageToChange = image;
        praise->animator = animator;
    }
    void TearDown() override { ProcessStateReset::ResetAll(); }
    // Raises the praise event the given number of times and notes the picture after each one. If
    // nothing reacts to the event, the previous name is noted again, which the tests see as a
    // repeat.
    std::vector<std::string> Show(int times) {
        std::vector<std::string> shown;
        for (int i = 0; i < times; ++i) {
            // The event is static, so it reaches the praise without the test calling the
            // component.
            InGameFeedbackText::ShowSpriteFeedback.Invoke();
            shown.push_back(image->sprite.name);
        }
        return shown;
    }

    engine::Scene scene;
    engine::Image* image = nullptr;
    engine::Animator* animator = nullptr;
    InGameFeedbackText* praise = nullptr;
};

TEST_F(PraiseTest, TwoPraisesInARowNeverShowTheSamePicture) {
    praise->sprites = {engine::Sprite{"great"}, engine::Sprite{"yummy"}, engine::Sprite{"wow"}};
    scene.Start();
    const auto shown = Show(90);
    std::map<std::string, int> seen;
    // Starts at 0 to count every picture, but compares only from the second on, since the first
    // has none before it.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        ++seen[shown[i]];
        if (i > 0) {
            EXPECT_NE(shown[i], shown[i - 1]) << "at " << i;
        }
    }
    EXPECT_EQ(seen.size(), 3u) << "every picture comes up";
    // 90 praises over three pictures average 30 each. More than 15 leaves room for chance and
    // still catches a picture that is rarely chosen.
    for (const auto& [name, n] : seen) EXPECT_GT(n, 15) << name;
    EXPECT_EQ(animator->TriggerCount("Play"), 90);
    ASSERT_TRUE(praise->_lastShownSprite.has_value());
    EXPECT_EQ(praise->_lastShownSprite->name, shown.back());
}

TEST_F(PraiseTest, FewPicturesStillShowAndRepeatedEntriesCountAsOne) {
    struct Case {
        const char* name;
        std::vector<std::string> sprites;
        std::vector<std::string> shown;  // of four praises
    };
    // With only one distinct picture, leaving out the last one shown would leave nothing to
    // choose, so here the repeat is allowed.
    const Case cases[] = {
        {"one picture", {"great"}, {"great", "great", "great", "great"}},
        {"one picture twice", {"great", "great"}, {"great", "great", "great", "great"}},
    };
    scene.Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        praise->sprites.clear();
        // Forgets the picture of the case before, so each case chooses as if no praise had been
        // shown yet.
        praise->_lastShownSprite.reset();
        for (const auto& s : c.sprites) praise->sprites.push_back(engine::Sprite{s});
        EXPECT_EQ(Show(4), c.shown);
    }
    // Two different pictures, one of them listed twice: they can only alternate.
    praise->sprites = {engine::Sprite{"great"}, engine::Sprite{"great"}, engine::Sprite{"wow"}};
    // Both entries named great count as the same picture. Leaving out just one list entry would
    // let the other follow it, so the choice has to compare pictures, not places in the list.
    const auto shown = Show(10);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << "at " << i;
}

TEST_F(PraiseTest, AnInactivePraiseShowsNothing) {
    praise->sprites = {engine::Sprite{"great"}, engine::Sprite{"wow"}};
    scene.Start();
    praise->Object().SetActive(false);
    InGameFeedbackText::ShowSpriteFeedback.Invoke();
    // The image never had a sprite, so an empty one shows that the event did not reach the
    // inactive praise.
    EXPECT_TRUE(image->sprite.Empty());
    EXPECT_EQ(animator->TriggerCount("Play"), 0);
}

// --- The feedback of links drawn on the real game scene -----------------------------------------

class LinkFeedbackTest : public testing::GameSceneFixture {
protected:
    const engine::LineRenderer& Line() { return *game->Player().lineManager->lineRenderer; }
    LinkCount& Counter() { return *game->Player().linkCount; }
    SuperLinkSlider& Slider() { return *game->Player().linkSlider; }
    float MaskHeight() { return Slider().topMask->GetTransform().Position().y; }
    // The line is drawn 0.1 below an ingredient's position; this gives that point for the
    // ingredient as it stands now.
    Vec3 Under(const Item& item) { return item.GetTransform().Position() - Vec3(0.0f, 0.1f, 0.0f); }
    // Draws the link over `chain` without lifting the finger, then rests the finger in a screen
    // corner far from every ingredient, where it neither extends nor shortens the link.
    void Draw(const std::vector<Item*>& chain) {
        // Each step of the finger gets its own frame. Two moves within one frame could pass over
        // an ingredient and leave it out of the link.
        Finger().Press(0, ScreenOf(*chain.front()));
        Frames(1);
        for (std::size_t i = 1; i < chain.size(); ++i) {
            Finger().Move(0, ScreenOf(*chain[i]));
            Frames(1);
        }
        Finger().Move(0, kAside);
        Frames(1);
    }
    static constexpr engine::Vec2 kAside{20.0f, 20.0f};
};

TEST_F(LinkFeedbackTest, TheLineRunsJustUnderTheLinkedIngredientsAndFollowsThemAsTheyRise) {
    Launch();
    const auto chain = WaitForChain(3);
    ASSERT_EQ(chain.size(), 3u);
    // Taken before the link is drawn, because a selected ingredient starts to rise.
    const float restingHeight = chain[0]->GetTransform().Position().y;
    Draw(chain);
    ASSERT_EQ(game->Player().linkedItems.size(), 3u);
    EXPECT_EQ(Line().PositionCount(), 3);
    EXPECT_TRUE(SameGradient(Line().ColorGradient(), game->Player().lineManager->gradients[0]));
    EXPECT_FLOAT_EQ(Line().WidthMultiplier(), 1.3f);

    Scene().Advance(0.35f);
    ASSERT_EQ(game->Player().linkedItems.size(), 3u);
    // Without this rise, the checks below would also pass for a line that kept its first positions
    // and followed nothing.
    ASSERT_GT(chain[0]->GetTransform().Position().y, restingHeight + 0.05f)
        << "a selected ingredient rises";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(Line().GetPosition(i), Under(*chain[static_cast<std::size_t>(i)]));
    }

    // Moving back onto the ingredient before the last takes the last one off the link, so three
    // become two and the line loses its end point.
    Finger().Move(0, ScreenOf(*chain[1]));  // back a step
    Frames(2);
    ASSERT_EQ(game->Player().linkedItems.size(), 2u);
    ASSERT_EQ(Line().PositionCount(), 2);
    ExpectNear(Line().GetPosition(0), Under(*chain[0]));
    ExpectNear(Line().GetPosition(1), Under(*chain[1]));

    // Two ingredients are a valid link, and the line is still gone one frame after the finger
    // lifts.
    Finger().Release(0);
    Frames(1);
    EXPECT_EQ(Line().PositionCount(), 0);
}

TEST_F(LinkFeedbackTest, TheCounterShowsTheLengthAtTheFingerFadesWhileStillAndHidesAtFingerUp) {
    Launch();
    const auto chain = WaitForChain(2);
    ASSERT_EQ(chain.size(), 2u);
    auto* audio = Scene().GetSystem<engine::AudioSystem>()->BackendAs<engine::NullAudioBackend>();
    // Recording starts after the launch, so sounds made while the scene came up are not in the
    // list.
    audio->recording = true;
    const engine::CanvasGroup& group = *Counter().canvasGroup;
    EXPECT_EQ(group.alpha, 0.0f) << "no counter before a link";

    const engine::Vec2 first = ScreenOf(*chain[0]);
    Finger().Press(0, first);
    Frames(1);
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_EQ(Counter().textCount->text, "1");
    EXPECT_EQ(Counter().imageBack->sprite.name, "count_short") << "one is below the minimum of 2";
    // The counter takes the finger's screen position as it is, with z at 0.
    ExpectNear(Counter().GetTransform().Position(), Vec3(first, 0.0f));

    const engine::Vec2 second = ScreenOf(*chain[1]);
    Finger().Move(0, second);
    Frames(1);
    EXPECT_EQ(Counter().textCount->text, "2");
    EXPECT_EQ(Counter().imageBack->sprite.name, "count_ok");
    ExpectNear(Counter().GetTransform().Position(), Vec3(second, 0.0f));
    // One note for each length reached; the frames in between must not play it again.
    EXPECT_EQ(audio->CountOf("note_1"), 1u);
    EXPECT_EQ(audio->CountOf("note_2"), 1u);

    // It follows the finger off the board too.
    Finger().Move(0, kAside);
    Frames(1);
    ExpectNear(Counter().GetTransform().Position(), Vec3(kAside, 0.0f));
    // Beyond the half second of waiting and the one second of fading. The finger rests on no
    // ingredient, so the length does not change and nothing starts the wait again.
    Scene().Advance(1.6f);
    ASSERT_EQ(game->Player().linkedItems.size(), 2u);
    EXPECT_EQ(group.alpha, 0.0f) << "faded while the link stays as it is";

    Finger().Release(0);
    Frames(1);
    EXPECT_EQ(group.alpha, 0.0f);
    // A new link shows it again, and finger-up hides it at once, whatever the fade was doing.
    const auto next = WaitForChain(1);
    // The link before was released, so a fresh ingredient is looked up rather than one from the
    // old chain.
    ASSERT_EQ(next.size(), 1u);
    Finger().Press(0, ScreenOf(*next[0]));
    Frames(1);
    EXPECT_EQ(group.alpha, 1.0f);
    Finger().Release(0);
    Frames(1);
    EXPECT_EQ(group.alpha, 0.0f);
    // Longer than the wait and the fade together, so a fade that outlived finger-up would show
    // itself here.
    Scene().Advance(2.0f);
    EXPECT_EQ(group.alpha, 0.0f);
}

TEST_F(LinkFeedbackTest, TheSliderClimbsInTheLinkColourAndReturnsToTheCentreAtFingerUp) {
    Launch();
    // The scene's screen is 1080 x 1920 and the super-link size 7.
    const auto one = WaitForChain(1);
    ASSERT_EQ(one.size(), 1u);
    // The expected tint comes from the colour table by the ingredient's type, so the test holds
    // whichever ingredient the board offers.
    const Rgba colour = content->Ingredients()._itemColors.at(one[0]->itemType);
    Draw(one);
    Scene().Advance(0.45f);
    // One of 7 is 14 percent and a hundredth of 1920 is 19, which puts the mask at 960 + 266 + 400
    // = 1626.
    ExpectNear(Slider().topMask->GetTransform().Position(),
               Vec3(540.0f, 960.0f + 19 * 14 + 400, 0.0f));
    EXPECT_EQ(Slider().imageBack->color, Rgba(colour.r, colour.g, colour.b, 0.9f));
    Finger().Release(0);
    Frames(1);
    Scene().Advance(0.45f);
    // Lifting the finger sets the count back to zero, and that target leaves out the offset of
    // 400.
    ExpectNear(Slider().topMask->GetTransform().Position(), Vec3(540.0f, 960.0f, 0.0f));
    EXPECT_EQ(Slider().imageBack->color, Rgba(colour.r, colour.g, colour.b, 0.9f))
        << "the backdrop keeps the last link's colour";

    const auto two = WaitForChain(2);
    ASSERT_EQ(two.size(), 2u);
    Draw(two);
    Scene().Advance(0.45f);
    ASSERT_EQ(game->Player().linkedItems.size(), 2u);
    // Two of 7 is 28 percent: 960 + 532 + 400 = 1892.
    EXPECT_NEAR(MaskHeight(), 960.0f + 19 * 28 + 400, 0.01f);
    Finger().Release(0);
    Frames(1);
}

TEST_F(LinkFeedbackTest, AtTheSuperLinkSizeLineCounterSliderAndAnimationAllTurnSuper) {
    // Changed before the launch. With a size of 2 the shortest valid link is already a super link,
    // so the board need not offer seven in a row.
    content->Ingredients()._bonusCoinTriggerSize = 2;
    Launch();
    const auto chain = WaitForChain(2);
    ASSERT_EQ(chain.size(), 2u);
    const engine::AnimationPlayer& anim =
        *Scene().Find("SuperLinkFeedback")->GetComponent<engine::AnimationPlayer>();
    Draw(chain);
    ASSERT_EQ(game->Player().linkedItems.size(), 2u);
    EXPECT_TRUE(SameGradient(Line().ColorGradient(), game->Player().lineManager->gradients[2]));
    EXPECT_FLOAT_EQ(Line().WidthMultiplier(), 2.0f);
    // Two is both the minimum and the super-link size here, and the super backdrop wins over the
    // ordinary one.
    EXPECT_EQ(Counter().imageBack->sprite.name, "count_super");
    Scene().Advance(0.45f);
    // Two of 2 is 100 percent, and reaching the size adds the extra 100: 960 + 1900 + 100 + 400 =
    // 3360.
    EXPECT_NEAR(MaskHeight(), 960.0f + 19 * 100 + 100 + 400, 0.01f);
    EXPECT_EQ(anim.PlayCount(), 0) << "the animation waits for the link to be resolved";
    // Line, counter and slider turned super during the drawing; the animation starts only when
    // lifting the finger resolves the link.
    Finger().Release(0);
    Frames(1);
    EXPECT_EQ(anim.PlayCount(), 1);
    EXPECT_TRUE(anim.IsPlaying());
}

}  // namespace
}  // namespace game
