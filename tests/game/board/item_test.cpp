/*
 * Checks the states an ingredient on the board can be in: fresh from the pool, selected, and
 * hidden behind a clicked one. Each state is a combination of scale, height, layer, colliders,
 * renderer and plate, and leaving it has to undo every part, because the same object serves again.
 * Whether a finger could pick an ingredient is tested with a real ray against the physics world.
 * Advancing the scene between checks separates what changes at once from what is animated.
 */
#include "support/board_fixture.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_effect.h"
#include "engine/render/renderer.h"
#include "game/board/plate_manager.h"

#include <algorithm>
#include <optional>

namespace game {
namespace {

using engine::Vec3;
using testing::BoardFixture;

const Vec3 kOffBoard(6.0f, 0.0f, -6.0f);

class ItemTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        Load("E\n", false);
    }
    // Whether the finger's ray, cast straight down onto the ingredient, finds it.
    bool Touchable(const Item& item) {
        // The ray is limited to the Item layer, so an ingredient moved to IgnoreRaycast is missed
        // even though it is still there. The hit must also belong to this very ingredient and not
        // to a neighbour.
        engine::Ray ray{item.GetTransform().Position() + Vec3(0.0f, 5.0f, 0.0f), Vec3(0, -1, 0)};
        auto hit = engine::PhysicsWorld::Of(scene)->Raycast(
            ray, engine::PhysicsWorld::kUnlimited, engine::layers::Mask(engine::layers::Item));
        return hit && &hit->collider->Object() == &item.Object();
    }
    // Asks for activity in the hierarchy, so a ring under a switched-off plate counts as not
    // shown.
    static bool RingShown(const Item& item) {
        return item.plate->selecCircle->Object().ActiveInHierarchy();
    }
};

TEST_F(ItemTest, FreshAndReusedIngredientsStartInTheBoardState) {
    Item* item = PlaceOnCarrier(kOffBoard, ItemType::Carrot);
    ASSERT_NE(item, nullptr);
    // Leave it in every state a life can end in: selected, hidden, in a tank, following.
    item->SetSelectedAnimation(true);
    item->ShowItem(false);
    item->Clicked(Vec3(0.0f, 0.5f, 6.0f), 0, 0, false, false);
    // Shorter than the 0.4 s wait before a jump, so the ingredient goes back to the pool while
    // still following. The tank state is then set by hand, because a single life would not reach
    // both at once.
    scene.Advance(0.2f);
    ASSERT_TRUE(item->followAttach);
    item->inTank = true;
    item->rb->SetKinematic(false);
    item->tankCollider->SetEnabled(true);
    // The ingredient and its hidden replacement go back to the pool together.
    std::vector<engine::GameObject*> used;
    for (auto& ref : spawning->spawnedItems) used.push_back(&ref->Object());
    ASSERT_EQ(used.size(), 2u);
    spawning->ClearItems();

    std::vector<Item*> fresh;
    for (std::size_t i = 0; i < used.size(); ++i) {
        fresh.push_back(spawning->SpawnItem(kOffBoard + Vec3(2.0f * static_cast<float>(i), 0, 0),
                                            engine::QuatIdentity(), ItemType::Carrot, nullptr,
                                            false));
    }
    for (Item* f : fresh) {
        ASSERT_NE(f, nullptr);
        SCOPED_TRACE(f->Object().Name());
        EXPECT_NE(std::find(used.begin(), used.end(), &f->Object()), used.end())
            << "taken from the pool";
        // Every property disturbed above must be back at its board value right after spawning,
        // before any frame has run.
        EXPECT_EQ(f->GetTransform().LocalScale(), Vec3(3.0f));
        EXPECT_EQ(f->Object().Layer(), engine::layers::Item);
        EXPECT_TRUE(f->linkCollider->Enabled());
        EXPECT_FALSE(f->tankCollider->Enabled());
        EXPECT_FALSE(RingShown(*f));
        EXPECT_TRUE(f->plate->Object().ActiveSelf());
        EXPECT_TRUE(f->rb->IsKinematic());
        EXPECT_TRUE(f->rend->Enabled());
        EXPECT_FALSE(f->inTank);
        EXPECT_EQ(f->attach.Get(), nullptr);
        EXPECT_FALSE(f->followAttach) << "a pooled ingredient never follows a stale carrier";
        EXPECT_EQ(f->itemType, ItemType::Carrot);
    }
    // Longer than the rest of the interrupted click, about 0.8 s of waiting and jumping, so any
    // tween or timer that survived the pool would have shown itself by now.
    scene.Advance(1.5f);
    for (Item* f : fresh) {
        EXPECT_EQ(f->GetTransform().LocalScale(), Vec3(3.0f)) << "no old motion resumes";
        EXPECT_TRUE(Touchable(*f));
        EXPECT_FALSE(f->inTank);
    }
}

