/*
 * Paints the pictures of the interface pages and files them in the atlas under the names
 * BuildPageSprites spells out. Panel is the base of the frames, bars and buttons, and TabIcon
 * draws a shape function handed to it. Shapes are distances, negative inside: adding to one
 * shrinks it, subtracting grows it, min joins two and max keeps their overlap. Pixel y grows
 * downwards, so angles run clockwise and -90 degrees points up. Layers are painted back to front,
 * so the order of the fills matters.
 */
#include "game/scene/game_art.h"

#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game::scene {

using engine::Rgba;
using engine::SpriteImage;
using engine::Vec2;
using engine::Vec4;
namespace sdf = engine::sdf;

namespace {
// The bistro's palette: cream paper, brown ink, warm oranges, leaf green and a sky blue for Home.
const Rgba kCream{1.0f, 0.97f, 0.9f};
const Rgba kCreamShade{0.96f, 0.89f, 0.78f};
const Rgba kInk{0.45f, 0.3f, 0.18f};
const Rgba kWood{0.58f, 0.38f, 0.21f};
const Rgba kDarkWood{0.4f, 0.25f, 0.13f};
// The light and deep tones from here on go in pairs, light for the top of a gradient and deep for
// the bottom.
const Rgba kOrange{1.0f, 0.72f, 0.3f};
const Rgba kDeepOrange{0.93f, 0.47f, 0.16f};
const Rgba kGreen{0.45f, 0.85f, 0.4f};
const Rgba kDeepGreen{0.2f, 0.62f, 0.25f};
const Rgba kBlue{0.45f, 0.7f, 1.0f};
const Rgba kDeepBlue{0.2f, 0.45f, 0.85f};
const Rgba kGold{1.0f, 0.88f, 0.32f};
const Rgba kDeepGold{0.98f, 0.62f, 0.1f};

Vec2 Centre(const SpriteImage& img) {
    return Vec2(static_cast<float>(img.Width()), static_cast<float>(img.Height())) * 0.5f;
}

// A rounded panel with a soft shadow and a rim, for nine slices: `inset` pixels are left around it
// for the shadow.
SpriteImage Panel(Vec2 size, Rgba top, Rgba bottom, Rgba rim, float radius, float rimWidth,
                  float inset = 12.0f) {
    SpriteImage img(static_cast<int>(size.x), static_cast<int>(size.y));
    const Vec2 c = size * 0.5f;
    const Vec2 half = size * 0.5f - Vec2(inset);
    // The centre goes up 2 and the half height loses 2: the top edge stays and the bottom rises by
    // 4, which bares the shadow. At 200 pixels with an inset of 12 the panel runs from 12 down to
    // 184.
    auto outer = [=](Vec2 p) {
        return sdf::RoundedBox(p, c - Vec2(0, 2), half - Vec2(0, 2), radius);
    };
    auto inner = [=](Vec2 p) { return outer(p) + rimWidth; };
    // With no inset there is no room for a shadow, and the panel starts at the picture's very
    // edge. An inset of 12 gives a blur of 8.4 and a drop of 4.8.
    if (inset > 0.0f)
        img.Shadow([=](Vec2 p) { return sdf::RoundedBox(p, c, half - Vec2(2), radius); },
                   Rgba(0, 0, 0, 0.3f), inset * 0.7f, Vec2(0, inset * 0.4f));
    // The rim is what the gradient, drawn rimWidth further in, leaves uncovered.
    img.Fill(outer, rim);
    img.FillGradient(inner, top, bottom);
    return img;
}

// A full-screen wash, white to light grey from top to bottom with darker corners, tinted by its
// widget's colour.
SpriteImage Backdrop() {
    SpriteImage img(72, 128);
    const Vec2 c = Centre(img);
    // A distance of -1000 everywhere counts each pixel as inside, so the gradient covers the whole
    // picture.
    img.FillGradient([](Vec2) { return -1000.0f; }, Rgba(0.92f, 0.92f, 0.92f), Rgba::White());
    // The minus turns the box inside out: the shape is what lies outside it, and its blur creeps
    // inwards from the edges and corners.
    img.Shadow([=](Vec2 p) { return -sdf::RoundedBox(p, c, c - Vec2(2), 24.0f); },
               Rgba(0, 0, 0, 0.25f), 30.0f, Vec2(0));
    return img;
}

// The home screen's wall: a warm gradient with a faint pattern of polka dots, in the screen's
// shape.
SpriteImage HomeBackground() {
    SpriteImage img(270, 480);
    img.FillGradient([](Vec2) { return -1000.0f; }, Rgba(1.0f, 0.9f, 0.7f),
                     Rgba(0.97f, 0.74f, 0.5f));
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 7; ++col) {
            // Odd rows move by half the spacing of 45, so that the dots alternate. In even rows
            // column 0 is at x = 0 and column 6 at 270, which puts half a dot on either edge.
            const Vec2 at(static_cast<float>(col) * 45.0f + (row % 2 == 0 ? 0.0f : 22.5f),
                          static_cast<float>(row) * 45.0f + 10.0f);
            img.Fill([=](Vec2 p) { return sdf::Circle(p, at, 7.0f); }, Rgba(1, 1, 1, 0.22f));
        }
    return img;
}

