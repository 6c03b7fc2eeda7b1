/*
 * Turns a camera's transform and lens fields into matrices, pixel rectangles and rays, and keeps
 * the list of cameras to draw. Constructors and the destructor enter and remove each camera in one
 * shared registry and mark the sorted list stale; allCameras() rebuilds that list on demand and
 * main() picks from it. World points pass through the view and projection matrices to viewport
 * space, then through pixelRect() to pixels. The way back inverts the same matrix product to get a
 * ray.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/screen.h"

namespace engine {
namespace {
// Built at first use, so a camera constructed during static initialisation elsewhere still finds a
// working list.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> list;
    return list;
}
// Copies draw a fresh number as well, so two cameras never share one and the sort has no ties.
unsigned long long nextOrder = 1;

// The enabled cameras in drawing order, and what each registered camera looked like when it was
// sorted (one entry per registered camera, in registry order).
struct Sorted {
    struct Seen {
        bool enabled;
        float depth;
    };
    std::vector<Camera*> cameras;
    std::vector<Seen> seen;
    bool stale = true;
};
Sorted& Drawing() {
    static Sorted sorted;
    return sorted;
}
}  // namespace

// A clip-space point is inside when -w <= x <= w, and likewise for y and z. For the left plane
// that is w + x >= 0, which is row 3 plus row 0 dotted with the point. The near plane uses the
// same form, so the matrix must map depth to -w..w, as projectionMatrix() does.
Frustum Frustum::FromMatrix(const glm::mat4& m) {
    // Rows of the matrix (GLM stores columns).
    auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Frustum f;
    f.planes[0] = row(3) + row(0);
    f.planes[1] = row(3) - row(0);
    f.planes[2] = row(3) + row(1);
    f.planes[3] = row(3) - row(1);
    f.planes[4] = row(3) + row(2);
    f.planes[5] = row(3) - row(2);
    for (auto& p : f.planes) {
        // Dividing all four components keeps the plane where it is and turns its dot product into
        // a true distance. A plane without a normal is left alone rather than divided by zero.
        const float len = glm::length(glm::vec3(p));
        if (len > 0.0f) p /= len;
    }
    return f;
}

// Errs towards true: a box that is outside the frustum but not wholly behind any single plane
// still passes. With normal (1,0,0), offset 0 and extent 2, a centre at x = -3 gives -3 + 2 = -1
// and is rejected, while x = -1 gives 1 and is kept.
bool Frustum::Intersects(const Bounds& box) const {
    for (const auto& p : planes) {
        const glm::vec3 n(p);
        // The corner furthest along the plane's normal; if even it is outside, the box is.
        const float r = glm::dot(box.extents, glm::abs(n));
        if (glm::dot(n, box.center) + p.w + r < 0.0f) return false;
    }
    return true;
}

Camera::Camera() : order_(nextOrder++) {
    Registry().push_back(this);
    Drawing().stale = true;
}

// The fields are copied by hand, so a new one must be added here or copies get its default. order_
// is deliberately not copied.
Camera::Camera(const Camera& other) : ClonableComponent<Camera>(other), order_(nextOrder++) {
    fieldOfView = other.fieldOfView;
    nearClipPlane = other.nearClipPlane;
    farClipPlane = other.farClipPlane;
    backgroundColor = other.backgroundColor;
    clearFlags = other.clearFlags;
    depth = other.depth;
    rect = other.rect;
    cullingMask = other.cullingMask;
    Registry().push_back(this);
    Drawing().stale = true;
}

Camera::~Camera() {
    std::erase(Registry(), this);
    // The sorted list can still hold this pointer; the flag makes the next allCameras() call
    // rebuild before it reads a camera.
    Drawing().stale = true;
}

const std::vector<Camera*>& Camera::allCameras() {
    const std::vector<Camera*>& all = Registry();
    Sorted& s = Drawing();
    // Adding or removing a camera sets stale, so here seen matches the registry entry for entry
    // and the index is in range. Depth is a public field and its writes go unnoticed, hence the
    // comparison on each call.
    if (!s.stale) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Sorted::Seen& seen = s.seen[i];
            if (seen.enabled != all[i]->isActiveAndEnabled() || !(seen.depth == all[i]->depth)) {
                s.stale = true;
                break;
            }
        }
    }
    if (!s.stale) return s.cameras;
    s.seen.clear();
    s.cameras.clear();
    for (Camera* c : all) {
        const bool enabled = c->isActiveAndEnabled();
        s.seen.push_back({enabled, c->depth});
        if (enabled) s.cameras.push_back(c);
    }
    // Creation order breaks ties, so a plain sort gives the one order.
    std::sort(s.cameras.begin(), s.cameras.end(), [](Camera* a, Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->order_ < b->order_;
    });
    s.stale = false;
    return s.cameras;
}

// The walk follows drawing order, so among several tagged cameras the one with the lowest depth
// wins, and so does the fallback.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : allCameras()) {
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// A rect of (0.5, 0, 0.5, 1) on a 1280 by 720 screen gives (640, 0, 640, 720). Width and height
// are at least one pixel, which keeps the divisions in aspect() and the screen conversions finite.
glm::vec4 Camera::pixelRect() const {
    const glm::vec2 s(Screen::size());
    const glm::vec4 r = glm::clamp(rect, glm::vec4(0.0f), glm::vec4(1.0f));
    return {r.x * s.x, r.y * s.y, std::max(r.z * s.x, 1.0f), std::max(r.w * s.y, 1.0f)};
}

float Camera::aspect() const {
    const glm::vec4 r = pixelRect();
    return r.z / r.w;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    if (!t) return glm::mat4(1.0f);
    // Position and rotation only: a scaled camera object must not squash the view.
    const glm::mat4 camToWorld = TRS(t->position(), t->rotation(), glm::vec3(1.0f));
    return glm::inverse(camToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    return projectionMatrix(farClipPlane);
}

glm::mat4 Camera::projectionMatrix(float farClip) const {
    // These limits keep the projection finite and invertible whatever the fields hold: near stays
    // above zero, far stays beyond near, and the angle stays inside 0 to 180 degrees.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClip, n + 1e-3f);
    const float fov = Clamp(fieldOfView, 0.01f, 179.0f);
    // Left-handed: camera space z grows away from the eye, as our frame's forward does.
    return glm::perspectiveLH_NO(fov * kDeg2Rad, aspect(), n, f);
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    const glm::vec4 viewPos = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * viewPos;
    // w equals the depth in front of the eye, so it is zero for a point level with the eye. Behind
    // the camera it is negative and x and y come out mirrored; callers must check the sign of z.
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, viewPos.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    const glm::vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const {
    const Ray ray = ViewportPointToRay(glm::vec2(viewport));
    // z is the distance along the camera's forward, not along the ray.
    const glm::vec3 fwd = transform() ? transform()->forward() : kForward;
    // Dividing by this turns forward depth into distance along the ray: 60 degrees off axis along
    // is 0.5 for a unit direction, so a depth of 10 takes 20 units. Measuring from the eye works
    // because every viewport ray passes through it.
    const float along = glm::dot(ray.direction, fwd);
    const glm::vec3 eye = transform() ? transform()->position() : glm::vec3(0.0f);
    if (std::abs(along) < 1e-6f) return eye;
    return eye + ray.direction * (viewport.z / along);
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const glm::vec4 r = pixelRect();
    return ViewportToWorldPoint({(screen.x - r.x) / r.z, (screen.y - r.y) / r.w, screen.z});
}

// Unprojects the same viewport point at near depth -1 and far depth 1 and joins the two. The
// inverse of a perspective matrix leaves w different from 1, so each point must be divided by its
// own w before subtracting.
Ray Camera::ViewportPointToRay(glm::vec2 viewport) const {
    const glm::mat4 inv = glm::inverse(viewProjectionMatrix());
    const glm::vec2 ndc = viewport * 2.0f - 1.0f;
    glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
    a /= a.w;
    b /= b.w;
    return Ray(glm::vec3(a), glm::vec3(b - a));
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    const glm::vec4 r = pixelRect();
    return ViewportPointToRay({(screen.x - r.x) / r.z, (screen.y - r.y) / r.w});
}

}  // namespace engine
