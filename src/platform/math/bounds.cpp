/*
 * Implements an axis-aligned box for containment, distance, overlap, ray and transform queries.
 * The box is stored as centre and half size, so tests first derive the min and max corners, and
 * growing to fit a point or box goes back through SetMinMax.
 */
#include "platform/math/bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

Bounds::Bounds(glm::vec3 c, glm::vec3 size) : center(c), extents(size * 0.5f) {}

void Bounds::SetMinMax(glm::vec3 mn, glm::vec3 mx) {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
}

bool Bounds::Contains(glm::vec3 p) const {
    glm::vec3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

glm::vec3 Bounds::ClosestPoint(glm::vec3 p) const {
    return glm::clamp(p, min(), max());
}

float Bounds::SqrDistance(glm::vec3 p) const {
    glm::vec3 d = p - ClosestPoint(p);
    return glm::dot(d, d);
}

void Bounds::Encapsulate(glm::vec3 p) {
    SetMinMax(glm::min(min(), p), glm::max(max(), p));
}

void Bounds::Encapsulate(const Bounds& o) {
    SetMinMax(glm::min(min(), o.min()), glm::max(max(), o.max()));
}

void Bounds::Expand(float amount) {
    // Half the amount goes to each side: Expand(2) moves every face out by 1.
    extents += glm::vec3(amount * 0.5f);
}
void Bounds::Expand(glm::vec3 amount) {
    extents += amount * 0.5f;
}

bool Bounds::Intersects(const Bounds& o) const {
    glm::vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
    glm::vec3 mn = min(), mx = max();
    // The ray starts as an endless interval, and each axis cuts it down to the part inside that
    // slab. For a box from -1 to 1 and a ray from (0, 0, -5) along +Z, X and Y are skipped as
    // parallel and Z gives 4 to 6, so distance is 4.
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[i] || o > mx[i]) return false;  // parallel and outside this slab
            continue;
        }
        float t0 = (mn[i] - o) / d, t1 = (mx[i] - o) / d;
        // A negative direction component meets the max face first.
        if (t0 > t1) std::swap(t0, t1);
        tEnter = std::max(tEnter, t0);
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    if (tExit < 0.0f) return false;  // box is behind the ray
    // tEnter is negative when the origin is inside the box.
    if (distance) *distance = std::max(0.0f, tEnter);
    return true;
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
    // glm indexes columns first, so these four are the bottom row; 0, 0, 0, 1 means w stays 1 and
    // no divide is needed.
    const bool affine = m[0][3] == 0.0f && m[1][3] == 0.0f && m[2][3] == 0.0f && m[3][3] == 1.0f;
    if (affine) {
        // For an affine map the corner box is the transformed centre plus |M| * extents.
        glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
        glm::mat3 a(m);
        // Absolute values stop terms of opposite sign from cancelling: extents of 1 turned 45
        // degrees about Y give 0.707 + 0.707 = 1.414 along X.
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row) a[col][row] = std::fabs(a[col][row]);
        Bounds b;
        b.center = c;
        b.extents = a * extents;
        return b;
    }
    // Starts inside out, so the first corner sets both ends.
    glm::vec3 mn(std::numeric_limits<float>::infinity()), mx(-std::numeric_limits<float>::infinity());
    for (int i = 0; i < 8; ++i) {
        // The low three bits of i choose the signs: 5 gives +X, -Y, +Z.
        glm::vec3 corner = center + extents * glm::vec3((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                                                        (i & 4) ? 1.0f : -1.0f);
        glm::vec4 p = m * glm::vec4(corner, 1.0f);
        // Perspective divide, left out where w is 0.
        glm::vec3 q = (p.w != 0.0f) ? glm::vec3(p) / p.w : glm::vec3(p);
        mn = glm::min(mn, q);
        mx = glm::max(mx, q);
    }
    Bounds b;
    b.SetMinMax(mn, mx);
    return b;
}

}  // namespace engine