SpriteImage GlossButton(Vec2 size, Rgba top, Rgba bottom, float radius) {
    SpriteImage img = Panel(size, top, bottom, Rgba(1, 1, 1, 0.45f), radius, 3.0f, 10.0f);
    // A gloss over the upper half.
    const Vec2 c = size * 0.5f;
    // The second distance keeps the gloss to the top: in a button 140 high it is negative above y
    // = 64. The box starts at 65 - 52 = 13, just where the inset of 10 and the rim of 3 end. The
    // radius has to be above 8 for the gloss to keep round corners.
    img.Fill(
        [=](Vec2 p) {
            return std::max(sdf::RoundedBox(p, c - Vec2(0, 5), size * 0.5f - Vec2(18), radius - 8),
                            p.y - c.y + 6.0f);
        },
        Rgba(1, 1, 1, 0.12f));
    return img;
}

SpriteImage StarPicture(int size, bool full) {
    SpriteImage img(size, size);
    const Vec2 c = Centre(img);
    const float outer = static_cast<float>(size) * 0.46f;
    const float inner = outer * 0.48f;
    // Taking 4 off the distance grows the star by 4 pixels. At a size of 200 the outer radius is
    // 92, so the top point ends near 104 - 92 - 4 = 8, inside the picture.
    auto star = [=](Vec2 p) { return sdf::Star(p, c + Vec2(0, 4), outer, inner, 5) - 4.0f; };
    if (!full) {
        img.Fill(star, Rgba(0.3f, 0.2f, 0.12f, 0.55f));
        img.Outline(star, Rgba(1, 1, 1, 0.35f), 4.0f);
        return img;
    }
    img.Shadow(star, Rgba(0, 0, 0, 0.3f), 8.0f, Vec2(0, 5));
    img.Fill(star, Rgba::White());
    img.FillGradient([=](Vec2 p) { return star(p) + 7.0f; }, kGold, kDeepGold);
    // A shine on the upper left arm.
    img.Fill(
        [=](Vec2 p) {
            return sdf::Segment(p, c + Vec2(-outer * 0.3f, -outer * 0.25f),
                                c + Vec2(-outer * 0.05f, -outer * 0.5f), outer * 0.06f);
        },
        Rgba(1, 1, 1, 0.6f));
    return img;
}

SpriteImage Padlock(int size) {
    SpriteImage img(size, size);
    const float s = static_cast<float>(size);
    const Vec2 c(s * 0.5f, s * 0.6f);
    // The shackle comes first, so that the body painted over it hides its lower ends. The arc from
    // pi to 2 pi is the upper half, and it ends at 0.5 - 0.2 and 0.5 + 0.2 of the width, in line
    // with the two legs.
    img.Fill(
        [=](Vec2 p) {
            return sdf::Arc(p, Vec2(s * 0.5f, s * 0.42f), s * 0.2f, s * 0.06f, engine::kPi,
                            2.0f * engine::kPi);
        },
        kInk);
    for (float x : {0.3f, 0.7f})
        img.Fill(
            [=](Vec2 p) {
                return sdf::Segment(p, Vec2(s * x, s * 0.42f), Vec2(s * x, s * 0.52f), s * 0.06f);
            },
            kInk);
    img.Fill([=](Vec2 p) { return sdf::RoundedBox(p, c, Vec2(s * 0.32f, s * 0.24f), s * 0.07f); },
             kInk);
    // The same box drawn in by 0.04 of the size; at 140 that leaves 5.6 pixels of ink as a rim.
    img.Fill(
        [=](Vec2 p) {
            return sdf::RoundedBox(p, c, Vec2(s * 0.32f, s * 0.24f), s * 0.07f) + s * 0.04f;
        },
        kOrange);
    img.Fill([=](Vec2 p) { return sdf::Circle(p, c - Vec2(0, s * 0.03f), s * 0.06f); }, kInk);
    img.Fill([=](Vec2 p) { return sdf::Segment(p, c, c + Vec2(0, s * 0.1f), s * 0.03f); }, kInk);
    return img;
}