TEST_F(ItemTest, SelectionRaisesAndPulsesAndIsUntouchableForAMoment) {
    Item* item = PlaceOnCarrier(kOffBoard, ItemType::Tomato);
    ASSERT_NE(item, nullptr);
    engine::Transform& t = item->GetTransform();
    ASSERT_TRUE(Touchable(*item));

    item->SetSelectedAnimation(true);
    EXPECT_TRUE(RingShown(*item));
    EXPECT_FALSE(Touchable(*item));
    scene.Advance(0.12f);
    EXPECT_GT(t.LocalPosition().y, 0.05f);
    EXPECT_LT(t.LocalPosition().y, 0.25f);
    scene.Advance(0.15f);  // 0.27 s
    EXPECT_NEAR(t.LocalPosition().y, 0.3f, 1e-4f);
    // The lift is already complete at 0.27 s, yet touch returns only between 0.27 and 0.32 s: the
    // two end separately.
    EXPECT_FALSE(Touchable(*item));
    scene.Advance(0.05f);  // 0.32 s
    EXPECT_TRUE(Touchable(*item));

    // Pulses between 3 and 3.35, a full period every 0.4 s.
    float low = 10.0f;
    float high = 0.0f;
    // 96 frames at 60 per second are 1.6 s, four whole pulses of 24 frames, enough to sample both
    // extremes closely.
    for (int frame = 0; frame < 96; ++frame) {
        scene.Advance(1.0f / 60.0f);
        low = std::min(low, t.LocalScale().x);
        high = std::max(high, t.LocalScale().x);
        EXPECT_NEAR(t.LocalPosition().y, 0.3f, 1e-4f);
    }
    EXPECT_NEAR(low, 3.0f, 0.01f);
    EXPECT_NEAR(high, 3.35f, 0.01f);

    item->SetSelectedAnimation(false);
    // Scale, ring and touch are restored immediately; only the height is animated back, taking up
    // to about 0.32 s.
    EXPECT_EQ(t.LocalScale(), Vec3(3.0f)) << "at once";
    EXPECT_FALSE(RingShown(*item));
    EXPECT_TRUE(Touchable(*item));
    scene.Advance(0.15f);
    EXPECT_GT(t.LocalPosition().y, 0.0f);
    EXPECT_LT(t.LocalPosition().y, 0.3f);
    scene.Advance(0.17f);
    EXPECT_NEAR(t.LocalPosition().y, 0.0f, 1e-4f);
    EXPECT_EQ(t.LocalScale(), Vec3(3.0f)) << "the pulse has stopped";
}

TEST_F(ItemTest, TheSelectionEffectTakesTheKindsColourOrWhite) {
    // Removes one kind from the colour table, so that Pepper exercises the fallback to white.
    content->Ingredients()._itemColors.erase(ItemType::Pepper);
    struct Case {
        ItemType kind;
        engine::Rgba color;
    };
    const Case cases[] = {
        {ItemType::Carrot, content->Ingredients().ItemColors().at(ItemType::Carrot)},
        {ItemType::Pepper, engine::Rgba::White()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ItemTypeName(c.kind));
        // Raised by 0.2 to show that the effect takes x and z from the ingredient but keeps a
        // fixed height of 0.3.
        Item* item = PlaceOnCarrier(kOffBoard + Vec3(0.0f, 0.2f, 0.0f), c.kind);
        ASSERT_NE(item, nullptr);
        item->SetSelectedAnimation(true);
        engine::GameObject* fx = nullptr;
        for (engine::GameObject* o : scene.Objects())
            if (o->SourceTemplate() == &content->selectFxTemplate && o->ActiveSelf()) fx = o;
        ASSERT_NE(fx, nullptr);
        const auto* particles = fx->GetComponent<engine::ParticleEffect>();
        EXPECT_EQ(particles->startColor, c.color);
        const Vec3 at = item->GetTransform().Position();
        EXPECT_EQ(fx->GetTransform().Position(), Vec3(at.x, 0.3f, at.z));
        // Needed between cases as well: the search above picks an active effect, and one left over
        // from the first kind could be mistaken for the second's.
        scene.Advance(1.0f);  // the effect ends and returns to its pool
        ASSERT_FALSE(fx->ActiveSelf());
    }
}

TEST_F(ItemTest, AHiddenIngredientRidesOnUnseenAndShowsAgainWithAPunch) {
    Item* item = PlaceOnCarrier(kOffBoard, ItemType::Eggplant);
    ASSERT_NE(item, nullptr);
    Attachment* carrier = item->attach.Get();
    item->ShowItem(false);
    EXPECT_FALSE(item->rend->Enabled());
    EXPECT_FALSE(Touchable(*item));
    // Moving the carrier while its rider is unseen shows that hiding does not detach it.
    carrier->rb->SetVelocity(Vec3(0.0f, 0.0f, 1.0f));
    scene.Advance(0.5f);
    EXPECT_EQ(item->attach.Get(), carrier);
    EXPECT_NEAR(item->GetTransform().Position().z, carrier->GetTransform().Position().z, 1e-5f);

    item->ShowItem(true);
    EXPECT_TRUE(item->rend->Enabled());
    EXPECT_TRUE(Touchable(*item));
    float high = 0.0f;
    // Samples 0.2 s of the punch, which may reach 4.2, that is 1.4 times the resting scale of 3.
    // By 0.25 s it must be back at exactly 3, so repeated punches cannot leave an ingredient
    // larger.
    for (int frame = 0; frame < 12; ++frame) {
        scene.Advance(1.0f / 60.0f);
        high = std::max(high, item->GetTransform().LocalScale().x);
    }
    EXPECT_GT(high, 3.5f) << "swings out";
    EXPECT_LE(high, 4.2f + 1e-4f);
    scene.Advance(0.05f);
    EXPECT_EQ(item->GetTransform().LocalScale(), Vec3(3.0f));
}

}  // namespace
}  // namespace game
