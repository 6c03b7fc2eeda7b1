/*
 * Checks axis-aligned boxes, rays and planes against results worked out by hand. A box is built
 * from its centre and full size, then read back through its corners, so the halving of the size is
 * tested along with each operation. Exact comparisons are used where the inputs give exact floats,
 * and tolerances where rotation or ray arithmetic rounds.
 */
#include <gtest/gtest.h>

#include "platform/math/bounds.h"
#include "platform/math/math.h"

using namespace engine;

TEST(MathBounds, ContainsAndClosestPoint) {
    Bounds b({1, 1, 1}, {2, 4, 6});
    EXPECT_EQ(b.min(), glm::vec3(0, -1, -2));
    EXPECT_EQ(b.max(), glm::vec3(2, 3, 4));
    EXPECT_TRUE(b.Contains({2, 3, 4}));  // on the corner counts
    EXPECT_TRUE(b.Contains({1, 0, 0}));
    EXPECT_FALSE(b.Contains({2.01f, 0, 0}));
    EXPECT_EQ(b.ClosestPoint({1, 0.5f, 0}), glm::vec3(1, 0.5f, 0));
    // Each axis is clamped on its own: 5 drops to 2, -3 rises to -1 and 1 stays. The leftovers 3
    // and 2 give the squared distance 9 + 4.
    EXPECT_EQ(b.ClosestPoint({5, -3, 1}), glm::vec3(2, -1, 1));
    EXPECT_FLOAT_EQ(b.SqrDistance({5, -3, 1}), 9.0f + 4.0f);
    EXPECT_EQ(b.SqrDistance({1, 1, 1}), 0.0f);
}

TEST(MathBounds, GrowAndIntersect) {
    Bounds b({0, 0, 0}, {0, 0, 0});
    b.Encapsulate(glm::vec3(2, -1, 3));
    EXPECT_EQ(b.min(), glm::vec3(0, -1, 0));
    EXPECT_EQ(b.max(), glm::vec3(2, 0, 3));
    // This box spans (-6, -1, -1) to (-4, 1, 1), so the union measures (8, 2, 4). Expand then adds
    // 2 to the full size, that is 1 on each side.
    b.Encapsulate(Bounds({-5, 0, 0}, {2, 2, 2}));
    EXPECT_EQ(b.min(), glm::vec3(-6, -1, -1));
    b.Expand(2);
    EXPECT_EQ(b.size(), glm::vec3(10, 4, 6));
    Bounds a({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(a.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching faces
    EXPECT_FALSE(a.Intersects(Bounds({2.5f, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(a.Intersects(Bounds({0, 3.1f, 0}, {2, 2, 2})));
}

TEST(MathBounds, TransformedEnclosesCorners) {
    Bounds b({1, 0, 0}, {2, 2, 4});
    Bounds t = b.Transformed(TRS({10, 0, 0}, Euler(0, 90, 0), {1, 1, 1}));
    // Rotating by 90 about y swaps the x and z sizes; the centre (1,0,0) goes to (0,0,-1) + offset.
    EXPECT_NEAR(glm::length(t.center - glm::vec3(10, 0, -1)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(t.size() - glm::vec3(4, 2, 2)), 0.0f, 1e-5f);
    // At 45 degrees both the x size 2 and the z size 4 add to each horizontal extent: (2 + 4) *
    // 0.7071. The result encloses the turned box and is larger than it.
    Bounds r = b.Transformed(TRS({0, 0, 0}, Euler(0, 45, 0), {1, 1, 1}));
    EXPECT_NEAR(r.size().x, 6.0f * 0.70710678f, 1e-4f);
    EXPECT_NEAR(r.size().z, 6.0f * 0.70710678f, 1e-4f);
}

TEST(MathBounds, RayAndPlane) {
    Bounds b({0, 0, 10}, {2, 2, 2});
    float d = -1;
    // The direction has length 5, yet the distance is 9, in world units up to the near face at z =
    // 9.
    EXPECT_TRUE(b.IntersectRay(Ray({0, 0, 0}, {0, 0, 5}), &d));
    EXPECT_NEAR(d, 9.0f, 1e-5f);
    EXPECT_FALSE(b.IntersectRay(Ray({0, 0, 0}, {0, 0, -1})));
    EXPECT_FALSE(b.IntersectRay(Ray({3, 0, 0}, {0, 0, 1})));
    // A ray that starts inside the box hits at distance zero, not at the face where it leaves.
    EXPECT_TRUE(b.IntersectRay(Ray({0, 0, 10}, {1, 0, 0}), &d));
    EXPECT_EQ(d, 0.0f);

    Plane ground(kUp, glm::vec3(0, 2, 0));
    EXPECT_NEAR(ground.GetDistanceToPoint({5, 5, 5}), 3.0f, 1e-6f);
    Ray down({1, 10, 1}, {0, -2, 0});
    float enter = 0;
    ASSERT_TRUE(ground.Raycast(down, enter));
    EXPECT_NEAR(enter, 8.0f, 1e-5f);
    EXPECT_EQ(down.GetPoint(enter), glm::vec3(1, 2, 1));
    // The plane lies behind this ray: the result is false but enter is negative, which callers can
    // tell from a hit ahead.
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {0, 1, 0}), enter));
    EXPECT_LT(enter, 0.0f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {1, 0, 0}), enter));
}