// The in-game go-home badge, beside the restart badge and in its style: a white house.
SpriteImage HomeIcon(int size) {
    SpriteImage img = GameBadge(size, kBlue, Rgba::White());
    const float s = static_cast<float>(size);
    const Vec2 c(s * 0.5f, s * 0.52f);
    // The roof, a triangle with a chimney, over the walls with a door cut out.
    img.Fill(
        [=](Vec2 p) {
            return sdf::Triangle(p, c + Vec2(-s * 0.26f, -s * 0.02f), c + Vec2(0, -s * 0.27f),
                                 c + Vec2(s * 0.26f, -s * 0.02f)) -
                   s * 0.015f;
        },
        Rgba::White());
    img.Fill(
        [=](Vec2 p) {
            return sdf::RoundedBox(p, c + Vec2(s * 0.13f, -s * 0.2f), Vec2(s * 0.03f, s * 0.06f),
                                   1.0f);
        },
        Rgba::White());
    // The second box, its sign turned, is cut out of the first, and the blue badge shows through
    // as the door. The door reaches 0.24 of the size below c and the walls 0.23, so no sill is
    // left.
    img.Fill(
        [=](Vec2 p) {
            return std::max(
                sdf::RoundedBox(p, c + Vec2(0, s * 0.1f), Vec2(s * 0.17f, s * 0.13f), s * 0.02f),
                -sdf::RoundedBox(p, c + Vec2(0, s * 0.16f), Vec2(s * 0.05f, s * 0.08f), s * 0.02f));
        },
        Rgba::White());
    return img;
}

SpriteImage Toggle(int size, bool on) {
    SpriteImage img(size, size);
    const float s = static_cast<float>(size);
    const Vec2 c(s * 0.5f);
    auto box = [=](Vec2 p) { return sdf::RoundedBox(p, c, Vec2(s * 0.4f), s * 0.12f); };
    img.Shadow(box, Rgba(0, 0, 0, 0.3f), 5.0f, Vec2(0, 3));
    // The whole box is painted in the rim's colour; the face then covers it from 0.07 of the size
    // inwards, which leaves 6.3 pixels at 90.
    img.Fill(box, on ? Rgba::White() : kInk);
    if (on) {
        img.FillGradient([=](Vec2 p) { return box(p) + s * 0.07f; }, kGreen, kDeepGreen);
        img.Fill(
            [=](Vec2 p) {
                return std::min(sdf::Segment(p, Vec2(s * 0.3f, s * 0.52f),
                                             Vec2(s * 0.44f, s * 0.66f), s * 0.06f),
                                sdf::Segment(p, Vec2(s * 0.44f, s * 0.66f),
                                             Vec2(s * 0.7f, s * 0.36f), s * 0.06f));
            },
            Rgba::White());
    } else {
        img.Fill([=](Vec2 p) { return box(p) + s * 0.07f; }, kCream);
    }
    return img;
}

// Tab icons: white shapes with a brown shadow, read on the tab and on its highlight alike.
template <typename Shape>
SpriteImage TabIcon(int size, Shape shape) {
    SpriteImage img(size, size);
    img.Shadow(shape, Rgba(kDarkWood.r, kDarkWood.g, kDarkWood.b, 0.6f), 4.0f, Vec2(0, 4));
    img.Fill(shape, Rgba::White());
    return img;
}

float LevelsShape(Vec2 p, float s) {
    // Three rows of a list, each with a star at its end.
    float d = 1e9f;
    for (int i = 0; i < 3; ++i) {
        // The rows lie at 0.27, 0.50 and 0.73 of the size. The starting distance is so large that
        // the first min always takes the bar.
        const float y = s * (0.27f + 0.23f * static_cast<float>(i));
        d = std::min(d,
                     sdf::RoundedBox(p, Vec2(s * 0.4f, y), Vec2(s * 0.24f, s * 0.07f), s * 0.04f));
        d = std::min(d, sdf::Star(p, Vec2(s * 0.8f, y), s * 0.1f, s * 0.045f, 5));
    }
    return d;
}

