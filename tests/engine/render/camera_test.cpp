/*
 * Checks that the camera's conversions between world, screen pixels, rays and clip space agree
 * with each other, and that CameraRig frames four markers on the board. The first part sends
 * points through one conversion and back through another, for several poses. The rig part builds a
 * small scene, places the markers, advances a frame and then measures where the markers land in
 * pixels. Pixel y grows upwards throughout, and the expected numbers without an explicit Screen
 * are those of a 1080 x 1920 one.
 */
#include "engine/render/camera.h"
#include "engine/core/scene.h"
#include "engine/render/camera_rig.h"
#include "engine/render/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// In pixels. Coordinates run to 1920 and pass through several float matrices, so exact equality is
// not to be expected.
constexpr float kPixelTolerance = 0.05f;

// Where a ray meets the board plane y = 0.
Vec3 HitBoardPlane(const Ray& ray) {
    // Solves origin.y + t * direction.y = 0: from height 20 with direction.y = -1, t is 20. The
    // ray must not run parallel to the board, or this divides by zero.
    const float t = -ray.origin.y / ray.direction.y;
    return ray.GetPoint(t);
}

struct CameraPose {
    const char* name;
    Vec3 position;
    Vec3 euler;
    float orthographicSize;
    // GoogleTest finds this through the argument's type and prints the pose's name in failure
    // messages instead of its raw bytes.
    friend void PrintTo(const CameraPose& p, std::ostream* os) { *os << p.name; }
};

class CameraPoses : public ::testing::TestWithParam<CameraPose> {};

TEST_P(CameraPoses, ScreenAndWorldRoundTripAndRaysHitTheirPoints) {
    const CameraPose& pose = GetParam();
    Scene scene;
    Camera& camera = scene.CreateObject("camera").AddComponent<Camera>();
    camera.orthographicSize = pose.orthographicSize;
    camera.GetTransform().SetPosition(pose.position);
    camera.GetTransform().SetEulerAngles(pose.euler);
    scene.Start();

    const std::array<Vec3, 4> boardPoints{Vec3(0, 0, 0), Vec3(-2.5f, 0, 3.0f), Vec3(1.5f, 0, -4.0f),
                                          Vec3(3.0f, 0, 7.5f)};
    // Taken once, after the camera has been placed, and then used for the whole loop below.
    const Camera::ScreenMapping mapping = camera.Mapping();
    for (const Vec3& world : boardPoints) {
        const Vec3 screen = camera.WorldToScreenPoint(world);
        // The z of the screen point carries the depth, without which a pixel would stand for a
        // whole line of world points.
        const Vec3 back = camera.ScreenToWorldPoint(screen);
        EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f) << ToString(world);
        // Many points mapped at once land on the very same pixels.
        EXPECT_EQ(mapping(world), screen) << ToString(world);

        // The ray gets the pixel without its depth, so the point is found again by meeting the
        // board plane, where all four points lie.
        const Vec3 hit = HitBoardPlane(camera.ScreenPointToRay(Vec2(screen)));
        EXPECT_NEAR(glm::distance(hit, world), 0.0f, 1e-3f) << ToString(world);

        // The drawing matrix must put the point on the same pixel.
        const Vec4 clip = camera.ViewProjectionMatrix() * Vec4(world, 1.0f);
        // Clip space runs from -1 to 1, so halving and adding 0.5 gives a fraction of the screen:
        // x = 0 becomes 0.5 * 1080 = 540. There is no flip of y, since both sides count upwards.
        const Vec2 fromMatrix = (Vec2(clip) / clip.w * 0.5f + 0.5f) * camera.ScreenSize();
        EXPECT_NEAR(fromMatrix.x, screen.x, kPixelTolerance);
        EXPECT_NEAR(fromMatrix.y, screen.y, kPixelTolerance);
    }
    // The same round trip begun from pixels, including a corner and places near the edges, at a
    // depth of 12 that need not lie on the board.
    for (const Vec2 pixel : {Vec2(0, 0), Vec2(540, 960), Vec2(1000, 77), Vec2(13, 1900)}) {
        const Vec3 world = camera.ScreenToWorldPoint({pixel.x, pixel.y, 12.0f});
        const Vec3 again = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(again.x, pixel.x, kPixelTolerance);
        EXPECT_NEAR(again.y, pixel.y, kPixelTolerance);
        EXPECT_NEAR(again.z, 12.0f, 1e-3f);
    }
}

