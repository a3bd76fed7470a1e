/*
 * Gives the physics tests a scene that already holds a physics world, builders that put colliders
 * and bodies on its objects, and a component that logs trigger callbacks. The builders hand back
 * references, so a test can go on configuring what it made. It then starts or advances the scene
 * and reads transforms, casts rays or looks through the log.
 */
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace physics_test {

using engine::Vec3;

// Records every trigger callback its object receives, with the physics step it came in.
class TriggerLog : public engine::Component {
public:
    struct Entry {
        char phase;  // 'E'nter, 'S'tay, 'L'eave
        std::string other;
        long step;
    };
    std::vector<Entry> entries;

    int Count(char phase) const {
        int n = 0;
        for (const Entry& e : entries) n += e.phase == phase ? 1 : 0;
        return n;
    }
    // Runs of one phase collapse to a single letter, so E S S S L reads "ESL"; entries from
    // different colliders collapse together too.
    std::string Phases() const {
        std::string s;
        for (const Entry& e : entries)
            if (s.empty() || s.back() != e.phase) s += e.phase;
        return s;
    }

protected:
    void OnTriggerEnter(engine::Collider& other) override { Add('E', other); }
    void OnTriggerStay(engine::Collider& other) override { Add('S', other); }
    void OnTriggerLeave(engine::Collider& other) override { Add('L', other); }

private:
    void Add(char phase, engine::Collider& other) {
        // Rounded because dividing two floating-point times can land just beside a whole step,
        // such as 2.9999 for step 3.
        const auto step = std::lround(Time().fixedTime / Time().fixedDeltaTime);
        entries.push_back({phase, other.Object().Name(), step});
    }
};

// A scene with a physics world, and shorthands to fill it.
class PhysicsScene : public ::testing::Test {
protected:
    PhysicsScene() : world(scene.AddSystem<engine::PhysicsWorld>()) {}

    engine::GameObject& Object(const std::string& name, const Vec3& position,
                               engine::Transform* parent = nullptr) {
        engine::GameObject& o = scene.CreateObject(name, parent);
        // SetPosition takes a world position, even under a parent: a part at (0, 1, 10) below a
        // carrier at (0, 0, 10) sits 1 above it.
        o.GetTransform().SetPosition(position);
        return o;
    }
    engine::BoxCollider& Box(engine::GameObject& o, const Vec3& size, bool trigger = false) {
        auto& c = o.AddComponent<engine::BoxCollider>();
        c.SetSize(size);
        c.SetTrigger(trigger);
        return c;
    }
    engine::SphereCollider& Sphere(engine::GameObject& o, float radius, bool trigger = false) {
        auto& c = o.AddComponent<engine::SphereCollider>();
        c.SetRadius(radius);
        c.SetTrigger(trigger);
        return c;
    }
    engine::RigidBody& Body(engine::GameObject& o, bool gravity = true, bool kinematic = false) {
        auto& b = o.AddComponent<engine::RigidBody>();
        b.SetUseGravity(gravity);
        b.SetKinematic(kinematic);
        return b;
    }
    // A static solid box.
    engine::GameObject& Wall(const std::string& name, const Vec3& position, const Vec3& size) {
        engine::GameObject& o = Object(name, position);
        Box(o, size);
        return o;
    }
    Vec3 PositionOf(const engine::GameObject& o) const { return o.GetTransform().Position(); }

    // Declared before world: members are initialised in this order, and world is bound by calling
    // AddSystem on the scene.
    engine::Scene scene;
    engine::PhysicsWorld& world;
};

}  // namespace physics_test
