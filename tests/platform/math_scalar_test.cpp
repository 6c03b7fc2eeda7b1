/*
 * Exercises the scalar and vector helpers for wrapping angles, interpolation, damped motion, noise
 * and projection. Ordinary values are paired with the edges where a plain formula would divide by
 * zero, overshoot or leave its range. The damping tests feed position and velocity back in step
 * after step, since the velocity argument is state that the caller keeps between calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "platform/math/math.h"

using namespace engine;

TEST(MathScalar, AngleHelpersWrap) {
    // Each row is from, to and the expected shortest turn. An exact half turn comes out as +180,
    // also when 540 has to be wrapped first.
    const std::tuple<float, float, float> delta[] = {
        {0, 90, 90},   {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
        {720, 30, 30}, {-45, 45, 90}, {0, 540, 180},
    };
    for (auto [a, b, expected] : delta) EXPECT_NEAR(DeltaAngle(a, b), expected, 1e-4f) << a << " -> " << b;
    // The result is not wrapped: 350 plus half of the 20 degree turn is 360, not 0.
    EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
    // A step larger than the remaining 20 degrees returns the target as given, 10 rather than 370.
    EXPECT_NEAR(MoveTowardsAngle(350, 10, 50), 10.0f, 1e-4f);
    EXPECT_NEAR(Repeat(-1, 3), 2.0f, 1e-6f);
    EXPECT_NEAR(Repeat(7.5f, 2.5f), 0.0f, 1e-6f);
    // The wave repeats every 2 * 2 = 4 and falls in its second half: 4 - 3.5 = 0.5.
    EXPECT_NEAR(PingPong(3.5f, 2), 0.5f, 1e-6f);
    EXPECT_EQ(Repeat(5, 0), 0.0f);  // no NaN for an empty length
}

TEST(MathScalar, LerpFamily) {
    EXPECT_EQ(Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(LerpUnclamped(2, 4, 1.5f), 5.0f);
    // An empty range has no meaningful fraction; it yields 0 instead of dividing by zero.
    EXPECT_EQ(InverseLerp(3, 3, 7), 0.0f);
    EXPECT_NEAR(InverseLerp(2, 4, 3), 0.5f, 1e-6f);
    EXPECT_EQ(InverseLerp(2, 4, 9), 1.0f);
    EXPECT_EQ(MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(MoveTowards(0, -10, 3), -3.0f);
    EXPECT_EQ(MoveTowards(9, 10, 3), 10.0f);
    glm::vec3 v = MoveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 2);
    EXPECT_NEAR(glm::length(v), 2.0f, 1e-5f);
    // The distance is 5, so a step of 6 lands exactly on the target, which is why plain equality
    // holds.
    EXPECT_EQ(MoveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 6), glm::vec3(3, 4, 0));
    // Zero counts as positive, so the result can be used as a factor without wiping out the other
    // operand.
    EXPECT_EQ(Sign(0), 1.0f);
    EXPECT_EQ(Sign(-0.1f), -1.0f);
    EXPECT_EQ(SmoothStep(0, 10, 0.5f), 5.0f);
    EXPECT_EQ(SmoothStep(0, 10, 2), 10.0f);
    // Floats near a million are 0.0625 apart, so these two are neighbours; the tolerance has to
    // grow with the values.
    EXPECT_TRUE(Approximately(1000000.0f, 1000000.06f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

TEST(MathScalar, SmoothDampReachesTargetWithoutOvershoot) {
    for (float dt : {1.0f / 60.0f, 0.1f, 0.5f}) {
        float x = 0, vel = 0;
        bool reached = false;
        // The cap keeps a spring that never settles from hanging the test; reached then reports
        // the failure.
        for (int i = 0; i < 2000 && !reached; ++i) {
            x = SmoothDamp(x, 10, vel, 0.3f, INFINITY, dt);
            ASSERT_LE(x, 10.0f) << "overshoot at dt " << dt;
            reached = std::fabs(x - 10) < 1e-3f;
        }
        EXPECT_TRUE(reached) << dt;
    }
    // Arriving fast: the spring alone would carry past the target; it must stop on it instead.
    {
        float x = 9, vel = 50;
        x = SmoothDamp(x, 10, vel, 0.3f, INFINITY, 0.1f);
        EXPECT_EQ(x, 10.0f);
        EXPECT_EQ(vel, 0.0f);
    }
    // Max speed limits how far one step moves.
    float vel = 0;
    float x = SmoothDamp(0, 100, vel, 1.0f, 2.0f, 0.1f);
    EXPECT_GT(x, 0.0f);
    // Two units per second for 0.1 seconds allows at most 0.2, however far off the target is.
    EXPECT_LE(x, 0.2f + 1e-5f);
    // A paused frame changes nothing and leaves no NaN behind.
    vel = 3;
    EXPECT_EQ(SmoothDamp(5, 5, vel, 0.3f, INFINITY, 0), 5.0f);
    EXPECT_EQ(vel, 3.0f);
}

TEST(MathScalar, SmoothDampVector) {
    glm::vec3 p(0), vel(0), target(3, 0, 4);
    for (int i = 0; i < 600; ++i) {
        p = SmoothDamp(p, target, vel, 0.2f, INFINITY, 1.0f / 60.0f);
        // The dot product is the signed distance beyond the target along the line of travel,
        // negative while still short of it.
        ASSERT_LE(glm::dot(p - target, glm::normalize(target)), 1e-5f);  // never past the target
    }
    EXPECT_NEAR(glm::length(p - target), 0.0f, 1e-3f);
    vel = glm::vec3(0);
    p = SmoothDamp(glm::vec3(0), glm::vec3(100, 0, 0), vel, 1.0f, 2.0f, 0.1f);
    EXPECT_LE(p.x, 0.2f + 1e-5f);
    vel = glm::vec3(50, 0, 0);
    p = SmoothDamp(glm::vec3(9, 0, 0), glm::vec3(10, 0, 0), vel, 0.3f, INFINITY, 0.1f);
    EXPECT_EQ(p, glm::vec3(10, 0, 0));
    EXPECT_EQ(vel, glm::vec3(0));
}

TEST(MathNoise, PerlinRangeContinuityAndLattice) {
    float lo = 1, hi = 0;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            // The fractional strides place samples all over the cells, on both sides of zero in x.
            float x = i * 0.173f - 17.0f, y = j * 0.219f + 3.0f;
            float n = PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            lo = std::min(lo, n);
            hi = std::max(hi, n);
            ASSERT_LT(std::fabs(PerlinNoise(x + 1e-3f, y) - n), 0.01f);  // continuous
        }
    }
    EXPECT_LT(lo, 0.3f);  // it does vary
    EXPECT_GT(hi, 0.7f);
    // At whole-number coordinates gradient noise is zero, which maps to the middle of the 0 to 1
    // range.
    for (float x : {0.0f, 3.0f, -7.0f, 1000.0f}) EXPECT_NEAR(PerlinNoise(x, 5.0f), 0.5f, 1e-6f);
    EXPECT_EQ(PerlinNoise(1.37f, -2.5f), PerlinNoise(1.37f, -2.5f));
    EXPECT_EQ(PerlinNoise(NAN, 1), 0.5f);
    // These coordinates do not fit in a 32-bit integer, so finding the cell must cope with that.
    float far = PerlinNoise(3e9f, -3e9f);
    EXPECT_TRUE(far >= 0.0f && far <= 1.0f);
}

TEST(MathVector, ProjectReflectClamp) {
    // The normal has length 2, so callers need not normalise it.
    EXPECT_EQ(ProjectOnPlane({1, 2, 3}, {0, 2, 0}), glm::vec3(1, 0, 3));
    EXPECT_EQ(ProjectOnPlane({1, 2, 3}, glm::vec3(0)), glm::vec3(1, 2, 3));
    EXPECT_EQ(Reflect({1, -1, 0}, {0, 1, 0}), glm::vec3(1, 1, 0));
    EXPECT_NEAR(glm::length(ClampMagnitude({3, 4, 0}, 2)), 2.0f, 1e-5f);
    EXPECT_EQ(ClampMagnitude({3, 4, 0}, 10), glm::vec3(3, 4, 0));
    EXPECT_EQ(ClampMagnitude({3, 4, 0}, 0), glm::vec3(0));
}
