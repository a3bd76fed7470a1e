#include "support/board_fixture.h"

#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_filter.h"
#include "game/board/area_effector_3d.h"

#include <algorithm>

namespace game {
namespace {

using testing::BoardFixture;
using engine::Vec3;

using CarrierFlowTest = BoardFixture;

// A column: spawner at the bottom pushing up, two belts, a bin at the top.
constexpr const char* kColumn = "T\nCU\nCU\nSU\n";

TEST_F(CarrierFlowTest, ACarrierRidesTheBeltsAtBeltSpeedIntoTheBin) {
    Load(kColumn);
    Attachment* carrier = FirstCarrier();
    ASSERT_NE(carrier, nullptr);
    engine::Ref<Attachment> first(carrier);
    scene.Advance(1.5f);
    ASSERT_TRUE(first);
    EXPECT_NEAR(carrier->rb->Velocity().z, 0.56f, 1e-4f);
    EXPECT_NEAR(carrier->rb->Velocity().x, 0.0f, 1e-4f);
    const float z0 = carrier->GetTransform().Position().z;
    scene.Advance(1.0f);
    EXPECT_NEAR(carrier->GetTransform().Position().z - z0, 0.56f, 0.02f);
    EXPECT_NEAR(carrier->GetTransform().Position().y, 0.0f, 1e-4f) << "held to the board plane";
    // The bin at z = 3 takes it: from z ~0 at 0.56 u/s that is a little over 5 s.
    scene.Advance(5.0f);
    EXPECT_FALSE(spawning->spawnedAttach.empty());
    EXPECT_NE(spawning->spawnedAttach.front().Get(), first.Get()) << "the first carrier was thrown away";
}

TEST_F(CarrierFlowTest, TheSpawnerReleasesTheNextCarrierOnlyWhenThePreviousOneLeft) {
    Load(kColumn);
    EXPECT_EQ(spawning->spawnedAttach.size(), 1u);
    // The carrier leaves the spawner's trigger once the boxes no longer overlap: its centre
    // (0.9 + 0.3) / 2 = 0.6 away, a little over a second at 0.56 units per second.
    scene.Advance(1.0f);
    EXPECT_EQ(spawning->spawnedAttach.size(), 1u) << "still inside the spawner";
    scene.Advance(0.2f);
    ASSERT_EQ(spawning->spawnedAttach.size(), 2u);
    const float gap = spawning->spawnedAttach[0]->GetTransform().Position().z -
                      spawning->spawnedAttach[1]->GetTransform().Position().z;
    EXPECT_NEAR(gap, 0.6f, 0.03f);
}

TEST_F(CarrierFlowTest, ZeroAccelerationHaltsEveryCarrierAndTheStartBurstSpeedsThem) {
    Load(kColumn);
    scene.Advance(1.5f);
    Attachment* carrier = FirstCarrier();
    belts.SetAcceleration(0.0f);
    scene.Advance(0.1f);
    const Vec3 p = carrier->GetTransform().Position();
    scene.Advance(1.0f);
    EXPECT_NEAR(glm::distance(carrier->GetTransform().Position(), p), 0.0f, 1e-4f);
    belts.SetAcceleration(10.0f);
    scene.Advance(0.1f);
    EXPECT_NEAR(carrier->rb->Velocity().z, 4.0f, 1e-3f);
}

TEST_F(CarrierFlowTest, ACarrierTurnsAtACornerAndIsCentredOnTheNewLine) {
    // Spawner pushes right along the bottom row, a corner turns up, then a bin.
    Load("E,T\nSR,CU1\n");
    scene.Advance(1.0f);
    Attachment* carrier = FirstCarrier();
    ASSERT_NE(carrier, nullptr);
    scene.Advance(2.0f);
    const Vec3 p = carrier->GetTransform().Position();
    const float beltX = board->blocks[1]->GetTransform().Position().x;
    EXPECT_NEAR(p.x, beltX, 0.01f) << "centred on the corner belt's line";
    EXPECT_GT(carrier->rb->Velocity().z, 0.5f) << "now moving up";
}

TEST_F(CarrierFlowTest, ACarrierOffCentreIsPulledSidewaysFirst) {
    Load("CU\nCU\n", false);
    Attachment* carrier = spawning->SpawnAttachment(Vec3(board->blocks[0]->GetTransform().Position().x + 0.3f, 0, 0), nullptr);
    scene.Advance(0.1f);
    EXPECT_NEAR(carrier->rb->Velocity().x, -0.56f, 1e-4f);
    EXPECT_NEAR(carrier->rb->Velocity().z, 0.0f, 1e-4f);
    scene.Advance(1.0f);
    EXPECT_NEAR(carrier->GetTransform().Position().x, board->blocks[0]->GetTransform().Position().x, 1e-4f);
    EXPECT_NEAR(carrier->rb->Velocity().z, 0.56f, 1e-4f);
}

TEST_F(CarrierFlowTest, AtBurstSpeedACarrierOffCentreReachesTheLineWithoutSwingingPastIt) {
    Load("CU\nCU\nCU\nCU\n", false);
    belts.SetAcceleration(45.0f);  // 18 units per second: 0.36 per physics step
    const float lineX = board->blocks[0]->GetTransform().Position().x;
    Attachment* carrier = spawning->SpawnAttachment(Vec3(lineX + 0.3f, 0, 0), nullptr);
    float lowest = 1.0f;
    for (int step = 0; step < 6; ++step) {
        scene.Advance(0.02f, 50.0f);
        lowest = std::min(lowest, carrier->GetTransform().Position().x - lineX);
    }
    EXPECT_GE(lowest, -1e-4f) << "crossed the centre line";
    EXPECT_NEAR(carrier->GetTransform().Position().x, lineX, 1e-4f);
    EXPECT_NEAR(carrier->rb->Velocity().z, 18.0f, 1e-3f) << "pushed along the belt at full speed";
}

TEST_F(CarrierFlowTest, AtBurstSpeedABinThrowsEachCarrierInsteadOfQueueingThem) {
    belts.SetAcceleration(45.0f);
    Load("SR,TR\n");
    testing::ThrowCount bin;
    scene.Advance(1.0f);
    // A carrier crosses the spawner and the bin in a few steps of 0.36: far more than one per
    // tenth of a second leave the board, and no more than two are ever on it.
    EXPECT_GT(bin.thrown, 10);
    EXPECT_LE(spawning->spawnedAttach.size(), 2u);
}

TEST_F(CarrierFlowTest, BeltTurnsAndModelsFollowTheCellString) {
    Load("CR2,CR1,CR,CU,CX\n", false);
    auto belt = [this](int i) { return static_cast<AreaEffector3D*>(board->blocks[static_cast<std::size_t>(i)].Get()); };
    EXPECT_EQ(belt(0)->meshFilter->GetMesh(), &content->cornerBelt);
    EXPECT_NEAR(belt(0)->meshFilter->GetTransform().LocalEulerAngles().y, 270.0f, 1e-3f);
    EXPECT_EQ(belt(1)->meshFilter->GetMesh(), &content->cornerBelt);
    EXPECT_NEAR(belt(1)->meshFilter->GetTransform().LocalEulerAngles().y, 0.0f, 1e-3f);
    EXPECT_EQ(belt(2)->meshFilter->GetMesh(), &content->straightBelt);
    EXPECT_NEAR(belt(3)->GetTransform().EulerAngles().y, 270.0f, 1e-3f) << "Up is a -90 degree turn";
    EXPECT_EQ(belt(4)->GetDirection(), Direction::Down) << "an unknown direction keeps the belt's";
}

}  // namespace
}  // namespace game