// The last argument turns each pose into a test name, so pose names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Poses, CameraPoses,
                         ::testing::Values(CameraPose{"StraightDown", {0, 20, 0}, {90, 0, 0}, 5.0f},
                                           CameraPose{"Tilted", {1, 15, -9}, {55, 0, 0}, 7.0f},
                                           CameraPose{
                                               "TiltedAndTurned", {-3, 12, 4}, {70, 30, 0}, 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraOrientation, BoardLeftIsLeftAndBoardTopIsUpFromAStraightDownCamera) {
    Scene scene;
    Camera& camera = scene.CreateObject("camera").AddComponent<Camera>();
    camera.GetTransform().SetPosition({0, 20, 0});
    // A turn of 90 degrees about x points the camera straight down, leaving world x across the
    // screen and world z up it.
    camera.GetTransform().SetEulerAngles({90, 0, 0});
    scene.Start();

    const Vec3 centre = camera.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 540.0f, kPixelTolerance);
    EXPECT_NEAR(centre.y, 960.0f, kPixelTolerance);
    EXPECT_LT(camera.WorldToScreenPoint({-3, 0, 0}).x, centre.x) << "board left must be left";
    EXPECT_GT(camera.WorldToScreenPoint({3, 0, 0}).x, centre.x);
    EXPECT_GT(camera.WorldToScreenPoint({0, 0, 4}).y, centre.y) << "board top must be up";
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -4}).y, centre.y);
    // Orthographic size is half the visible height: the top edge of the screen is 5 units up.
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 0, 5}).y, 1920.0f, kPixelTolerance);
    // Half the visible width is the half height times the aspect ratio: 5 * 1080 / 1920 = 2.8125
    // units, which must land on the right edge.
    EXPECT_NEAR(camera.WorldToScreenPoint({5.0f * 1080 / 1920, 0, 0}).x, 1080.0f, kPixelTolerance);
}

// A camera with a rig and its four corner markers on the board plane.
struct RigScene {
    // Owns the camera and marker objects; the pointers below merely refer into it and are valid as
    // long as it lives.
    Scene scene;
    Camera* camera = nullptr;
    CameraRig* rig = nullptr;
    std::array<GameObject*, 4> markers{};  // bottomLeft, topLeft, bottomRight, topRight

    RigScene(int width, int height) {
        scene.AddSystem<Screen>(width, height);
        GameObject& cam = scene.CreateObject("camera");
        camera = &cam.AddComponent<Camera>();
        rig = &cam.AddComponent<CameraRig>();
        const char* names[] = {"bottomLeft", "topLeft", "bottomRight", "topRight"};
        // The addresses are kept while more objects are created, so this relies on the scene not
        // moving those it already has.
        for (int i = 0; i < 4; ++i) markers[i] = &scene.CreateObject(names[i]);
        rig->bottomLeft = markers[0];
        rig->topLeft = markers[1];
        rig->bottomRight = markers[2];
        rig->topRight = markers[3];
    }
    // Each argument is a pair of limits, not a point: x holds the minimum and y the maximum. For
    // {-2, 2} and {-10, 10} the bottom left marker goes to (-2, 0, -10).
    void Place(Vec2 xMinMax, Vec2 zMinMax) {
        markers[0]->GetTransform().SetPosition({xMinMax.x, 0, zMinMax.x});
        markers[1]->GetTransform().SetPosition({xMinMax.x, 0, zMinMax.y});
        markers[2]->GetTransform().SetPosition({xMinMax.y, 0, zMinMax.x});
        markers[3]->GetTransform().SetPosition({xMinMax.y, 0, zMinMax.y});
    }
    Vec3 OnScreen(int marker) const {
        return camera->WorldToScreenPoint(markers[marker]->GetTransform().Position());
    }
};

struct FramingCase {
    const char* name;
    int width;
    int height;
    Vec2 xMinMax;
    Vec2 zMinMax;
    float pitch;
    friend void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.name; }
};

class RigFraming : public ::testing::TestWithParam<FramingCase> {};

