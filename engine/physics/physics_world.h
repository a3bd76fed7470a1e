#pragma once

#include "engine/core/layers.h"
#include "engine/core/ref.h"
#include "engine/core/scene_system.h"
#include "engine/math/math.h"
#include "engine/physics/address_set.h"
#include "engine/physics/glide.h"
#include "engine/physics/overlap_pass.h"
#include "engine/physics/world_shape.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class btBroadphaseInterface;
class btCollisionConfiguration;
struct btCollisionAlgorithmCreateFunc;
class btCollisionObject;
class btConstraintSolver;
class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class GameObject;
class RigidBody;
class Scene;
class Transform;
struct WorldPose;

// Time spent in each part of the physics stage, summed over the steps since ResetProfile.
struct PhysicsProfile {
    double syncUs = 0.0;       // leaves owed, moves by code brought into the simulation
    double simulateUs = 0.0;   // the simulation step
    double writeBackUs = 0.0;  // poses of moved bodies written to their transforms
    double overlapUs = 0.0;    // colliders catching up, trigger overlaps worked out
    double deliveryUs = 0.0;   // trigger callbacks
};

// What the last step worked on.
struct PhysicsCounters {
    std::size_t entries = 0;      // colliders placed in the overlap pass
    std::size_t pairsTested = 0;  // pairs whose bounds the overlap pass compared
    std::size_t exactTests = 0;   // pairs handed on to the exact shape test
    std::size_t awakeBodies = 0;  // dynamic bodies the step moved
};

// What a world makes room for at once.
struct PhysicsRoom {
    std::size_t solidBodies = 0;  // in the simulation, besides those there now
    std::size_t colliders = 0;    // registered, and bodies (every body has one)
    std::size_t overlaps = 0;     // trigger overlaps
};

struct RaycastHit {
    Ref<Collider> collider;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

// The physics simulation of one scene (add it with scene.AddSystem<PhysicsWorld>() before the
// scene starts). It steps once per physics step of the scene, after the components' physics-step
// callbacks:
//   1. leaves owed by colliders switched off, deactivated or destroyed since the last step;
//   2. bodies catch up with transforms moved by code (kinematic bodies follow, dynamic bodies
//      are placed where code put them, static colliders move);
//   3. one simulation step of the fixed delta;
//   4. dynamic bodies write their pose back to their transforms;
//   5. trigger overlaps: enter on the first step of an overlap, stay on every later step, leave
//      on the first step without it, delivered in the order the pairs' colliders registered.
// Single-threaded and deterministic: the same inputs give the same results, bit for bit.
class PhysicsWorld : public SceneSystem {
public:
    static constexpr std::uint32_t kDefaultRaycastLayers =
        layers::kAll & ~layers::Mask(layers::IgnoreRaycast);
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();
    // Rays of unlimited length are cut here.
    static constexpr float kMaxRayLength = 1.0e5f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The scene's world, or null when it has none.
    static PhysicsWorld* Of(const Scene& scene);

    Vec3 Gravity() const { return gravity_; }
    void SetGravity(const Vec3& gravity);

    // Passes of the contact solver per step (at least 1): more make stacks stiffer and cost
    // time for every contact of every awake body.
    static constexpr int kDefaultSolverIterations = 6;
    int SolverIterations() const;
    void SetSolverIterations(int iterations);

    // Whether colliders on layers a and b touch at all (solid contacts and triggers). Solid
    // contacts of a body use the layer of the body's object. Every pair collides by default.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const {
        // Layers outside 0..31 meet every layer.
        const auto ua = static_cast<unsigned>(a);
        const auto ub = static_cast<unsigned>(b);
        if (ua >= 32u || ub >= 32u) return true;
        return ((layerMatrix_[ua] >> ub) & 1u) != 0;
    }

    // The nearest collider the ray enters within maxDistance whose object's layer is in
    // layerMask. Triggers count only with hitTriggers; a ray that starts inside a collider does
    // not hit that collider.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kUnlimited,
                                      std::uint32_t layerMask = kDefaultRaycastLayers,
                                      bool hitTriggers = true);

    // Brings the simulation in line with transforms and settings changed by code. Every step and
    // every ray cast does this first.
    void SyncTransforms();

    // Room for what a level can hold at once (see PhysicsRoom). Play within it then takes no
    // memory for those, apart from Bullet's own lists of the bodies touching in a step. Asking
    // for less room than there is does nothing.
    void Reserve(const PhysicsRoom& room);

    std::size_t BodyCount() const { return bodyCount_; }
    std::size_t ColliderCount() const { return colliderCount_; }
    // Trigger overlaps reported by the last step (and still current).
    std::size_t OverlapCount() const;

    const PhysicsProfile& Profile() const { return profile_; }
    void ResetProfile() { profile_ = PhysicsProfile{}; }
    PhysicsCounters Counters() const { return counters_; }
    // Physics steps taken since the world was made.
    long long StepCount() const { return steps_; }

    void PhysicsStage(float fixedDelta) override;
    void ObjectDestroying(GameObject& object) override;
    void SceneEnding() override;

