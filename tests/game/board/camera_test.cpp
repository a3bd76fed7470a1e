/*
 * Checks how a loaded level's zoom settings drive the corner markers, the table and both cameras.
 * One half wires a bare scene by hand and raises LevelController::SetUpSceneZoom itself. The other
 * half starts the full game scene, lets the level loader do the work, and projects world points to
 * pixels to judge the picture. Events and singletons such as GameManager's state are shared by the
 * whole process, so each test moves through game states by raising events in the order play would,
 * then runs frames before it looks at the cameras.
 */
#include "support/game_scene_fixture.h"

#include "engine/core/callback_list.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/camera_rig.h"
#include "engine/render/screen.h"
#include "game/board/camera_controller.h"
#include "game/board/level_block.h"
#include "game/board/level_manager.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_data.h"
#include "game/flow/level_loader.h"
#include "game/flow/process_state.h"
#include "game/play/recipe_manager.h"
#include "game/play/tank.h"
#include "game/ui/end_game_continue_button.h"
#include "game/ui/go_home_button.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

namespace game {
namespace {

using engine::EventTestAccess;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// World units, for positions, scales and angles in degrees alike.
constexpr float kEps = 1e-4f;
// Screen pixels; projected points carry more rounding than world positions, so they get a wider
// allowance.
constexpr float kPixelTolerance = 0.5f;

// Compares each component on its own and does not stop the test, so one run can report several
// wrong corners, told apart by the label.
void ExpectNear(const Vec3& actual, const Vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
    EXPECT_NEAR(actual.z, expected.z, kEps) << what;
}

// The four corner markers and a level whose map zoom the tests set.
struct Markers {
    // Creates the four markers at the origin as children of the object that carries
    // CameraTargetPoints. The optional parent lets a test put the whole group under a transformed
    // object.
    explicit Markers(engine::Scene& scene, engine::Transform* parent = nullptr) {
        GameObject& o = scene.CreateObject("CameraTargets", parent);
        points = &o.AddComponent<CameraTargetPoints>();
        points->bottomLeft = scene.CreateObject("BottomLeft", &o.GetTransform());
        points->topLeft = scene.CreateObject("TopLeft", &o.GetTransform());
        points->bottomRight = scene.CreateObject("BottomRight", &o.GetTransform());
        points->topRight = scene.CreateObject("TopRight", &o.GetTransform());
    }
    // bottomLeft, topLeft, bottomRight, topRight.
    std::array<Vec3, 4> Positions() const {
        // ExpectNear calls index this array by position, so the order here must stay in step with
        // them: index 3 is topRight.
        return {points->bottomLeft->GetTransform().Position(),
                points->topLeft->GetTransform().Position(),
                points->bottomRight->GetTransform().Position(),
                points->topRight->GetTransform().Position()};
    }
    // Points at a component in the scene, so a Markers must not be used after its scene is gone.
    CameraTargetPoints* points = nullptr;
};

// Links level to map to zoom by pointer, so a test edits zoom in place and the next SetUpSceneZoom
// call sees the new numbers. No loader or board is involved.
class SceneZoomTest : public ::testing::Test {
protected:
    SceneZoomTest() {
        map._levelZoom = &zoom;
        level.SetName("Zoomed");
        level._map = &map;
    }
    // GoogleTest calls this before the fixture is destroyed, so the scene and the level data still
    // exist during the reset.
    void TearDown() override { ProcessStateReset::ResetAll(); }
    void SetUpSceneZoom() { LevelController::SetUpSceneZoom.Invoke(&level); }