float GearShape(Vec2 p, float s) {
    const Vec2 c(s * 0.5f);
    const Vec2 q = p - c;
    // The cosine of eight times this angle makes eight waves in a turn, and a tooth stands where
    // it is above 0.2, about 20 of each 45 degrees.
    const float a = std::atan2(q.y, q.x);
    // Eight teeth: the radius steps out and in around the wheel.
    const float tooth = std::cos(a * 8.0f) > 0.2f ? s * 0.42f : s * 0.33f;
    const float ring = glm::length(q) - tooth;
    // The second distance is negative outside the hub, so max cuts a hole of radius 0.12 s.
    return std::max(ring, s * 0.12f - glm::length(q));
}

float TrophyShape(Vec2 p, float s) {
    float d = sdf::RoundedBox(p, Vec2(s * 0.5f, s * 0.32f), Vec2(s * 0.22f, s * 0.18f), s * 0.1f);
    // The handles are half rings: 90 to 270 degrees is the left half and -90 to 90 the right, each
    // open towards the cup.
    d = std::min(d, sdf::Arc(p, Vec2(s * 0.28f, s * 0.3f), s * 0.09f, s * 0.035f,
                             engine::kPi * 0.5f, engine::kPi * 1.5f));
    d = std::min(d, sdf::Arc(p, Vec2(s * 0.72f, s * 0.3f), s * 0.09f, s * 0.035f,
                             -engine::kPi * 0.5f, engine::kPi * 0.5f));
    d = std::min(d, sdf::RoundedBox(p, Vec2(s * 0.5f, s * 0.6f), Vec2(s * 0.05f, s * 0.1f), 2.0f));
    d = std::min(
        d, sdf::RoundedBox(p, Vec2(s * 0.5f, s * 0.76f), Vec2(s * 0.2f, s * 0.06f), s * 0.03f));
    return d;
}
}  // namespace

