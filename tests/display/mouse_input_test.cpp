/*
 * Checks that SDL mouse, touch, window and key events reach the game as they should. In the drag
 * tests Mouse and Touch put events on SDL's queue, Frame lets SdlEvents pump them into the
 * fixture's finger and then runs one scene frame, and the test reads the linked ingredients, the
 * move count and the number of fingers held. The last test hands its events straight to
 * SdlEvents::Handle instead.
 */
#include "display/display_fixture.h"

#include "engine/input/input_system.h"
#include "engine/platform/sdl_events.h"
#include "game/play/move_counter.h"

#include <SDL2/SDL.h>

namespace display {
namespace {

// Real SDL events, pushed on SDL's queue as a mouse or a touch screen would, through the
// window's event translation into the game scene. The window is 540 × 960 points over an
// interface of 1080 × 1920.
class PointerInputTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        Launch();
        events = std::make_unique<engine::SdlEvents>(Finger());
        events->SetSizes(engine::Vec2(kWidth, kHeight), Interface());
        // Drops what is already queued, such as events from opening the window, so that the first
        // Pump starts with the test's own events.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Window points of an ingredient.
    SDL_Point PointOf(const game::Item& item) {
        // Halves the interface point and turns y over, as SDL counts rows from the top: (300, 500)
        // becomes (150, 250) and then (150, 709), since 960 - 1 - 250 is 709.
        const engine::Vec2 p = ScreenOf(item) * 0.5f;
        return {static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y)};
    }
    void Mouse(Uint32 type, SDL_Point at) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = at.x;
            e.motion.y = at.y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = at.x;
            e.button.y = at.y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void Touch(Uint32 type, SDL_FingerID finger, SDL_Point at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = finger;
        // SDL gives touches as fractions of the window. The added half aims at the middle of the
        // pixel: 150.5 / 540 scaled back is 150.5 and truncates to 150, where a bare 150 / 540
        // could round to just below it.
        e.tfinger.x = (static_cast<float>(at.x) + 0.5f) / kWidth;
        e.tfinger.y = (static_cast<float>(at.y) + 0.5f) / kHeight;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // What the play loop does each frame: take SDL's events, then run the frame.
    void Frame() {
        // Pumping first lets the events act in this very frame instead of the next.
        events->Pump();
        Frames(1);
    }
    // -1 means that nothing answered the request, a value apart from a count of zero moves left.
    int Moves() { return game::MoveCounter::GetMoves.Ask().value_or(-1); }

    std::unique_ptr<engine::SdlEvents> events;
};

TEST_F(PointerInputTest, AMouseDragAcrossTwoIngredientsOfOneKindLinksThemAndSpendsAMove) {
    const auto chain = WaitForChain(2);
    ASSERT_EQ(chain.size(), 2u);
    const int before = Moves();
    Mouse(SDL_MOUSEBUTTONDOWN, PointOf(*chain[0]));
    Frame();
    // The point is worked out anew after the frame, because the belts may have moved the
    // ingredient since the press.
    Mouse(SDL_MOUSEMOTION, PointOf(*chain[1]));
    Frame();
    const auto& linked = game->Player().linkedItems;
    EXPECT_EQ(linked.size(), 2u) << "the drag did not link both ingredients";
    Mouse(SDL_MOUSEBUTTONUP, PointOf(*chain[1]));
    Frame();
    Scene().Advance(1.0f);
    EXPECT_EQ(Moves(), before - 1);
    EXPECT_EQ(events->HeldCount(), 0);
}

TEST_F(PointerInputTest, TouchesAreFingersOfTheirOwnAndTheMouseCopiesOfThemAreIgnored) {
    const auto chain = WaitForChain(2);
    ASSERT_EQ(chain.size(), 2u);
    const int before = Moves();
    Touch(SDL_FINGERDOWN, 42, PointOf(*chain[0]));
    // SDL's mouse copy of the touch: must not start a second link as finger 0.
    SDL_Event copy{};
    // Made by hand, because SDL makes such copies for touches from a real device and not for
    // pushed events. It shares a Pump with the touch, so a copy taken for a finger would raise
    // HeldCount to 2.
    copy.type = SDL_MOUSEBUTTONDOWN;
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    ASSERT_EQ(SDL_PushEvent(&copy), 1);
    Frame();
    EXPECT_EQ(events->HeldCount(), 1);
    Touch(SDL_FINGERMOTION, 42, PointOf(*chain[1]));
    Frame();
    EXPECT_EQ(game->Player().linkedItems.size(), 2u);
    Touch(SDL_FINGERUP, 42, PointOf(*chain[1]));
    Frame();
    Scene().Advance(1.0f);
    EXPECT_EQ(Moves(), before - 1);
    EXPECT_EQ(events->HeldCount(), 0);
}

TEST_F(PointerInputTest, WindowEventsReportFocusResizeCloseAndKeys) {
    // One frame collects the flags of several Handle calls, so each check looks at the flag its
    // own event has just set.
    engine::SdlEvents::Frame frame;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    events->Handle(e, frame);
    EXPECT_TRUE(frame.focusChanged);
    EXPECT_FALSE(frame.focused);
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    events->Handle(e, frame);
    EXPECT_TRUE(frame.resized);
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    events->Handle(e, frame);
    EXPECT_TRUE(frame.quit);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_m;
    events->Handle(key, frame);
    EXPECT_TRUE(frame.muteToggled);
    key.key.keysym.sym = SDLK_ESCAPE;
    events->Handle(key, frame);
    // Escape is looked up in the scene's InputSystem and not in the frame's flags, after one scene
    // frame has run.
    Frames(1);
    EXPECT_TRUE(engine::InputSystem::Require(Scene()).GetKeyDown(engine::Key::Escape));
}

}  // namespace
}  // namespace display
