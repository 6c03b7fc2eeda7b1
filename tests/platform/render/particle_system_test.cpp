// Particles and trails step on the CPU; these check their rules without drawing.
#include <gtest/gtest.h>

#include "platform/object/game_object.h"
#include "platform/random.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// The random state is seeded so runs repeat. With playOnAwake off and a rate of 0, particles come
// from Emit alone unless a test sets a rate.
class ParticleTest : public testsupport::EngineTest {
  protected:
    ParticleSystem* ps = nullptr;
    void SetUp() override {
        Random::InitState(11);
        auto* go = GameObject::Create("fx");
        ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->rateOverTime = 0.0f;
    }
};

TEST_F(ParticleTest, EmitHonoursRangesAndTheCap) {
    ps->startSpeed = {2.0f, 4.0f};
    ps->startSize = {0.5f, 0.7f};
    ps->maxParticles = 50;
    // Asks for 80 with a cap of 50: the surplus is dropped, and the 50 kept are enough to spread
    // over the whole speed range.
    ps->Emit(80);
    ASSERT_EQ(ps->particleCount(), 50);
    float lo = 1e9f, hi = 0.0f;
    for (const Particle& p : ps->particles()) {
        const float v = glm::length(p.velocity);
        lo = std::min(lo, v), hi = std::max(hi, v);
        EXPECT_GE(p.size, 0.5f);
        EXPECT_LE(p.size, 0.7f);
    }
    // Speed is read back as the length of a velocity vector, so rounding may take it slightly
    // outside the range.
    EXPECT_GE(lo, 2.0f - 1e-4f);
    EXPECT_LE(hi, 4.0f + 1e-4f);
    EXPECT_LT(lo, 2.5f);  // the range is used, not one end of it
    EXPECT_GT(hi, 3.5f);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, PlayEmitsAtTheRateAndStopLetsParticlesDie) {
    ps->rateOverTime = 30.0f;
    ps->startLifetime = 0.5f;
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    // 30 a second over 0.3 s makes 9. Each step is worth 1.5 particles, so the half must carry
    // over to the next step; dropping it would give 6.
    for (int i = 0; i < 6; ++i) ps->Simulate(0.05f);  // 0.3 s
    EXPECT_EQ(ps->particleCount(), 9);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    // The oldest are now nearly 0.6 s old and gone, the newest about 0.3 s and inside their 0.5 s
    // lifetime. Another 0.3 s finishes those too, and only then does isPlaying() turn false.
    ps->Simulate(0.3f);
    EXPECT_GT(ps->particleCount(), 0);  // the young ones still live
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    ps->Simulate(0.1f);
    // With true, Stop removes the living particles at once instead of letting them age out.
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, PlayOnAwakeStartsWithTheFrames) {
    auto* other = GameObject::Create("auto")->AddComponent<ParticleSystem>();
    other->rateOverTime = 60.0f;
    Frames(30);
    EXPECT_TRUE(other->isPlaying());
    EXPECT_NEAR(other->particleCount(), 30, 1);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, CollisionPlaneBouncesAndReportsWhereParticlesHit) {
    auto* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -1, 0});
    ps->collisionEnabled = true;
    ps->bounce = 0.5f;
    ps->AddPlane(ground->transform());
    ps->AddPlane(ground->transform());  // once is enough
    EXPECT_EQ(ps->planes().size(), 1u);
    ps->shape = ParticleShape::Point;
    ps->transform()->SetEulerAngles({90, 0, 0});  // forward points down
    ps->startSpeed = 10.0f;
    ps->startLifetime = 10.0f;
    ps->Emit(3);
    int raised = 0;
    auto sub = ps->onParticleCollision.Subscribe([&](ParticleSystem& s) {
        EXPECT_EQ(&s, ps);
        raised++;
    });
    std::vector<ParticleCollisionEvent> events;
    ps->Simulate(0.05f);  // 0.5 m down: no hit yet
    EXPECT_EQ(ps->GetCollisionEvents(events), 0);
    ps->Simulate(0.1f);  // crosses y = -1
    ASSERT_EQ(ps->GetCollisionEvents(events), 3);
    // The event is raised once per step for the whole system; the three hits are told apart
    // through GetCollisionEvents.
    EXPECT_EQ(raised, 1);
    for (const auto& e : events) {
        EXPECT_NEAR(e.intersection.y, -1.0f, 1e-4f);
        EXPECT_NEAR(e.normal.y, 1.0f, 1e-5f);
        EXPECT_LT(e.velocity.y, 0.0f);
    }
    for (const Particle& p : ps->particles()) {
        // They arrive at 10 m/s and bounce is 0.5, so 5 m/s is left, turned upwards.
        EXPECT_NEAR(p.velocity.y, 5.0f, 1e-3f);  // half the speed, upwards
        EXPECT_GE(p.position.y, -1.0f);
    }
    ps->Simulate(0.05f);
    EXPECT_EQ(ps->GetCollisionEvents(events), 0);  // events are per step

    // A plane whose object goes is let go: particles fall through and nothing reads it.
    ps->Emit(2);
    // Destroying the ground must empty the plane list at once, before the next Simulate could read
    // its transform.
    Object::DestroyImmediate(ground);
    EXPECT_TRUE(ps->planes().empty());
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->GetCollisionEvents(events), 0);
}

TEST_F(ParticleTest, TrailAddsPointsByDistanceAndForgetsOldOnes) {
    auto* go = GameObject::Create("car");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 1.0f;
    trail->minVertexDistance = 0.5f;
    // The first Advance lays a point where the car stands. Later points need at least 0.5 m from
    // the last one, so 0.2 m adds none and the four 1 m positions bring the count to 5.
    trail->Advance(0.1f);
    EXPECT_EQ(trail->positionCount(), 1);
    go->transform()->SetPosition({0.2f, 0, 0});
    trail->Advance(0.1f);
    EXPECT_EQ(trail->positionCount(), 1);  // not far enough
    for (int i = 1; i <= 4; ++i) {
        go->transform()->SetPosition({static_cast<float>(i), 0, 0});
        trail->Advance(0.1f);
    }
    EXPECT_EQ(trail->positionCount(), 5);
    EXPECT_EQ(trail->GetPosition(0), glm::vec3(0, 0, 0));
    // Points go on ageing and expiring with emitting off; it merely stops new ones from being
    // laid.
    trail->emitting = false;
    trail->Advance(0.55f);  // the first point is now 1.05 s old, the second 0.95 s
    EXPECT_EQ(trail->positionCount(), 4);
    EXPECT_EQ(trail->GetPosition(0), glm::vec3(1, 0, 0));
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
