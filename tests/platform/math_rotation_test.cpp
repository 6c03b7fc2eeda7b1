/*
 * Pins down the conventions of the rotation helpers: angles in degrees, +z forward, +x right and
 * +y up, with yaw turning forward towards right. Results are compared by what they do to a vector
 * or by the angle between two rotations, because q and -q are the same rotation and Euler triples
 * are not unique. Degenerate inputs such as zero, parallel and opposite vectors are covered next
 * to the ordinary ones.
 */
#include <gtest/gtest.h>

#include "platform/math/math.h"

using namespace engine;

namespace {

::testing::AssertionResult Near(glm::vec3 a, glm::vec3 b, float tol = 1e-4f) {
    // Asking for <= rather than rejecting on > makes a NaN length fail, since any comparison with
    // NaN is false.
    if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// Same rotation, whatever the sign of the quaternion.
::testing::AssertionResult SameRotation(glm::quat a, glm::quat b, float tolDeg = 0.05f) {
    float angle = Angle(a, b);
    if (angle <= tolDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

}  // namespace

TEST(MathEuler, SingleAxesFollowTheFrame) {
    EXPECT_TRUE(Near(Euler(0, 90, 0) * kForward, kRight));      // yaw right
    EXPECT_TRUE(Near(Euler(90, 0, 0) * kForward, {0, -1, 0}));  // pitch down
    EXPECT_TRUE(Near(Euler(0, 0, 90) * kRight, kUp));           // roll
    EXPECT_TRUE(Near(Rotate(Euler(0, -90, 0), kForward), -kRight));
}

TEST(MathEuler, ComposesZThenXThenY) {
    // The rightmost factor acts on a vector first: roll by 60 about z, then pitch by 30 about x,
    // then yaw by 45 about y.
    glm::quat expected = AngleAxis(45, kUp) * AngleAxis(30, kRight) * AngleAxis(60, kForward);
    EXPECT_TRUE(SameRotation(Euler(30, 45, 60), expected, 1e-3f));
    EXPECT_TRUE(SameRotation(Euler(glm::vec3(30, 45, 60)), expected, 1e-3f));
    // Order matters: the other way round is a different rotation.
    glm::quat reversed = AngleAxis(60, kForward) * AngleAxis(30, kRight) * AngleAxis(45, kUp);
    EXPECT_FALSE(SameRotation(Euler(30, 45, 60), reversed, 1.0f));
}

TEST(MathEuler, EulerAnglesRoundTrip) {
    const glm::vec3 cases[] = {
        {0, 0, 0},   {30, 45, 60}, {10, 200, 350}, {80, 10, 20},    {280, 100, 5},
        {0, 359, 0}, {45, 0, 0},   {0, 0, 170},    {300, 250, 120}, {89.9f, 30, 40},
    };
    for (glm::vec3 e : cases) {
        glm::vec3 back = EulerAngles(Euler(e));
        SCOPED_TRACE(::testing::Message() << e.x << ", " << e.y << ", " << e.z);
        for (int i = 0; i < 3; ++i) {
            // Angles come back in [0, 360), so a pitch of -80 would read as 280.
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        EXPECT_TRUE(SameRotation(Euler(back), Euler(e)));
        // Close to straight down or up, tiny rounding errors trade freely between y and z. The
        // 89.9 case is therefore held only to the same rotation, not to the same angles.
        if (e.x < 89.0f || e.x > 271.0f) {
            // DeltaAngle compares across the wrap, so 359.999 and 0 count as close.
            EXPECT_NEAR(DeltaAngle(back.x, e.x), 0.0f, 0.01f);
            EXPECT_NEAR(DeltaAngle(back.y, e.y), 0.0f, 0.01f);
            EXPECT_NEAR(DeltaAngle(back.z, e.z), 0.0f, 0.01f);
        }
    }
}

TEST(MathEuler, GimbalEdgeStillGivesTheSameRotation) {
    // Looking straight down or up, y and z share one axis; the angles may differ but the rotation may not.
    for (glm::vec3 e :
         {glm::vec3(90, 30, 0), glm::vec3(90, 30, 20), glm::vec3(-90, 75, -10), glm::vec3(270, 0, 45)}) {
        SCOPED_TRACE(::testing::Message() << e.x << ", " << e.y << ", " << e.z);
        glm::vec3 back = EulerAngles(Euler(e));
        // Folds the two poles together: 90 stays 90, and 270 becomes 360 - 270 = 90.
        EXPECT_NEAR(std::min(back.x, 360.0f - back.x), 90.0f, 0.05f);
        EXPECT_TRUE(SameRotation(Euler(back), Euler(e)));
    }
    // At the pole a turn could be split between y and z in many ways; here all of it is expected
    // in y, with z left at zero.
    glm::vec3 plain = EulerAngles(Euler(90, 30, 0));
    EXPECT_NEAR(plain.y, 30.0f, 0.05f);
    EXPECT_NEAR(plain.z, 0.0f, 0.05f);
}

TEST(MathRotation, LookRotationFacesForwardKeepsUp) {
    const glm::vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {-3, -1, 0.5f}};
    for (glm::vec3 d : dirs) {
        glm::quat q = LookRotation(d);
        glm::vec3 f = glm::normalize(d);
        EXPECT_TRUE(Near(q * kForward, f));
        glm::vec3 up = q * kUp;
        EXPECT_NEAR(glm::dot(up, f), 0.0f, 1e-5f);
        EXPECT_GT(up.y, 0.0f);  // upright, not flipped
        // Facing forward still leaves the roll free. Requiring right to equal cross(up, forward)
        // fixes it and keeps right horizontal.
        EXPECT_TRUE(Near(q * kRight, glm::normalize(glm::cross(kUp, f))));
    }
    EXPECT_TRUE(SameRotation(LookRotation({1, 0, 0}), Euler(0, 90, 0)));
}

TEST(MathRotation, LookRotationDegenerateInputs) {
    // A zero direction has nothing to face, so the result is the identity; glm's constructor takes
    // w first.
    EXPECT_TRUE(SameRotation(LookRotation(glm::vec3(0)), glm::quat(1, 0, 0, 0), 0.0f));
    // These directions are parallel to the default up, so the cross product that would give right
    // is zero. Any roll will do, but the quaternion must be unit length and still aim along d.
    for (glm::vec3 d : {glm::vec3(0, 1, 0), glm::vec3(0, -5, 0)}) {
        glm::quat q = LookRotation(d);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * kForward, glm::normalize(d)));
    }
    EXPECT_TRUE(Near(LookRotation({0, 0, 1}, {0, 0, 1}) * kForward, kForward));
}

TEST(MathRotation, FromToRotation) {
    // Opposite pairs are the hard ones: their cross product is zero and gives no turning axis. The
    // last pair is already aligned and differs only in length.
    const std::pair<glm::vec3, glm::vec3> cases[] = {
        {{0, 0, 1}, {1, 0, 0}},  {{1, 2, 3}, {-2, 0, 1}}, {{0, 0, 1}, {0, 0, -1}},
        {{1, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {0, -1, 0}}, {{0, 0, 2}, {0, 0, 1}},
    };
    for (auto [from, to] : cases)
        EXPECT_TRUE(Near(FromToRotation(from, to) * glm::normalize(from), glm::normalize(to)));
    // A horizontal turn-around turns about up and so stays upright.
    EXPECT_TRUE(Near(FromToRotation(kForward, -kForward) * kUp, kUp));
}

TEST(MathRotation, SignedAngleSignAndRange) {
    EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(kRight, kForward, kUp), -90.0f, 1e-4f);
    // Flipping the reference axis flips the sign, just as swapping the two vectors does.
    EXPECT_NEAR(SignedAngle(kForward, kRight, -kUp), -90.0f, 1e-4f);
    EXPECT_NEAR(Angle(kForward, -kForward), 180.0f, 1e-4f);
    EXPECT_EQ(Angle(glm::vec3(0), kForward), 0.0f);
    // The angle is 0.001 radians. Its cosine is only about 5e-7 below 1, where one float step
    // shifts the angle by some 0.003 degrees, so an arccosine of the dot product would miss this
    // tolerance.
    EXPECT_NEAR(Angle(glm::vec3(1, 0, 0), glm::vec3(1, 1e-3f, 0)), 0.0572958f,
                1e-4f);  // small angles stay exact
}

TEST(MathRotation, RotateTowardsNeverOvershoots) {
    glm::quat from = Euler(0, 0, 0), to = Euler(0, 100, 0);
    glm::quat step = RotateTowards(from, to, 30);
    EXPECT_NEAR(Angle(from, step), 30.0f, 1e-3f);
    EXPECT_NEAR(Angle(step, to), 70.0f, 1e-3f);
    glm::quat q = from;
    // Steps of 30 reach 30, 60 and 90, the fourth covers the last 10 degrees, and the other six
    // must stay put.
    for (int i = 0; i < 10; ++i) q = RotateTowards(q, to, 30);
    EXPECT_TRUE(SameRotation(q, to, 1e-3f));
    EXPECT_TRUE(SameRotation(RotateTowards(from, to, 1000), to, 1e-3f));
}

TEST(MathRotation, InterpolationTakesShortestPath) {
    // b is yaw -10 with its sign flipped: the same rotation, but the long way round in 4D.
    glm::quat a = Euler(0, 10, 0), b = -Euler(0, -10, 0);
    ASSERT_LT(glm::dot(a, b), 0.0f);
    // The short arc from yaw 10 to yaw -10 is 20 degrees, so its middle is 10 from a. Going the
    // long way, 340 degrees, would give 170.
    EXPECT_NEAR(Angle(a, Slerp(a, b, 0.5f)), 10.0f, 1e-3f);
    EXPECT_NEAR(Angle(a, Nlerp(a, b, 0.5f)), 10.0f, 0.05f);
    EXPECT_TRUE(SameRotation(Slerp(a, b, 2.0f), b));  // clamped
    EXPECT_TRUE(SameRotation(SlerpUnclamped(Euler(0, 0, 0), Euler(0, 20, 0), 2.0f), Euler(0, 40, 0)));
    // With equal ends the sine that slerp divides by is zero, so this case must not end in NaN.
    EXPECT_TRUE(SameRotation(Slerp(a, a, 0.3f), a, 1e-3f));
}

TEST(MathRotation, TrsAndRightOf) {
    // Scale acts first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), then (2, 0,
    // 0), then (3, 2, 3).
    glm::mat4 m = TRS({1, 2, 3}, Euler(0, 90, 0), {2, 2, 2});
    EXPECT_TRUE(Near(glm::vec3(m * glm::vec4(0, 0, 1, 1)), {3, 2, 3}));
    EXPECT_TRUE(Near(RightOf(kForward), kRight));
    EXPECT_TRUE(Near(RightOf(glm::normalize(glm::vec3(1, 0, 1))),
                     Euler(0, 90, 0) * glm::normalize(glm::vec3(1, 0, 1))));
}