    engine::Scene scene;
    ZoomSetting zoom;
    MapSetting map;
    LevelData level;
};

// Fails if corners are written as local positions: under this parent a local y of 0 would come out
// as world y 1, and x and z would be doubled, turned and shifted.
TEST_F(SceneZoomTest, MarkersTakeTheZoomCornersInWorldSpaceEvenUnderAMovedParent) {
    // The markers' holder sits under a moved, turned and scaled parent: the corners are world
    // positions all the same.
    GameObject& rig = scene.CreateObject("Rig");
    rig.GetTransform().SetPosition({4.0f, 1.0f, -2.0f});
    rig.GetTransform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    rig.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    Markers markers(scene, &rig.GetTransform());
    scene.Start();

    zoom._cameraXMinMax = {-3.0f, 3.0f};
    zoom._cameraZMinMax = {-2.0f, 8.0f};
    SetUpSceneZoom();
    const auto p = markers.Positions();
    ExpectNear(p[0], {-3, 0, -2}, "bottomLeft");
    ExpectNear(p[1], {-3, 0, 8}, "topLeft");
    ExpectNear(p[2], {3, 0, -2}, "bottomRight");
    ExpectNear(p[3], {3, 0, 8}, "topRight");

    // An off-centre rectangle on the next load replaces the old one.
    zoom._cameraXMinMax = {1.5f, 7.0f};
    // Neither range is symmetric about zero, so a swapped minimum and maximum or a sign error
    // cannot cancel out.
    zoom._cameraZMinMax = {-6.0f, -0.5f};
    SetUpSceneZoom();
    const auto q = markers.Positions();
    ExpectNear(q[0], {1.5f, 0, -6}, "bottomLeft");
    ExpectNear(q[1], {1.5f, 0, -0.5f}, "topLeft");
    ExpectNear(q[2], {7, 0, -6}, "bottomRight");
    ExpectNear(q[3], {7, 0, -0.5f}, "topRight");
}

TEST_F(SceneZoomTest, TheTableMovesAlongWorldZOnlyToJustBeforeTheTankRow) {
    GameObject& stand = scene.CreateObject("Stand");
    // The parent's offset separates world z from local z. The expected world z of 5.6 is a local
    // 2.6 here; writing 5.6 as the local value would put the table at 8.6.
    stand.GetTransform().SetPosition({0.0f, 0.0f, 3.0f});
    GameObject& table = scene.CreateObject("Table", &stand.GetTransform());
    table.GetTransform().SetPosition({1.5f, -0.3f, 0.0f});
    table.GetTransform().SetLocalScale({8.0f, 1.0f, 12.0f});
    table.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    table.AddComponent<TablePlacement>();
    scene.Start();

    // The x of 2 and y of 0.5 differ from the table's own, so copying the whole position instead
    // of only z would show. The expected z is 6 - 0.4 = 5.6.
    zoom._recipeManagerPosition = {2.0f, 0.5f, 6.0f};
    SetUpSceneZoom();
    engine::Transform& t = table.GetTransform();
    ExpectNear(t.Position(), {1.5f, -0.3f, 5.6f}, "x and y kept, z 0.4 before the tank row");
    ExpectNear(t.LocalScale(), {8.0f, 1.0f, 12.0f}, "the table is not rescaled");
    ExpectNear(t.EulerAngles(), {0.0f, 90.0f, 0.0f}, "nor turned");

    // The 0.4 is subtracted whatever the sign of z: -2 - 0.4 = -2.4, further from the origin
    // rather than nearer.
    zoom._recipeManagerPosition = {0.0f, 0.0f, -2.0f};
    SetUpSceneZoom();
    ExpectNear(t.Position(), {1.5f, -0.3f, -2.4f}, "a tank row behind the board");
}

TEST_F(SceneZoomTest, OnlyActiveMarkersAndTablesFollowALoad) {
    Markers markers(scene);
    GameObject& table = scene.CreateObject("Table");
    table.AddComponent<TablePlacement>();
    scene.Start();
    zoom._cameraXMinMax = {-3.0f, 3.0f};
    zoom._cameraZMinMax = {-2.0f, 8.0f};
    zoom._recipeManagerPosition = {0.0f, 0.0f, 6.0f};

    // Switches off the holder with the component, not the single markers; they have never been
    // placed, so staying put means staying at the origin.
    markers.points->Object().SetActive(false);
    table.SetActive(false);
    SetUpSceneZoom();
    ExpectNear(markers.Positions()[3], {0, 0, 0}, "inactive markers stay");
    ExpectNear(table.GetTransform().Position(), {0, 0, 0}, "an inactive table stays");

    markers.points->Object().SetActive(true);
    table.SetActive(true);
    SetUpSceneZoom();
    // One corner is enough here: topRight takes the maximum of both ranges, and neither is zero,
    // so it cannot be mistaken for an unmoved marker.
    ExpectNear(markers.Positions()[3], {3, 0, 8}, "active again: topRight");
    ExpectNear(table.GetTransform().Position(), {0, 0, 5.6f}, "active again: table");
}

// The interface camera copies the game camera's zoom while a level is played, and only then.
TEST_F(SceneZoomTest, TheInterfaceCameraFollowsTheGameCameraOnlyInGame) {
    // Starts directly in InGame, so the first frame already copies the size without a level load.
    scene.CreateObject("GameManager").AddComponent<GameManager>(GameState::InGame);
    auto& gameCamera = scene.CreateObject("GameCamera").AddComponent<engine::Camera>();
    auto& uiCamera = scene.CreateObject("UICamera").AddComponent<engine::Camera>();
    auto& controller = scene.CreateObject("CameraController").AddComponent<CameraController>();
    controller.camera = &gameCamera;
    controller.cameraUI = &uiCamera;
    scene.Start();
    ASSERT_EQ(CameraController::Instance(), &controller);
    EXPECT_EQ(controller.Camera(), &gameCamera);
    EXPECT_EQ(controller.CameraUI(), &uiCamera);

    gameCamera.orthographicSize = 7.0f;
    scene.Advance(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(uiCamera.orthographicSize, 7.0f) << "InGame";

    EventTestAccess::Raise(LevelController::LevelCleared, &level, nullptr);
    ASSERT_EQ(GameManager::CurrentState(), GameState::EndWin);
    // A size used only in this state: if it ever reaches the interface camera, the copy ran
    // outside InGame.
    gameCamera.orthographicSize = 9.0f;
    scene.Advance(0.5f);
    EXPECT_FLOAT_EQ(uiCamera.orthographicSize, 7.0f) << "EndWin keeps the last size";

    EventTestAccess::Raise(GoHomeButton::Clicked);
    ASSERT_EQ(GameManager::CurrentState(), GameState::Home);
    // Set while at Home and left alone afterwards, so the 3 seen after the next load must come
    // from a fresh copy, not from one made earlier.
    gameCamera.orthographicSize = 3.0f;
    scene.Advance(0.5f);
    EXPECT_FLOAT_EQ(uiCamera.orthographicSize, 7.0f) << "Home keeps the last size";

    EventTestAccess::Raise(LevelLoader::OnLoadLevelData, &level);
    ASSERT_EQ(GameManager::CurrentState(), GameState::InGame);
    // The load event only changes the state; the size is copied when a frame runs.
    scene.Advance(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(uiCamera.orthographicSize, 3.0f) << "InGame again";

    // Without cameras the controller has nothing to copy and must not fail.
    controller.camera = nullptr;
    scene.Advance(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(uiCamera.orthographicSize, 3.0f);
}

// A map of its own for the first level of the play data: a board shape and the rectangle its
// zoom shows around it.
struct Framing {
    // Shown in failure messages, used as the test's suffix and built into the layout's path, so it
    // must be unique and hold only letters and digits.
    const char* name;
    int width;
    int height;
    const char* layout;  // empty: the play level's own map
    // The two ranges and tankZ are read only when layout is not empty; otherwise the level's own
    // zoom applies and they may stay at zero.
    Vec2 xMinMax;
    Vec2 zMinMax;
    float tankZ;
    // Found by GoogleTest through argument lookup; without it a failing parameter would be printed
    // as raw bytes.
    friend void PrintTo(const Framing& f, std::ostream* os) { *os << f.name; }
};

// Runs the real scene at a chosen screen size. Launch or an event loads a level, Frames lets the
// cameras settle, and ExpectFramed then compares the screen with the zoom of whichever level is
// current.
class CameraFraming : public testing::GameSceneFixture,
                      public ::testing::WithParamInterface<Framing> {
protected:
    // The map is replaced before the scene is built, so the first load already uses it. The frame
    // after Start lets the interface camera pick up the fitted size. A failed ASSERT leaves only
    // this function, not the calling test.
    void Launch(const Framing& f) {
        LevelData* level = assets.FindLevel("PlayShort");
        ASSERT_NE(level, nullptr);
        if (f.layout[0] != '\0') {
            UseMap(*level, f);
        }
        scene::GameSceneOptions options;
        options.screenWidth = f.width;
        options.screenHeight = f.height;
        game = std::make_unique<scene::GameScene>(assets, *content, options);
        game->Start();
        Frames(1);
    }
    // Points the level at this fixture's single zoom and map. A second call overwrites what the
    // first level sees, so only one level per test can have a map of its own.
    void UseMap(LevelData& level, const Framing& f) {
        zoom._cameraXMinMax = f.xMinMax;
        zoom._cameraZMinMax = f.zMinMax;
        zoom._recipeManagerPosition = {0.0f, 0.0f, f.tankZ};
        map._levelZoom = &zoom;
        map._levelLD = TextAsset{"layout", std::string("layouts/") + f.name + ".txt", f.layout};
        level._map = &map;
    }
    // Goes through the loader's current level, so the same checks serve built-in maps and those
    // from UseMap. A level must have been loaded before this is called.
    const ZoomSetting& Zoom() const {
        return *LevelLoader::Instance()->CurrentLevelData()->Map()->LevelZoom();
    }
    // The result holds pixels in x and y and the distance from the camera in z, which is compared
    // with the near plane.
    Vec3 OnScreen(const Vec3& world) { return game->GameCamera().WorldToScreenPoint(world); }
    engine::Camera& UiCamera() { return *CameraController::Instance()->CameraUI(); }

    // Every marker inside the rig's margin, every block and tank on screen, columns left to right
    // and rows bottom to top as the layout has them. With no level shown only markers, table and
    // cameras are checked.
    void ExpectFramed(const Framing& f, bool levelShown = true) {
        SCOPED_TRACE(f.name);
        const float w = static_cast<float>(f.width);
        const float h = static_cast<float>(f.height);
        const float m = game->GameCamera().GetComponent<engine::CameraRig>()->margin;
        // The margin is a fraction of each screen side: 0.1 on a width of 1080 allows x from 108
        // to 972, give or take half a pixel. The depth test is needed because a point behind the
        // camera can still project inside the screen.
        auto inside = [&](const Vec3& s, float margin) {
            return s.x >= margin * w - kPixelTolerance &&
                   s.x <= (1 - margin) * w + kPixelTolerance &&
                   s.y >= margin * h - kPixelTolerance &&
                   s.y <= (1 - margin) * h + kPixelTolerance && s.z > game->GameCamera().nearClip;
        };

        // Hides the fixture member of the same name on purpose of the lookup: the member is unset
        // when the level keeps its own map.
        const ZoomSetting& zoom = Zoom();
        const Vec2 xs = zoom.CameraXMinMax();
        const Vec2 zs = zoom.CameraZMinMax();
        const CameraTargetPoints& points = *CameraController::Instance()->cameraTargetPoints;
        // Pairs each corner with its expected world place; the order must match the markers array
        // below, as both are walked with one index.
        const std::array<std::pair<const char*, Vec3>, 4> corners{{{"bottomLeft", {xs.x, 0, zs.x}},
                                                                   {"topLeft", {xs.x, 0, zs.y}},
                                                                   {"bottomRight", {xs.y, 0, zs.x}},
                                                                   {"topRight", {xs.y, 0, zs.y}}}};
        const std::array<const GameObject*, 4> markers{
            points.bottomLeft.Get(), points.topLeft.Get(), points.bottomRight.Get(),
            points.topRight.Get()};
        // Starts inside out, so the first projected corner replaces both bounds.
        Vec2 lo(1e9f), hi(-1e9f);
        for (std::size_t i = 0; i < 4; ++i) {
            ExpectNear(markers[i]->GetTransform().Position(), corners[i].second, corners[i].first);
            const Vec3 s = OnScreen(corners[i].second);
            EXPECT_TRUE(inside(s, m)) << corners[i].first << " at " << s.x << ", " << s.y;
            lo = glm::min(lo, Vec2(s));
            hi = glm::max(hi, Vec2(s));
        }
        // The rectangle is centred and reaches the margin along one axis: nothing wasted.
        EXPECT_NEAR((lo.x + hi.x) / 2, w / 2, kPixelTolerance);
        EXPECT_NEAR((lo.y + hi.y) / 2, h / 2, kPixelTolerance);
        // Fitting a rectangle to a screen of another shape can fill only one axis, hence the "or".
        // With a margin of 0.1 on a 1080 wide screen the full span would be 864 pixels.
        EXPECT_TRUE(std::abs(hi.x - lo.x - (1 - 2 * m) * w) < 1.0f ||
                    std::abs(hi.y - lo.y - (1 - 2 * m) * h) < 1.0f)
            << "spans " << hi.x - lo.x << " x " << hi.y - lo.y;

        // The table keeps its x and y under the board and stands 0.4 before the tank row.
        const GameObject* table = Scene().Find("Table");
        ASSERT_NE(table, nullptr);
        ExpectNear(table->GetTransform().Position(),
                   {0.0f, -0.3f, zoom.RecipeManagerPosition().z - 0.4f}, "table");
        EXPECT_FLOAT_EQ(UiCamera().orthographicSize, game->GameCamera().orthographicSize);
        // After a level is cleared there are no blocks to project, and the size check below would
        // compare against an empty list.
        if (!levelShown) return;

        const LevelManager& board = *LevelManager::Instance();
        const int cols = board.Width();
        // Must stop here on a mismatch, since the loop derives rows and columns from the index and
        // looks back by a whole row.
        ASSERT_EQ(board.blocks.size(), static_cast<std::size_t>(cols * board.Height()));
        // Built bottom row first, columns left to right.
        for (std::size_t i = 0; i < board.blocks.size(); ++i) {
            const Vec3 s = OnScreen(board.blocks[i]->GetTransform().Position());
            EXPECT_TRUE(inside(s, 0.0f)) << "block " << i << " at " << s.x << ", " << s.y;
            // Column 0 has no left neighbour. On a board 3 wide, block 4 is column 1 of row 1: it
            // is compared with block 3 to its left and, further down, with block 1 below it. The
            // gap of a pixel keeps rounding from passing as order.
            if (i % cols != 0) {
                EXPECT_GT(s.x, OnScreen(board.blocks[i - 1]->GetTransform().Position()).x + 1.0f)
                    << "block " << i << ": the board's left must be left on screen";
            }
            // The bottom row has nothing below it, and i - cols would wrap around for these
            // indexes.
            if (i >= static_cast<std::size_t>(cols)) {
                EXPECT_GT(s.y, OnScreen(board.blocks[i - cols]->GetTransform().Position()).y + 1.0f)
                    << "block " << i << ": the board's top must be up on screen";
            }
        }
        for (const auto& tank : RecipeManager::Instance()->tanks)
            EXPECT_TRUE(inside(OnScreen(tank->GetTransform().Position()), 0.0f)) << "tank";
    }

    ZoomSetting zoom;
    MapSetting map;
};

TEST_P(CameraFraming, ShowsTheZoomRectangleWithTheBoardUprightOnScreen) {
    Launch(GetParam());
    ExpectFramed(GetParam());
}

// The first two cases keep the play level's own map and change only the screen. The others pair a
// 9 by 3 board with a tall screen, a 3 by 9 board with a tablet, and a small board with a
// rectangle centred on z 3 instead of 0.
INSTANTIATE_TEST_SUITE_P(
    BoardsAndScreens, CameraFraming,
    ::testing::Values(
        Framing{"SnakeOnDefaultScreen", 1080, 1920, "", {}, {}, 0},
        Framing{"SnakeOnLandscape", 1920, 1080, "", {}, {}, 0},
        Framing{"WideBoardOnTallPhone",
                1440,
                3120,
                "SR,CR,CR,CR,CR,CR,CR,CR,TR\nE,E,E,E,E,E,E,E,E\nE,E,E,E,E,E,E,E,E\n",
                {-5.0f, 5.0f},
                {-3.0f, 3.0f},
                -2.0f},
        Framing{"TallBoardOnTablet",
                1536,
                2048,
                "SD,E,E\nCD,E,E\nCD,E,E\nCD,E,E\nCD,E,E\nCD,E,E\nCD,E,E\nCD,E,E\nTD,E,E\n",
                {-2.0f, 2.0f},
                {-3.0f, 9.0f},
                -1.5f},
        Framing{"OffCentreRectangle",
                1080,
                1920,
                "SR,CR,TR\nE,E,E\n",
                {-3.0f, 3.0f},
                {-2.0f, 8.0f},
                -1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

using CameraRefit = CameraFraming;

// The alias gives these plain tests their own suite name on the same fixture. They have no
// parameter, so GetParam must not be called in them.
TEST_F(CameraRefit, EveryLoadRefitsAndTheFitStaysWhenTheLevelIsLeft) {
    const Framing wide{"WideNext",    1080,
                       1920,          "SR,CR,CR,CR,CR,CR,CR,CR,CR,CR,TR\nE,E,E,E,E,E,E,E,E,E,E\n",
                       {-6.5f, 6.5f}, {-2.5f, 2.0f},
                       -1.5f};
    UseMap(*assets.FindLevel("PlayLong"), wide);
    // The empty layout matters: a custom one would make Launch call UseMap again and overwrite the
    // zoom and map PlayLong now points to.
    Launch(Framing{"Snake", 1080, 1920, "", {}, {}, 0});
    const float snakeSize = game->GameCamera().orthographicSize;

    EventTestAccess::Raise(EndGameContinueButton::Clicked);
    ASSERT_EQ(LevelLoader::Instance()->CurrentLevelData(), assets.FindLevel("PlayLong"));
    // The load has happened, but the interface camera copies the new size only when a frame runs.
    Frames(1);
    ExpectFramed(wide);
    EXPECT_GT(game->GameCamera().orthographicSize, snakeSize * 1.2f)
        << "a wider rectangle needs more room";

    // Going home clears the level; markers, table and both cameras keep the last fit.
    const float wideSize = game->GameCamera().orthographicSize;
    EventTestAccess::Raise(GoHomeButton::Clicked);
    ASSERT_EQ(GameManager::CurrentState(), GameState::Home);
    Scene().Advance(1.0f);
    EXPECT_TRUE(LevelManager::Instance()->blocks.empty()) << "the level was cleared";
    // Still reads the zoom through the loader, so this also relies on the current level data
    // staying set after going home.
    ExpectFramed(wide, false);
    EXPECT_FLOAT_EQ(game->GameCamera().orthographicSize, wideSize);
}

TEST_F(CameraRefit, TurningTheDeviceRefitsTheSameRectangleInTheNextFrame) {
    Launch(Framing{"Portrait", 1080, 1920, "", {}, {}, 0});
    const float portraitSize = game->GameCamera().orthographicSize;
    // Changes the screen without loading anything, so the new fit has to come from the frame that
    // follows.
    Scene().GetSystem<engine::Screen>()->SetSize(1920, 1080);
    Frames(1);
    // Only the name and screen size of this Framing are used; the rectangle is still that of the
    // level already loaded.
    ExpectFramed(Framing{"Landscape", 1920, 1080, "", {}, {}, 0});
    EXPECT_NE(game->GameCamera().orthographicSize, portraitSize)
        << "a tall rectangle on a wide screen";
}

}  // namespace
}  // namespace game