void BuildPageSprites(engine::SpriteAtlas& atlas) {
    const Vec4 buttonSlices(44, 44, 44, 44);
    const Vec2 button(360, 140);
    atlas.Add("button_Continue", GlossButton(button, kGreen, kDeepGreen, 40), buttonSlices);
    atlas.Add("button_Play", GlossButton(button, kGreen, kDeepGreen, 40), buttonSlices);
    atlas.Add("button_Next", GlossButton(button, kGreen, kDeepGreen, 40), buttonSlices);
    atlas.Add("button_Close", GlossButton(button, kGreen, kDeepGreen, 40), buttonSlices);
    atlas.Add("button_Restart", GlossButton(button, kOrange, kDeepOrange, 40), buttonSlices);
    atlas.Add("button_UnlockAll", GlossButton(button, kOrange, kDeepOrange, 40), buttonSlices);
    atlas.Add("button_Home", GlossButton(button, kBlue, kDeepBlue, 40), buttonSlices);
    atlas.Add("button_HowToPlay", GlossButton(button, kBlue, kDeepBlue, 40), buttonSlices);
    atlas.Add("button_InGameHome", HomeIcon(160));

    atlas.Add("home_background", HomeBackground());
    for (const char* name :
         {"end_backdrop", "info_backdrop", "announcer_backdrop", "tutorial_backdrop"})
        atlas.Add(name, Backdrop());
    // The slices have to hold the rounded corners, or stretching would bend them: inset 12 +
    // radius 48 = 60 fits in 64. The cells below need 12 + 40 = 52 of their 56, so a larger radius
    // or inset calls for wider slices.
    const Vec4 panelSlices(64, 64, 64, 64);
    for (const char* name : {"info_panel", "announcer_panel"})
        atlas.Add(name, Panel(Vec2(200, 200), kCream, kCreamShade, kInk, 48, 6), panelSlices);
    // The level list's tray: its widget shows it at a share of its alpha.
    atlas.Add("level_list", Panel(Vec2(160, 160), kWood, kDarkWood, kDarkWood, 40, 4, 0),
              Vec4(48, 48, 48, 48));

    const Vec4 cellSlices(56, 56, 56, 56);
    atlas.Add("cell_unselected", Panel(Vec2(200, 180), kCream, kCreamShade, kWood, 40, 5),
              cellSlices);
    atlas.Add("cell_selected",
              Panel(Vec2(200, 180), Rgba(1.0f, 0.93f, 0.7f), kOrange, kDeepOrange, 40, 8),
              cellSlices);
    {
        // A warm glow along the edge of the selected row, clear in the middle.
        SpriteImage glow(200, 180);
        const Vec2 c = Centre(glow);
        // The outline Panel gives a cell of this size with its inset of 12: from 12 to 188 across
        // and 12 to 164 down. The glow therefore follows the cell's edge when laid over it at the
        // same size.
        auto edge = [=](Vec2 p) {
            return sdf::RoundedBox(p, c - Vec2(0, 2), c - Vec2(12, 14), 40);
        };
        glow.Outline(edge, Rgba(1.0f, 0.85f, 0.35f, 0.9f), 6.0f);
        atlas.Add("cell_highlight", glow, cellSlices);
    }
    atlas.Add("cell_lock", Padlock(140));
    atlas.Add("star_empty", StarPicture(200, false));
    atlas.Add("star_full", StarPicture(200, true));

    // The slices of 30 take up the whole height of 60 and hold the ends of radius 26, so the 60
    // pixels in the middle of the width are what stretches with a longer bar.
    atlas.Add("score_bar",
              Panel(Vec2(120, 60), kDarkWood, Rgba(0.3f, 0.18f, 0.1f), Rgba::White(), 26, 4, 0),
              Vec4(30, 30, 30, 30));
    {
        SpriteImage fill(120, 60);
        const Vec2 c = Centre(fill);
        auto bar = [=](Vec2 p) { return sdf::RoundedBox(p, c, c - Vec2(7), 22); };
        fill.FillGradient(bar, kGold, kDeepGold);
        // A gloss 5 pixels inside the bar, cut off below y = 26.
        fill.Fill([=](Vec2 p) { return std::max(bar(p) + 5.0f, p.y - c.y + 4.0f); },
                  Rgba(1, 1, 1, 0.35f));
        atlas.Add("score_bar_fill", fill, Vec4(30, 30, 30, 30));
        // The money bar in play is the same gold bar on its wooden track.
        atlas.Add("money_bar_fill", fill, Vec4(30, 30, 30, 30));
    }
    atlas.Add("money_bar",
              Panel(Vec2(120, 60), kDarkWood, Rgba(0.3f, 0.18f, 0.1f), Rgba::White(), 26, 4, 0),
              Vec4(30, 30, 30, 30));

    // The leaderboard: a wooden board of cream rows on the home screen's backdrop.
    atlas.Add("leaderboard_background", HomeBackground());
    for (const char* name : {"leaderboard_panel", "onboarding_panel"})
        atlas.Add(name, Panel(Vec2(200, 200), kCream, kCreamShade, kInk, 48, 6), panelSlices);
    atlas.Add("leaderboard_list", Panel(Vec2(160, 160), kWood, kDarkWood, kDarkWood, 40, 4, 0),
              Vec4(48, 48, 48, 48));
    atlas.Add("leaderboard_row", Panel(Vec2(200, 120), kCream, kCreamShade, kWood, 30, 4),
              Vec4(40, 40, 40, 40));
    atlas.Add("popup_dimmer", Backdrop());
    atlas.Add("notification_bubble", GameBadge(64, Rgba(0.95f, 0.25f, 0.2f), Rgba::White()));
    atlas.Add("rank_up", TabIcon(64, [](Vec2 p) {
                  return sdf::Triangle(p, Vec2(32, 10), Vec2(54, 50), Vec2(10, 50));
              }));
    atlas.Add("rank_down", TabIcon(64, [](Vec2 p) {
                  return sdf::Triangle(p, Vec2(10, 14), Vec2(54, 14), Vec2(32, 54));
              }));

    atlas.Add("tab_bar", Panel(Vec2(160, 160), kWood, kDarkWood, Rgba(0.75f, 0.52f, 0.3f), 0, 6, 0),
              Vec4(20, 20, 20, 20));
    atlas.Add("tab",
              Panel(Vec2(200, 170), Rgba(0.72f, 0.5f, 0.3f), Rgba(0.64f, 0.43f, 0.25f), kDarkWood,
                    36, 4, 8),
              Vec4(50, 50, 50, 50));
    // The same size, radius and inset as the tab, so that it covers the tab exactly when laid over
    // it.
    atlas.Add("tab_highlight", Panel(Vec2(200, 170), kOrange, kDeepOrange, Rgba::White(), 36, 5, 8),
              Vec4(50, 50, 50, 50));
    // The shape functions scale by the size they are handed, so the 110 inside the lambda must
    // match the picture's 110.
    atlas.Add("tab_icon_LevelsPage", TabIcon(110, [](Vec2 p) { return LevelsShape(p, 110.0f); }));
    atlas.Add("tab_icon_OptionsPage", TabIcon(110, [](Vec2 p) { return GearShape(p, 110.0f); }));
    atlas.Add("tab_icon_LeaderboardPage",
              TabIcon(110, [](Vec2 p) { return TrophyShape(p, 110.0f); }));
    atlas.Add("toggle_off", Toggle(90, false));
    atlas.Add("toggle_on", Toggle(90, true));
}

}  // namespace game::scene