TEST_P(RigFraming, KeepsAllMarkersInsideTheMarginCentredAndTight) {
    const FramingCase& c = GetParam();
    RigScene rs(c.width, c.height);
    rs.rig->pitchDegrees = c.pitch;
    rs.Place(c.xMinMax, c.zMinMax);
    // One frame must suffice to fit the view, as damping is left at its default here.
    rs.scene.Advance(1.0f / 60.0f);

    // The margin is a fraction of the screen, taken off at both ends of each axis. A margin of
    // 0.1, for instance, would leave x from 108 to 972 on a width of 1080.
    const float m = rs.rig->margin;
    const float w = static_cast<float>(c.width);
    const float h = static_cast<float>(c.height);
    // Starts inside out, so the first marker sets both corners.
    Vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = rs.OnScreen(i);
        EXPECT_GE(p.x, m * w - kPixelTolerance) << "marker " << i;
        EXPECT_LE(p.x, (1 - m) * w + kPixelTolerance) << "marker " << i;
        EXPECT_GE(p.y, m * h - kPixelTolerance) << "marker " << i;
        EXPECT_LE(p.y, (1 - m) * h + kPixelTolerance) << "marker " << i;
        EXPECT_GT(p.z, rs.camera->nearClip) << "marker " << i << " must be in front of the camera";
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
    }
    EXPECT_NEAR((lo.x + hi.x) / 2, w / 2, 0.5f);
    EXPECT_NEAR((lo.y + hi.y) / 2, h / 2, 0.5f);
    // Tight: the rectangle reaches the margin along one axis.
    const bool fillsWidth = std::fabs((hi.x - lo.x) - (1 - 2 * m) * w) < 0.5f;
    // Which axis fills depends on the shapes. Seen from above, 4 x 20 has a ratio of 0.2, below
    // the portrait screen's 0.5625, so the height is the limit; 6 x 10 has 0.6, so there the width
    // is.
    const bool fillsHeight = std::fabs((hi.y - lo.y) - (1 - 2 * m) * h) < 0.5f;
    EXPECT_TRUE(fillsWidth || fillsHeight) << "spans " << hi.x - lo.x << " x " << hi.y - lo.y;
    // Left stays left and top stays up through the rig.
    EXPECT_LT(rs.OnScreen(0).x, rs.OnScreen(2).x);
    // Marker 0 is bottom left and marker 1 top left, so a mirrored view that passed the symmetric
    // checks above would fail here.
    EXPECT_LT(rs.OnScreen(0).y, rs.OnScreen(1).y);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, RigFraming,
    ::testing::Values(FramingCase{"TallOnPortrait", 1080, 1920, {-2, 2}, {-10, 10}, 90},
                      FramingCase{"WideOnPortrait", 1080, 1920, {-10, 10}, {-2, 2}, 90},
                      FramingCase{"OffCentre", 1080, 1920, {-3, 3}, {-2, 8}, 90},
                      FramingCase{"TallOnLandscape", 1920, 1080, {-2, 2}, {-10, 10}, 90},
                      FramingCase{"WideOnLandscape", 1920, 1080, {1, 21}, {0, 4}, 90},
                      FramingCase{"TiltedView", 1080, 1920, {-3, 3}, {-2, 8}, 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraRig, FollowsMarkersMovedBeforeTheFrameAndEasesWithDamping) {
    RigScene rs(1080, 1920);
    rs.Place({-3, 3}, {-2, 8});
    rs.scene.Advance(1.0f / 60.0f);
    // The reference for the rest of the test; the markers return to this same rectangle at the
    // end.
    const float fitted = rs.camera->orthographicSize;

    // Orthographic size grows in proportion to the framed rectangle, and both sides double here: 6
    // to 12 and 10 to 20.
    rs.Place({-6, 6}, {-4, 16});  // twice as large
    rs.scene.Advance(1.0f / 60.0f);
    EXPECT_NEAR(rs.camera->orthographicSize, 2 * fitted, 1e-3f) << "no damping: snaps in a frame";

    rs.rig->damping = 0.25f;
    rs.Place({-3, 3}, {-2, 8});
    rs.scene.Advance(1.0f / 60.0f);
    // The view starts from 2 * fitted, so staying above 1.5 * fitted means that less than half the
    // way was covered in this frame.
    EXPECT_GT(rs.camera->orthographicSize, fitted * 1.5f) << "damped: only part of the way";
    // Five seconds is long against a damping of 0.25, so the easing must have settled by then.
    rs.scene.Advance(5.0f);
    EXPECT_NEAR(rs.camera->orthographicSize, fitted, 1e-3f);
}

TEST(Screen, RejectsSizesThatAreNotPositiveNamingThem) {
    Screen screen;
    try {
        screen.SetSize(0, 1920);
        // Reached when SetSize does not throw; without it the test would pass silently in that
        // case.
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("0 x 1920"), std::string::npos) << e.what();
    }
    // The rejected call must leave the old width in place.
    EXPECT_EQ(screen.Width(), Screen::kDefaultWidth);
}

}  // namespace
}  // namespace engine
