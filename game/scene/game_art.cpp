/*
 * Draws the game's models and widget pictures in code and files them by name in the mesh library
 * and the sprite atlas. A model is put together from primitives: Painted colours a part, At and
 * Turn place it, and Append adds it to one MeshData. A picture is built in layers on a
 * SpriteImage, later fills covering earlier ones, from distance functions that are negative inside
 * a shape. Ingredient models and icons both take their names from ItemTypeName, so the two stay in
 * step.
 */
#include "game/scene/game_art.h"

#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_data.h"
#include "engine/render/sprite_atlas.h"
#include "game/board/item_setting.h"
#include "game/board/item_type.h"

#include <cmath>
#include <string>

namespace game::scene {

using engine::Mat4;
using engine::MeshData;
using engine::Rgba;
using engine::SpriteImage;
using engine::Vec2;
using engine::Vec3;
namespace mesh = engine::mesh;
namespace sdf = engine::sdf;

namespace {
constexpr float kKeep = 0.0f;  // vertex colour as painted
constexpr float kTint = 1.0f;  // times the material colour
constexpr float kBelt = 2.0f;  // tinted, with scrolling chevrons

Mat4 At(const Vec3& p) {
    return glm::translate(Mat4(1.0f), p);
}
// Applied from right to left: the part is scaled, then turned about y, then moved, so that neither
// the turn nor the scale shifts its place p.
Mat4 At(const Vec3& p, float turnY, const Vec3& scale = Vec3(1.0f)) {
    return glm::translate(Mat4(1.0f), p) *
           glm::rotate(Mat4(1.0f), turnY * engine::kDegToRad, Vec3(0, 1, 0)) *
           glm::scale(Mat4(1.0f), scale);
}
Mat4 Turn(const Vec3& axis, float degrees) {
    return glm::rotate(Mat4(1.0f), degrees * engine::kDegToRad, axis);
}

MeshData Painted(MeshData m, const Rgba& c, float tint) {
    m.Paint(c, tint);
    return m;
}

const Rgba kLeaf{0.25f, 0.62f, 0.2f};
const Rgba kDarkLeaf{0.12f, 0.42f, 0.15f};
const Rgba kRail{0.32f, 0.33f, 0.38f};

// A belt cell: a dark frame with the moving surface on top, the top at y = 0. Belt blocks are
// turned so that their own +x is the way they carry.
MeshData Belt(bool corner) {
    MeshData m;
    // Heights are the centre plus half the thickness: the frame ends at -0.09 + 0.08 = -0.01 and
    // the surface at -0.005 + 0.01 = 0.005. The difference keeps the two faces from flickering in
    // one plane.
    m.Append(Painted(mesh::Box(Vec3(1.0f, 0.16f, 1.0f), corner ? 0.22f : 0.0f, 3), kRail, kKeep),
             At(Vec3(0, -0.09f, 0)));
    // The chevrons run along the surface's own z, turned onto x.
    m.Append(Painted(mesh::Box(Vec3(0.78f, 0.02f, 1.0f), 0.0f), Rgba::White(), kBelt),
             At(Vec3(0, -0.005f, 0), 90.0f));
    return m;
}

MeshData Carrot() {
    MeshData m;
    // A cone lying along x, the tip at +x, leaves at the wide end.
    m.Append(Painted(mesh::Cylinder(0.085f, 0.012f, 0.3f, 14), Rgba::White(), kTint),
             At(Vec3(0.03f, 0, 0)) * Turn(Vec3(0, 0, 1), -90.0f));
    // The leaves fan out: i = 1 sits at z = 0.035, and its turn of 25 degrees sends its far, -x
    // end further towards +z; i = -1 mirrors it.
    for (int i = -1; i <= 1; ++i)
        m.Append(
            Painted(mesh::Ellipsoid(Vec3(0.07f, 0.018f, 0.022f), 8, 5), kLeaf, kKeep),
            At(Vec3(-0.16f, 0.01f, 0.035f * static_cast<float>(i)), 25.0f * static_cast<float>(i)));
    return m;
}

MeshData Eggplant() {
    MeshData m;
    m.Append(Painted(mesh::Ellipsoid(Vec3(0.1f, 0.085f, 0.09f), 12, 7), Rgba::White(), kTint),
             At(Vec3(0.04f, 0, 0)));
    m.Append(Painted(mesh::Ellipsoid(Vec3(0.07f, 0.06f, 0.06f), 10, 6), Rgba::White(), kTint),
             At(Vec3(-0.07f, 0.01f, 0)));
    // A turn of +90 about z lays the cylinder's upper end towards -x, so the wide radius 0.045
    // meets the fruit and the narrow 0.02 meets the stem.
    m.Append(Painted(mesh::Cylinder(0.045f, 0.02f, 0.04f, 10), kDarkLeaf, kKeep),
             At(Vec3(-0.13f, 0.02f, 0)) * Turn(Vec3(0, 0, 1), 90.0f));
    m.Append(Painted(mesh::Cylinder(0.012f, 0.012f, 0.06f, 6), kDarkLeaf, kKeep),
             At(Vec3(-0.17f, 0.02f, 0)) * Turn(Vec3(0, 0, 1), 90.0f));
    return m;
}

MeshData Tomato() {
    MeshData m;
    m.Append(Painted(mesh::Ellipsoid(Vec3(0.12f, 0.09f, 0.12f), 14, 8), Rgba::White(), kTint));
    // A five-pointed green calyx on top.
    std::vector<Vec2> star;
    // Ten corners 36 degrees apart, far and near in turn, make five points: i = 0 lies at radius
    // 0.065, i = 1 at 0.022.
    for (int i = 0; i < 10; ++i) {
        const float a = engine::kPi * static_cast<float>(i) / 5.0f;
        const float r = i % 2 == 0 ? 0.065f : 0.022f;
        star.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    m.Append(Painted(mesh::Prism(star, 0.015f), kLeaf, kKeep), At(Vec3(0, 0.09f, 0)));
    m.Append(Painted(mesh::Cylinder(0.012f, 0.01f, 0.04f, 6), kDarkLeaf, kKeep),
             At(Vec3(0, 0.105f, 0)));
    return m;
}

MeshData Pepper() {
    MeshData m;
    // A bell pepper from above: four lobes around a square, and a stem.
    for (int i = 0; i < 4; ++i) {
        // The quarter turns start at 45 degrees, so the lobes sit on the diagonals. Each is 0.055
        // from the middle with a radius of 0.07, so they overlap there and leave no hole.
        const float a = engine::kPi * 0.5f * static_cast<float>(i) + engine::kPi * 0.25f;
        m.Append(Painted(mesh::Ellipsoid(Vec3(0.07f, 0.085f, 0.07f), 9, 6), Rgba::White(), kTint),
                 At(Vec3(std::cos(a) * 0.055f, 0, std::sin(a) * 0.055f)));
    }
    m.Append(Painted(mesh::Cylinder(0.022f, 0.016f, 0.06f, 8), Rgba(0.45f, 0.3f, 0.12f), kKeep),
             At(Vec3(0, 0.09f, 0)));
    return m;
}

MeshData Watermelon() {
    MeshData m;
    // A slice: a half disc of red flesh with a rind along the round side and dark seeds.
    std::vector<Vec2> half;
    // Thirteen points from 0 to 180 degrees; the flat side is the edge from the last back to the
    // first. The shift of -0.05 puts the slice between -0.05 and 0.09, roughly about the item's
    // middle.
    for (int i = 0; i <= 12; ++i) {
        const float a = engine::kPi * static_cast<float>(i) / 12.0f;
        half.emplace_back(std::cos(a) * 0.14f, std::sin(a) * 0.14f - 0.05f);
    }
    std::vector<Vec2> flesh;
    // Shrinks about the disc's own centre at -0.05, not about the origin, then moves by 0.005. The
    // radius becomes 0.14 * 0.82 = 0.115, which leaves a rind of about 0.025 at the sides and a
    // thin strip along the flat edge.
    for (const Vec2& p : half)
        flesh.push_back(Vec2(p.x * 0.82f, (p.y + 0.05f) * 0.82f - 0.05f + 0.005f));
    m.Append(Painted(mesh::Prism(half, 0.07f), Rgba::White(), kTint));
    m.Append(Painted(mesh::Prism(flesh, 0.01f), Rgba(0.95f, 0.3f, 0.35f), kKeep),
             At(Vec3(0, 0.04f, 0)));
    for (int i = 0; i < 5; ++i) {
        const float a = engine::kPi * (0.2f + 0.15f * static_cast<float>(i));
        m.Append(Painted(mesh::Ellipsoid(Vec3(0.01f, 0.006f, 0.016f), 6, 4),
                         Rgba(0.1f, 0.08f, 0.08f), kKeep),
                 At(Vec3(std::cos(a) * 0.07f, 0.047f, std::sin(a) * 0.07f - 0.05f)));
    }
    return m;
}

MeshData Lettuce() {
    MeshData m;
    // A rosette of ruffled leaves, wider than tall.
    for (int i = 0; i < 7; ++i) {
        const float a = 2.0f * engine::kPi * static_cast<float>(i) / 7.0f;
        // The leaf's long axis is its own x. A turn about y by a positive angle sends x towards
        // -z, so it takes -a to point the leaf outwards, along (cos a, sin a).
        m.Append(Painted(mesh::Ellipsoid(Vec3(0.075f, 0.04f, 0.05f), 8, 5), Rgba::White(), kTint),
                 At(Vec3(std::cos(a) * 0.07f, 0, std::sin(a) * 0.07f), -a * engine::kRadToDeg));
    }
    m.Append(
        Painted(mesh::Ellipsoid(Vec3(0.07f, 0.06f, 0.07f), 10, 6), Rgba(0.8f, 0.95f, 0.6f), kKeep),
        At(Vec3(0, 0.015f, 0)));
    return m;
}

MeshData Bonus() {
    MeshData m;
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        const float a = engine::kPi * static_cast<float>(i) / 5.0f - engine::kPi * 0.5f;
        const float r = i % 2 == 0 ? 0.15f : 0.065f;
        star.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    m.Append(Painted(mesh::Prism(star, 0.07f), Rgba::White(), kTint));
    m.Append(
        Painted(mesh::Ellipsoid(Vec3(0.04f, 0.02f, 0.04f), 10, 6), Rgba(1.0f, 1.0f, 0.9f), kKeep),
        At(Vec3(0, 0.035f, 0)));
    return m;
}

MeshData Tank() {
    MeshData m;
    const float w = 0.7f;  // inner half-width, as the container's walls
    const float h = 1.2f;
    // The floor is 2 * 0.7 + 0.2 = 1.6 wide: the inner width and a wall of 0.1 on either side. The
    // walls are half of h high and centred at a quarter of it, so they stand from 0 to 0.6.
    m.Append(
        Painted(mesh::Box(Vec3(2 * w + 0.2f, 0.1f, 2 * w + 0.2f), 0.12f), Rgba::White(), kTint),
        At(Vec3(0, -0.05f, 0)));
    // The right-hand move is applied first: a wall is pushed out to z = 0.75, which puts its inner
    // face at 0.7, and is then turned about the middle to its side.
    for (int side = 0; side < 4; ++side)
        m.Append(Painted(mesh::Box(Vec3(2 * w + 0.2f, h * 0.5f, 0.1f), 0.0f), Rgba::White(), kTint),
                 At(Vec3(0, h * 0.25f, 0), 90.0f * static_cast<float>(side)) *
                     At(Vec3(0, 0, w + 0.05f)));
    return m;
}

void AddMesh(engine::MeshLibrary& lib, const std::string& name, MeshData m, bool shadow) {
    m.castsShadow = shadow;
    lib.Add(name, std::move(m));
}

// Ingredients are modelled a little large and shown at this share of it, clear of their plate's
// rim.
constexpr float kIngredientScale = 0.72f;
void AddIngredient(engine::MeshLibrary& lib, ItemType type, const MeshData& m) {
    // Appending under a scale bakes the size into the mesh. The carrot's leaves, which reach 0.23
    // from the middle, end at 0.166, inside the carrier's dish of radius 0.25.
    MeshData scaled;
    scaled.Append(m, glm::scale(Mat4(1.0f), Vec3(kIngredientScale)));
    AddMesh(lib, "ingredient_" + std::string(ItemTypeName(type)), std::move(scaled), true);
}

}  // namespace

void BuildGameMeshes(engine::MeshLibrary& lib) {
    AddMesh(lib, "belt_straight", Belt(false), false);
    AddMesh(lib, "belt_corner", Belt(true), false);
    {
        // The block is 0.3 high and centred at -0.15, so its top is at y = 0; the dark disc ends
        // at 0.015 to stay clear of that plane. The bin below is layered the same way, with its
        // cross higher still.
        MeshData m;
        m.Append(Painted(mesh::Box(Vec3(1.0f, 0.3f, 1.0f), 0.12f), Rgba::White(), kTint),
                 At(Vec3(0, -0.15f, 0)));
        m.Append(Painted(mesh::Cylinder(0.36f, 0.36f, 0.02f, 24), Rgba(0.18f, 0.18f, 0.22f), kKeep),
                 At(Vec3(0, 0.005f, 0)));
        AddMesh(lib, "spawner", std::move(m), false);
    }
    AddMesh(lib, "spawner_lift",
            Painted(mesh::Cylinder(0.32f, 0.32f, 0.04f, 24), Rgba(0.75f, 0.75f, 0.8f), kTint),
            false);
    {
        MeshData m;
        m.Append(Painted(mesh::Box(Vec3(1.0f, 0.3f, 1.0f), 0.2f), Rgba::White(), kTint),
                 At(Vec3(0, -0.15f, 0)));
        m.Append(
            Painted(mesh::Box(Vec3(0.7f, 0.02f, 0.7f), 0.15f), Rgba(0.05f, 0.05f, 0.06f), kKeep),
            At(Vec3(0, 0.005f, 0)));
        // A cross on the lid: things that go in here are gone.
        for (float a : {45.0f, -45.0f})
            m.Append(
                Painted(mesh::Box(Vec3(0.5f, 0.02f, 0.08f), 0.0f), Rgba(0.85f, 0.3f, 0.25f), kKeep),
                At(Vec3(0, 0.02f, 0), a));
        AddMesh(lib, "bin", std::move(m), false);
    }
    AddMesh(lib, "filler", Painted(mesh::Box(Vec3(0.98f, 0.2f, 0.98f), 0.1f), Rgba::White(), kTint),
            false);
    // A round plate that carries one ingredient.
    {
        MeshData m;
        m.Append(Painted(mesh::Cylinder(0.3f, 0.33f, 0.06f, 18), Rgba::White(), kTint),
                 At(Vec3(0, 0.03f, 0)));
        m.Append(Painted(mesh::Cylinder(0.25f, 0.25f, 0.01f, 18), Rgba(0.97f, 0.97f, 0.98f), kKeep),
                 At(Vec3(0, 0.062f, 0)));
        AddMesh(lib, "carrier", std::move(m), true);
    }
    AddIngredient(lib, ItemType::Carrot, Carrot());
    AddIngredient(lib, ItemType::Eggplant, Eggplant());
    AddIngredient(lib, ItemType::Tomato, Tomato());
    AddIngredient(lib, ItemType::Pepper, Pepper());
    AddIngredient(lib, ItemType::Watermelon, Watermelon());
    AddIngredient(lib, ItemType::Lettuce, Lettuce());
    AddIngredient(lib, ItemType::BonusItem, Bonus());
    AddMesh(lib, "selection_ring",
            Painted(mesh::Torus(0.155f, 0.018f, 28, 6), Rgba::White(), kTint), false);
    AddMesh(lib, "tank", Tank(), false);
    {
        // The table: a wide wooden top with planks, under the whole board.
        MeshData m;
        m.Append(Painted(mesh::Box(Vec3(60.0f, 0.2f, 60.0f), 0.0f), Rgba::White(), kTint),
                 At(Vec3(0, -0.1f, 0)));
        // Seams 1.5 apart, moved by half a plank so that i = -1 and i = 0 fall at -0.75 and 0.75
        // and none runs through the middle. They reach from -0.001 to 0.009, just proud of the
        // table's top.
        for (int i = -30; i < 30; ++i)
            m.Append(Painted(mesh::Box(Vec3(0.04f, 0.01f, 60.0f), 0.0f), Rgba(0.62f, 0.45f, 0.3f),
                             kKeep),
                     At(Vec3(static_cast<float>(i) * 1.5f + 0.75f, 0.004f, 0)));
        AddMesh(lib, "table", std::move(m), false);
    }
}

namespace {
SpriteImage Button(Vec2 size, Rgba top, Rgba bottom, float radius) {
    SpriteImage img(static_cast<int>(size.x), static_cast<int>(size.y));
    const Vec2 c = size * 0.5f;
    const Vec2 half = size * 0.5f - Vec2(10.0f);
    // Moving the centre up 3 and taking 3 off the half height keeps the top edge and lifts the
    // bottom by 6, which bares the shadow there. With the margin of 10, a body in a 200 pixel
    // picture runs from 10 down to 184.
    auto body = [=](Vec2 p) {
        return sdf::RoundedBox(p, c - Vec2(0, 3), half - Vec2(0, 3), radius);
    };
    img.Shadow([=](Vec2 p) { return sdf::RoundedBox(p, c, half - Vec2(2), radius); },
               Rgba(0, 0, 0, 0.35f), 8.0f, Vec2(0, 5));
    img.FillGradient(body, top, bottom);
    img.Outline(body, Rgba(1, 1, 1, 0.35f), 3.0f);
    return img;
}

}  // namespace

SpriteImage GameBadge(int size, Rgba fill, Rgba ring) {
    SpriteImage img(size, size);
    const Vec2 c(static_cast<float>(size) * 0.5f);
    // Ten pixels are left for the shadow, and the fill leaves a ring of 6% of the size: at 160
    // that is a radius of 70 and a ring of 9.6. A size of 20 or less would leave no radius.
    const float r = static_cast<float>(size) * 0.5f - 10.0f;
    img.Shadow([=](Vec2 p) { return sdf::Circle(p, c, r); }, Rgba(0, 0, 0, 0.3f), 8.0f, Vec2(0, 5));
    img.Fill([=](Vec2 p) { return sdf::Circle(p, c, r); }, ring);
    img.Fill([=](Vec2 p) { return sdf::Circle(p, c, r - static_cast<float>(size) * 0.06f); }, fill);
    return img;
}

namespace {

SpriteImage Praise(Rgba fill, int points) {
    // A pill with a white rim of 12 pixels, 250 - 238 across and 95 - 83 down, and a star over
    // each end. The word isn't painted here: it goes into the atlas entry as a caption.
    SpriteImage img(600, 300);
    const Vec2 c(300, 150);
    img.Shadow([=](Vec2 p) { return sdf::RoundedBox(p, c, Vec2(250, 95), 60); },
               Rgba(0, 0, 0, 0.3f), 14.0f, Vec2(0, 8));
    img.Fill([=](Vec2 p) { return sdf::RoundedBox(p, c, Vec2(250, 95), 60); }, Rgba(1, 1, 1, 1));
    img.Fill([=](Vec2 p) { return sdf::RoundedBox(p, c, Vec2(238, 83), 50); }, fill);
    for (float x : {70.0f, 530.0f})
        img.Fill([=](Vec2 p) { return sdf::Star(p, Vec2(x, 150), 46, 20, points); },
                 Rgba(1, 0.95f, 0.55f));
    return img;
}

// A plain picture of an ingredient kind seen from above, for pop-ups and counters.
SpriteImage Icon(ItemType type, Rgba color) {
    SpriteImage img(128, 128);
    const Vec2 c(64, 64);
    const Rgba leaf = kLeaf;
    auto shade = [](Rgba x, float k) { return Rgba(x.r * k, x.g * k, x.b * k, x.a); };
    img.Fill([=](Vec2 p) { return sdf::Circle(p, c, 60); }, Rgba(1, 1, 1, 0.95f));
    switch (type) {
        case ItemType::Carrot:
            img.Fill(
                [=](Vec2 p) { return sdf::Triangle(p, Vec2(30, 44), Vec2(30, 84), Vec2(108, 64)); },
                color);
            for (float dy : {-12.0f, 0.0f, 12.0f})
                img.Fill(
                    [=](Vec2 p) {
                        return sdf::Segment(p, Vec2(30, 64), Vec2(12, 64 + dy * 1.4f), 5);
                    },
                    leaf);
            break;
        case ItemType::Eggplant:
            img.Fill([=](Vec2 p) { return sdf::Circle(p, Vec2(74, 64), 30); }, color);
            img.Fill([=](Vec2 p) { return sdf::Circle(p, Vec2(44, 62), 21); }, color);
            img.Fill([=](Vec2 p) { return sdf::Segment(p, Vec2(28, 62), Vec2(14, 60), 7); },
                     kDarkLeaf);
            break;
        case ItemType::Tomato:
            img.Fill([=](Vec2 p) { return sdf::Circle(p, c, 40); }, color);
            img.Fill([=](Vec2 p) { return sdf::Star(p, c, 20, 7, 5); }, leaf);
            break;
        case ItemType::Pepper:
            for (int i = 0; i < 4; ++i) {
                const float a = engine::kPi * 0.5f * static_cast<float>(i) + engine::kPi * 0.25f;
                const Vec2 q = c + Vec2(std::cos(a), std::sin(a)) * 18.0f;
                img.Fill([=](Vec2 p) { return sdf::Circle(p, q, 24); }, color);
            }
            img.Fill([=](Vec2 p) { return sdf::Circle(p, c, 8); }, Rgba(0.45f, 0.3f, 0.12f));
            break;
        case ItemType::Watermelon:
            // The larger of two distances keeps the overlap of the shapes. As y grows downwards,
            // 50 - p.y is negative below y = 50, so the circle's lower half is left. The flesh
            // starts 2 pixels lower with a radius of 40, which leaves a rind of 10.
            img.Fill(
                [=](Vec2 p) { return std::max(sdf::Circle(p, Vec2(64, 50), 50), 50.0f - p.y); },
                color);
            img.Fill(
                [=](Vec2 p) { return std::max(sdf::Circle(p, Vec2(64, 50), 40), 52.0f - p.y); },
                Rgba(0.95f, 0.3f, 0.35f));
            for (float x : {46.0f, 64.0f, 82.0f})
                img.Fill([=](Vec2 p) { return sdf::Circle(p, Vec2(x, 68), 4); },
                         Rgba(0.1f, 0.08f, 0.08f));
            break;
        case ItemType::Lettuce:
            for (int i = 0; i < 7; ++i) {
                const float a = 2.0f * engine::kPi * static_cast<float>(i) / 7.0f;
                const Vec2 q = c + Vec2(std::cos(a), std::sin(a)) * 26.0f;
                img.Fill([=](Vec2 p) { return sdf::Circle(p, q, 19); }, color);
            }
            img.Fill([=](Vec2 p) { return sdf::Circle(p, c, 20); }, Rgba(0.8f, 0.95f, 0.6f));
            break;
        case ItemType::BonusItem:
        case ItemType::None:
            img.Fill([=](Vec2 p) { return sdf::Star(p, c, 50, 22, 5); }, color);
            // Adding 8 to the distance draws the outline in by 8 pixels, so the plain colour stays
            // as a rim round the lighter star.
            img.Fill([=](Vec2 p) { return sdf::Star(p, c, 50, 22, 5) + 8.0f; },
                     shade(color, 1.15f));
            break;
    }
    return img;
}

SpriteImage RestartIcon(int size) {
    SpriteImage img = GameBadge(size, Rgba(0.98f, 0.6f, 0.25f), Rgba(1, 1, 1));
    const Vec2 c(static_cast<float>(size) * 0.5f);
    const float r = static_cast<float>(size) * 0.22f;
    img.Fill(
        [=](Vec2 p) { return sdf::Arc(p, c, r, 7.0f, -engine::kPi * 0.25f, engine::kPi * 1.35f); },
        Rgba::White());
    // The start of the arc, at the upper right because y grows downwards. At a size of 160, c is
    // 80 and r is 35.2, so the tip is near (104.9, 55.1). The head's corner offsets and the stroke
    // are in pixels and don't grow with the size.
    const Vec2 tip = c + Vec2(std::cos(-engine::kPi * 0.25f), std::sin(-engine::kPi * 0.25f)) * r;
    img.Fill(
        [=](Vec2 p) {
            return sdf::Triangle(p, tip + Vec2(-22, -6), tip + Vec2(10, -16), tip + Vec2(6, 18));
        },
        Rgba::White());
    return img;
}

SpriteImage Check(int size) {
    SpriteImage img(size, size);
    const float s = static_cast<float>(size);
    img.Fill([=](Vec2 p) { return sdf::Circle(p, Vec2(s * 0.5f), s * 0.45f); },
             Rgba(0.25f, 0.75f, 0.35f));
    img.Fill(
        [=](Vec2 p) {
            // The smaller of two distances joins the shapes: both strokes share the corner at
            // (0.44, 0.68) of the size, which makes one tick.
            return std::min(
                sdf::Segment(p, Vec2(s * 0.28f, s * 0.52f), Vec2(s * 0.44f, s * 0.68f), s * 0.07f),
                sdf::Segment(p, Vec2(s * 0.44f, s * 0.68f), Vec2(s * 0.74f, s * 0.34f), s * 0.07f));
        },
        Rgba::White());
    return img;
}

void AddCaptioned(engine::SpriteAtlas& atlas, const std::string& name, const SpriteImage& img,
                  const std::string& caption, float captionSize,
                  engine::Vec4 border = engine::Vec4(0.0f)) {
    // The caption is written to the atlas entry, so the picture has to be added first. If the name
    // isn't found afterwards, the caption is left out.
    atlas.Add(name, img, border);
    if (engine::SpriteAtlas::Entry* e = atlas.Find(name)) {
        e->caption = caption;
        e->captionSize = captionSize;
    }
}
}  // namespace

void BuildGameSprites(engine::SpriteAtlas& atlas, const ItemSetting& ingredients) {
    // The buttons of the pages (and the go-home badge) come first; the board's widgets follow.
    BuildPageSprites(atlas);
    atlas.Add("button_InGameRestart", RestartIcon(160));
    atlas.Add("badge", GameBadge(220, Rgba(0.27f, 0.32f, 0.45f), Rgba(1, 1, 1)));
    atlas.Add("count_short", GameBadge(140, Rgba(0.55f, 0.55f, 0.6f), Rgba(1, 1, 1)));
    atlas.Add("count_ok", GameBadge(140, Rgba(0.3f, 0.7f, 0.35f), Rgba(1, 1, 1)));
    atlas.Add("count_super", GameBadge(140, Rgba(1.0f, 0.7f, 0.1f), Rgba(1, 1, 1)));
    AddCaptioned(atlas, "praise_great", Praise(Rgba(0.3f, 0.65f, 1.0f), 5), "Great!", 0.36f);
    AddCaptioned(atlas, "praise_yummy", Praise(Rgba(1.0f, 0.45f, 0.55f), 6), "Yummy!", 0.36f);
    AddCaptioned(atlas, "praise_wow", Praise(Rgba(0.65f, 0.4f, 0.95f), 8), "Wow!", 0.4f);
    atlas.Add("check_mark", Check(96));
    atlas.Add("coin", GameBadge(96, Rgba(1.0f, 0.78f, 0.2f), Rgba(1.0f, 0.95f, 0.6f)));
    {
        // The link's wash: fades in over its top eighth, so that its edge never shows.
        SpriteImage solid(8, 256);
        for (int y = 0; y < 256; ++y) {
            // Alpha is the square of this, so the fade starts gently: row 0 gets 0, row 16 gets
            // 0.5 * 0.5 = 0.25, and from row 32 on it is 1.
            const float a = std::min(1.0f, static_cast<float>(y) / 32.0f);
            const float yy = static_cast<float>(y);
            // A band one pixel high: the distance is -0.5 at the row's middle and 0 at its edges,
            // so each pass paints its own row.
            solid.Fill([yy](Vec2 p) { return std::fabs(p.y - (yy + 0.5f)) - 0.5f; },
                       Rgba(1, 1, 1, a * a));
        }
        atlas.Add("link_wash", solid);
    }
    atlas.Add("popup", GameBadge(130, Rgba(1, 0.98f, 0.94f), Rgba(0.45f, 0.32f, 0.2f)));
    // The rounded corners end at 10 + 48 = 58 pixels, inside the borders of 60, so stretching the
    // middle doesn't bend them.
    atlas.Add("panel", Button(Vec2(200, 200), Rgba(1, 0.98f, 0.94f), Rgba(0.96f, 0.9f, 0.82f), 48),
              engine::Vec4(60, 60, 60, 60));
    // Icons are painted with the colours as they stand at this call; a later change in the setting
    // doesn't reach them.
    for (int t = 1; t < kItemTypeCount; ++t) {
        const auto type = static_cast<ItemType>(t);
        atlas.Add("icon_" + std::string(ItemTypeName(type)), Icon(type, ingredients.ColorOf(type)));
    }
}

}  // namespace game::scene