private:
    friend class Collider;
    friend class RigidBody;
    class Dispatcher;
    class Simulation;
    class Solver;
    struct RayQuery;

    using Overlap = TriggerOverlap;
    enum class Phase { Enter, Stay, Leave };
    struct Event {
        Phase phase;
        std::size_t index;  // into overlaps_ (enter and stay)
    };
    static constexpr std::uint32_t kNoLeave = 0xFFFFFFFFu;
    struct Leave {
        Ref<Collider> a;
        Ref<Collider> b;
        bool toA = true;
        bool toB = true;
        bool done = false;
        // The next leave owed to the same collider on either side (see Collider::owedHead_).
        std::uint32_t nextA = kNoLeave;
        std::uint32_t nextB = kNoLeave;
        // The registrations the overlap was between; a side registered again since is another
        // life, and the leave is dropped.
        std::uint32_t lifeA = 0;
        std::uint32_t lifeB = 0;
    };

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(RigidBody& body);
    void Unregister(RigidBody& body);
    void AddBodyToSimulation(RigidBody& body);
    void RemoveBodyFromSimulation(RigidBody& body);
    void BodyShapeChanged(RigidBody& body);
    void BodySettingsChanged(RigidBody& body);
    static bool Parks(const RigidBody& body);
    // Takes callbacks: active and not being destroyed.
    static bool Eligible(const GameObject& object);

    // What the sync last left a collider or body at, by list slot: one that neither moved, nor
    // changed layer, nor gained a trigger listener, nor had anything else happen to it (it is
    // settled) has nothing to catch up with, and is passed over with one read of its object.
    struct SyncKey {
        const Transform* transform = nullptr;
        std::uint64_t stamp = 0;
        int layer = -1;
        bool settled = false;  // placed and resolved, its shape current / in the simulation
        bool trigger = false;  // placed as a trigger
        bool hears = false;
    };
    static bool Unchanged(const SyncKey& key);
    // Something besides a move or a layer happened to it: the next sync looks at it in full.
    void Unsettle(const Collider& collider);
    void Unsettle(const RigidBody& body);

    void Sync(bool triggers);
    void SyncBody(RigidBody& body);
    void SyncCollider(Collider& collider);
    void Place(Collider& collider, const WorldPose& pose);
    void Unplace(Collider& collider);
    bool RefreshShape(Collider& collider, const WorldShape& shape);
    void WriteBack();
    void UpdateOverlaps();
    void DeliverEvents();
    void DeliverLeaves();
    void DeliverLeavesOf(const GameObject& object);
    void DeliverLeave(Leave& leave);
    void DeliverOwed(std::size_t index);
    void Owe(const Leave& leave);
    void LinkLeave(std::uint32_t index);
    void CompactLeaves();
    void EndOverlapsOf(Collider& collider);
    void CompactLists();
    static Leave LeaveOf(const Overlap& o);
    static bool SameLives(const Leave& leave);
    void CleanContacts(btCollisionObject& object);
    // Room in Bullet's pair cache for this many more pairs.
    void GrowPairCache(int more);
    // Pairs in the broadphase a body in the simulation may have at once: the ingredients it
    // touches in a heap, and the walls and floor of its tank.
    static constexpr int kPairsPerBody = 8;
    bool LayersCollideObjects(const btCollisionObject& a, const btCollisionObject& b) const;

    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> sphereBox_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> boxSphere_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, 32> layerMatrix_;
    // Registration order; a slot left empty by an unregistration is closed at the next sync.
    std::vector<RigidBody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<SyncKey> bodyKeys_;
    std::vector<SyncKey> colliderKeys_;
    // Some body has a move (MovePosition, MoveRotation) for the next step: most steps none has.
    bool pendingMoves_ = false;
    std::size_t bodyCount_ = 0;
    std::size_t colliderCount_ = 0;
    bool listHoles_ = false;
    std::vector<Overlap> overlaps_;  // current trigger overlaps, sorted by key
    // Scratch of the overlap update: the next overlaps, the pair found again for each current
    // one, the pairs found that enter.
    std::vector<Overlap> next_;
    std::vector<std::uint32_t> matched_;
    std::vector<std::uint32_t> entering_;
    std::vector<Event> events_;
    std::vector<Leave> leaves_;      // owed leaves
    std::uint32_t leavesEpoch_ = 1;  // grows whenever leaves_ is compacted
    std::uint32_t leavesDone_ = 0;
    std::vector<std::uint32_t> owedScratch_;
    // The classes colliders were registered as: a component of any other is no collider.
    std::vector<const void*> colliderClasses_;
    bool IsColliderClass(const void* classKey) const {
        return std::find(colliderClasses_.begin(), colliderClasses_.end(), classKey) !=
               colliderClasses_.end();
    }
    AddressSet owedObjects_;  // objects of owed leaves' colliders, and maybe some that were
    // overlaps_ by the later-registered side, then the earlier; built when first needed.
    std::vector<std::uint32_t> byLater_;
    bool byLaterValid_ = false;
    std::vector<Leave> stepLeaves_;  // leaves found by the overlap pass
    std::vector<Collider*> scratch_;
    OverlapPass overlapPass_{*this};
    physics_detail::DampingFactor glideDamping_;
    PhysicsProfile profile_;
    PhysicsCounters counters_;
    long long steps_ = 0;
    std::uint32_t nextSerial_ = 1;
    int delivering_ = 0;
};

}  // namespace engine
