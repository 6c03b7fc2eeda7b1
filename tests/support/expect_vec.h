#pragma once
// Component-wise comparison of vectors within a tolerance.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace testsupport {

inline void ExpectVec(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace testsupport
