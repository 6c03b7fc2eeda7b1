/*
 * Gives the physics tests their scene builders, time stepping and contact recording. A test places
 * bodies with the builders, advances the engine with Steps, then reads transforms, velocities or
 * query results. The builders create objects in the running engine and hand back plain pointers to
 * them. Several ContactLog components can share one journal held by the test, which then shows the
 * order of hooks across objects, and Count tallies exact entries in it.
 */
#pragma once
// A fresh engine stepped one physics step per frame, with builders for the usual bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "support/engine_fixture.h"

namespace physicstest {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::SphereCollider;

class PhysicsTest : public testsupport::EngineTest {
  protected:
    // Length in seconds of the frames that Steps runs, and the dt in the tests' expected values:
    // 50 steps make one second.
    static constexpr float kStep = 0.02f;

    // A derived destructor runs before its base's, so these resets come ahead of the base
    // fixture's teardown.
    ~PhysicsTest() override {
        // The matrix and gravity are project-wide; leave them as found.
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) engine::Physics::IgnoreLayerCollision(a, b, false);
        engine::Physics::SetGravity({0.0f, -9.81f, 0.0f});
        // This is a static, so a test that left it false would change the queries of later tests.
        engine::Physics::queriesHitTriggers = true;
    }

    void Steps(int n) { Frames(n, kStep); }

    // A 100 m square slab whose top is at y = 0.
    GameObject* Ground(int layer = 0) {
        GameObject* g = GameObject::Create("Ground");
        // Centre at -0.5 plus half of the 1 m height puts the top at 0.
        g->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        g->SetLayer(layer);
        g->AddComponent<BoxCollider>()->SetSize({100.0f, 1.0f, 100.0f});
        return g;
    }

    // No Rigidbody is added, so hits on this box report a null rigidbody.
    GameObject* StaticBox(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(1.0f)) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(pos);
        g->AddComponent<BoxCollider>()->SetSize(size);
        return g;
    }

    Rigidbody* DynamicBox(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(1.0f),
                          float mass = 1.0f) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(pos);
        g->AddComponent<BoxCollider>()->SetSize(size);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }

    // The mass stays at the component's default; a test that needs another sets it on the returned
    // body.
    Rigidbody* DynamicSphere(const std::string& name, glm::vec3 pos, float radius = 0.5f) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(pos);
        g->AddComponent<SphereCollider>()->SetRadius(radius);
        return g->AddComponent<Rigidbody>();
    }
};

// Writes "<name>.<Hook>:<other object>" for every contact and trigger hook into a shared journal.
class ContactLog : public engine::Component {
  public:
    // The journal is borrowed, so it must outlive this component.
    ContactLog(std::vector<std::string>* journal, std::string name)
        : journal_(journal), name_(std::move(name)) {}
    void OnCollisionEnter(const engine::Collision& c) override {
        Note("CollisionEnter", c.gameObject());
        enters.push_back(c);
    }
    void OnCollisionStay(const engine::Collision& c) override { Note("CollisionStay", c.gameObject()); }
    void OnCollisionExit(const engine::Collision& c) override { Note("CollisionExit", c.gameObject()); }
    void OnTriggerEnter(Collider& c) override { Note("TriggerEnter", c.gameObject()); }
    void OnTriggerStay(Collider& c) override { Note("TriggerStay", c.gameObject()); }
    void OnTriggerExit(Collider& c) override { Note("TriggerExit", c.gameObject()); }

    // Kept by value, so a test can inspect the contacts after the hook has returned.
    std::vector<engine::Collision> enters;

  private:
    // A box named A landing on Ground gives "A.CollisionEnter:Ground"; a null other object is
    // written as "?".
    void Note(const char* hook, GameObject* other) {
        journal_->push_back(name_ + "." + hook + ":" + (other ? other->name() : "?"));
    }
    std::vector<std::string>* journal_;
    std::string name_;
};

inline int Count(const std::vector<std::string>& j, const std::string& entry) {
    int n = 0;
    for (auto& e : j) n += e == entry;
    return n;
}

}  // namespace physicstest
