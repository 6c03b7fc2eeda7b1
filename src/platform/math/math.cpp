/*
 * Computes rotations, scalar easing, gradient noise and vector operations as free functions.
 * Rotation builders take degrees, convert them at the GLM call, and return the identity when an
 * input has no usable direction, so a zero-length axis does not turn into NaN. Larger functions
 * lean on small ones: the angle helpers go through Repeat and DeltaAngle, both springs share
 * DampTerms, and PerlinNoise chains Cell, the shuffled table, Grad and Fade. The only state kept
 * between calls is that table; a spring's velocity belongs to the caller.
 */
#include "platform/math/math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

// Wraps degrees into [0, 360); float rounding of tiny negatives would otherwise give 360.
float Wrap360(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0) a += 360.0;
    float f = static_cast<float>(a);
    return f >= 360.0f ? 0.0f : f;
}

glm::quat NormalizedOrIdentity(glm::quat q) {
    float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // Written as a negated test so that a NaN length, which fails every comparison, also ends up
    // as the identity.
    if (!(len > 1e-12f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return q / len;
}

}  // namespace

// ---- rotations ----

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
    float len = glm::length(axis);
    if (!(len > 1e-12f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // The axis may have any length above the cutoff; glm::angleAxis expects a unit vector, hence
    // the division.
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

glm::quat Euler(float x, float y, float z) {
    return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

glm::quat Euler(glm::vec3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

glm::vec3 EulerAngles(glm::quat qf) {
    qf = NormalizedOrIdentity(qf);
    // Work in double: near the poles the small matrix terms decide the result.
    const double w = qf.w, x = qf.x, y = qf.y, z = qf.z;
    // Elements of R = Ry * Rx * Rz, R(row, col).
    const double r02 = 2.0 * (x * z + w * y);
    const double r12 = 2.0 * (y * z - w * x);
    const double r22 = 1.0 - 2.0 * (x * x + y * y);
    const double r10 = 2.0 * (x * y + w * z);
    const double r11 = 1.0 - 2.0 * (x * x + z * z);
    const double r00 = 1.0 - 2.0 * (y * y + z * z);
    const double r20 = 2.0 * (x * z - w * y);

    // In this order r12 is -sin(x), while r02 and r22 are sin(y) and cos(y) times cos(x), so their
    // combined length is |cos(x)|. Pitch therefore lands in -90..90 before wrapping: Euler(100, 0,
    // 0) reads back as (80, 180, 180), which is the same rotation.
    const double cosX = std::sqrt(r02 * r02 + r22 * r22);
    const double ax = std::atan2(-r12, cosX);
    double ay, az;
    // The other branch covers roughly the last 0.03 degrees before a pole, where the terms that
    // tell y from z shrink to almost nothing.
    if (cosX > 5e-4) {
        ay = std::atan2(r02, r22);
        az = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: y and z turn about the same axis, so put it all in y.
        ay = std::atan2(-r20, r00);
        az = 0.0;
    }
    const double k = 180.0 / 3.14159265358979323846;
    return {Wrap360(ax * k), Wrap360(ay * k), Wrap360(az * k)};
}

glm::quat FromToRotation(glm::vec3 from, glm::vec3 to) {
    float lf = glm::length(from), lt = glm::length(to);
    if (!(lf > 1e-12f) || !(lt > 1e-12f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 f = from / lf, t = to / lt;
    float d = glm::dot(f, t);
    // Directions within about 0.08 degrees of each other count as equal.
    if (d >= 1.0f - 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (d <= -1.0f + 1e-6f) {
        // Half turn: any perpendicular axis works; prefer the one closest to up so a
        // horizontal turn-around keeps the object upright.
        glm::vec3 axis = kUp - f * glm::dot(kUp, f);
        // When f itself lies along up, nothing is left after the projection, so right supplies the
        // axis.
        if (glm::length(axis) < 1e-3f) axis = kRight - f * glm::dot(kRight, f);
        axis = glm::normalize(axis);
        return glm::quat(0.0f, axis.x, axis.y, axis.z);
    }
    glm::vec3 c = glm::cross(f, t);
    // With d = cos(angle) and |c| = sin(angle), the pair (1 + d, |c|) points along (cos, sin) of
    // half the angle, which is what a quaternion stores. For 90 degrees it is (1, 1), normalised
    // to 0.7071 each, the cosine and sine of 45.
    return NormalizedOrIdentity(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    float lf = glm::length(forward);
    if (!(lf > 1e-12f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 f = forward / lf;
    // Operand order sets the handedness: up (0,1,0) with f (0,0,1) gives (1,0,0). Swapped, right
    // would point left.
    glm::vec3 right = glm::cross(up, f);
    float lr = glm::length(right);
    if (!(lr > 1e-6f)) {
        // Up is parallel to forward (or zero): the shortest turn from our forward still faces the right way.
        return FromToRotation(kForward, f);
    }
    right /= lr;
    // The given up need not be perpendicular to f, so it is rebuilt here; the three matrix columns
    // must be orthonormal for quat_cast.
    glm::vec3 u = glm::cross(f, right);
    return NormalizedOrIdentity(glm::quat_cast(glm::mat3(right, u, f)));
}

glm::quat SlerpUnclamped(glm::quat a, glm::quat b, float t) {
    a = NormalizedOrIdentity(a);
    b = NormalizedOrIdentity(b);
    float cosTheta = glm::dot(a, b);
    // q and -q are the same rotation, so a negative dot means the other sign of b is nearer;
    // flipping it avoids the long way round.
    if (cosTheta < 0.0f) {
        b = -b;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 1.0f - 1e-6f) {
        // Nearly the same rotation: sin(theta) is too small to divide by.
        glm::quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                    a.z + (b.z - a.z) * t);
        return NormalizedOrIdentity(r);
    }
    float theta = std::acos(cosTheta);
    float s = std::sin(theta);
    // The weights also hold for t outside 0..1, where the turn carries on past b or backwards from
    // a.
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return NormalizedOrIdentity(a * wa + b * wb);
}

glm::quat Slerp(glm::quat a, glm::quat b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

glm::quat Nlerp(glm::quat a, glm::quat b, float t) {
    t = Clamp01(t);
    // Unlike the slerps, this blends a and b as given, so inputs of unequal length would skew the
    // mix. The result moves at an uneven angular speed between them.
    if (glm::dot(a, b) < 0.0f) b = -b;
    glm::quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    return NormalizedOrIdentity(r);
}

float Angle(glm::quat a, glm::quat b) {
    // The rotation that leads from a to b. Taking |w| below treats q and -q alike, which keeps the
    // result within 0..180.
    glm::quat r = glm::conjugate(NormalizedOrIdentity(a)) * NormalizedOrIdentity(b);
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, std::fabs(r.w)) * kRad2Deg;
}

glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= 0.0f) return NormalizedOrIdentity(to);
    // Turns by a fraction of the whole angle: 90 degrees apart with maxDegrees 30 gives t = 1/3. A
    // negative maxDegrees gives a negative t and turns away from the target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(glm::vec3 from, glm::vec3 to) {
    // atan2 of |cross| and dot is accurate at small angles where acos is not, and is 0 for zero vectors.
    return std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)) * kRad2Deg;
}

float SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis) {
    // For opposite vectors the cross product is zero and Sign(0) is 1, so a half turn is reported
    // as positive.
    return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

glm::vec3 Rotate(glm::quat q, glm::vec3 v) {
    return q * v;
}

glm::vec3 RightOf(glm::vec3 d) {
    // Equals cross(kUp, d), so forward (0,0,1) gives (1,0,0). The height of d is ignored and the
    // horizontal length is kept.
    return {d.z, 0.0f, -d.x};
}

// ---- scalars ----

float Clamp(float v, float a, float b) {
    // Expects a <= b. A NaN v fails both tests and is returned unchanged.
    return v < a ? a : (v > b ? b : v);
}
int Clamp(int v, int a, int b) {
    return v < a ? a : (v > b ? b : v);
}
float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}
glm::vec3 LerpUnclamped(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    // Works for a > b too, since both signs flip: InverseLerp(10, 0, 7.5) is -2.5 / -10 = 0.25.
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDelta) {
    glm::vec3 diff = target - current;
    float dist = glm::length(diff);
    // The zero test matters when maxDelta is negative: the first test then fails even at the
    // target, and the step below would divide by zero.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + diff / dist * maxDelta;
}

float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // floor rounds downwards, so negatives wrap up: Repeat(-30, 360) is -30 + 360 = 330. The clamp
    // catches rounding; a tiny negative t can still come out as length itself.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // One full swing is two lengths. PingPong(7, 5) keeps t = 7 and returns 5 - |7 - 5| = 3.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes
    // -20. Exactly opposite angles give +180.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Within reach the target is returned as the caller wrote it; otherwise the step is counted on
    // from current, so 359 moving 5 towards 20 gives 364.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

bool Approximately(float a, float b) {
    // The relative part takes over once the larger magnitude passes 10; at 1000 the tolerance is
    // 0.001, while near zero it stays at kEpsilon.
    return std::fabs(b - a) <= std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon);
}

float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The curve 3t^2 - 2t^3 is flat at both ends. Here t is a blend weight, not a value between
    // two edges: t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

namespace {
// Shared terms of the critically damped spring: its frequency and the decay over one step
// (a cheap, accurate stand-in for exp(-omega * dt)).
void DampTerms(float& smoothTime, float& maxSpeed, float deltaTime, float& omega, float& e) {
    // Both limits are corrected in the caller's copies, because the callers use them again for the
    // maximum distance. The floor keeps omega finite.
    smoothTime = std::max(0.0001f, smoothTime);
    maxSpeed = std::max(0.0f, maxSpeed);
    omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // A frame with no time (paused) moves nothing; the formula below would divide by it.
    if (!(deltaTime > 0.0f)) return current;
    float omega, e;
    DampTerms(smoothTime, maxSpeed, deltaTime, omega, e);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    // Speed is limited by pulling the goal closer. With smoothTime 0.5 and maxSpeed 4 the spring
    // sees at most 2 units, so going from 0 to 10 it aims at 2 this step.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // Compares against the real target, not the pulled-in one: a step that would cross it lands on
    // it and drops the velocity, so the spring does not swing back.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = 0.0f;
    }
    return output;
}

glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    float omega, e;
    DampTerms(smoothTime, maxSpeed, deltaTime, omega, e);
    glm::vec3 change = current - target;
    const glm::vec3 originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqDist = glm::dot(change, change);
    // Limits the length rather than each axis, so the direction of travel is kept.
    if (sqDist > maxChange * maxChange) change = change / std::sqrt(sqDist) * maxChange;
    target = current - change;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    glm::vec3 output = target + (change + temp) * e;
    // A positive dot means the step ended beyond the target as seen from current.
    if (glm::dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = glm::vec3(0.0f);
    }
    return output;
}

// ---- noise ----

namespace {

// A fixed shuffle of 0..255 (splitmix-driven Fisher-Yates), doubled to skip the wrap on lookup.
struct PerlinTable {
    std::array<std::uint8_t, 512> p{};
    PerlinTable() {
        std::array<std::uint8_t, 256> base{};
        for (int i = 0; i < 256; ++i) base[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        std::uint64_t s = 0x7A5E1970C0FFEEULL;
        for (int i = 255; i > 0; --i) {
            s += 0x9E3779B97F4A7C15ULL;
            std::uint64_t z = s;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            z ^= z >> 31;
            // j may equal i, so an entry can stay in place; the modulo by i + 1 keeps it among the
            // entries not yet settled.
            std::size_t j = static_cast<std::size_t>(z % static_cast<std::uint64_t>(i + 1));
            std::swap(base[static_cast<std::size_t>(i)], base[j]);
        }
        for (std::size_t i = 0; i < 512; ++i) p[i] = base[i & 255];
    }
};

const PerlinTable& Perm() {
    static const PerlinTable table;
    return table;
}

float Fade(float t) {
    // Slope and curvature are both zero at 0 and 1, so neighbouring cells join without visible
    // creases.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Eight gradients: the axes and the diagonals, each scaled so the noise stays within -1..1.
float Grad(std::uint8_t hash, float x, float y) {
    constexpr float d = 0.70710678f;
    switch (hash & 7) {
        case 0:
            return x;
        case 1:
            return -x;
        case 2:
            return y;
        case 3:
            return -y;
        case 4:
            return (x + y) * d;
        case 5:
            return (x - y) * d;
        case 6:
            return (-x + y) * d;
        default:
            return (-x - y) * d;
    }
}

// Lattice cell (mod 256) and the fraction within it, safe for large and negative inputs.
void Cell(float v, int& cell, float& frac) {
    double fl = std::floor(static_cast<double>(v));
    frac = static_cast<float>(static_cast<double>(v) - fl);
    // Brings the cell into 0..255 for either sign: v = -0.25 has floor -1, fraction 0.75 and cell
    // 255.
    cell = static_cast<int>(fl - 256.0 * std::floor(fl / 256.0));
}

}  // namespace

float PerlinNoise(float x, float y) {
    // Converting a NaN or infinite value to int in Cell would be undefined, so such input gets the
    // middle value.
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    int xi, yi;
    float xf, yf;
    Cell(x, xi, xf);
    Cell(y, yi, yf);
    const auto& p = Perm().p;
    auto at = [&](int i) { return p[static_cast<std::size_t>(i)]; };
    // The largest index is 255 + 255 + 1 = 511, the last entry of the doubled table. Cell 255
    // shares its far corners with cell 0, so the pattern repeats every 256 units without a seam.
    std::uint8_t aa = at(at(xi) + yi), ab = at(at(xi) + yi + 1);
    std::uint8_t ba = at(at(xi + 1) + yi), bb = at(at(xi + 1) + yi + 1);
    float u = Fade(xf), v = Fade(yf);
    // Each corner's gradient is applied to the offset from that corner, hence the -1 for the far
    // ones.
    float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1.0f, yf), u);
    float x2 = LerpUnclamped(Grad(ab, xf, yf - 1.0f), Grad(bb, xf - 1.0f, yf - 1.0f), u);
    float n = LerpUnclamped(x1, x2, v);
    return Clamp01(n * 0.5f + 0.5f);
}

// ---- vectors ----

glm::vec3 ProjectOnPlane(glm::vec3 v, glm::vec3 normal) {
    float sq = glm::dot(normal, normal);
    if (!(sq > 1e-12f)) return v;
    // Dividing by the squared length lets the normal have any scale; one that is almost zero
    // defines no plane, and v is returned as it is.
    return v - normal * (glm::dot(v, normal) / sq);
}

glm::vec3 Reflect(glm::vec3 direction, glm::vec3 normal) {
    // The normal must be unit length here, since nothing divides by its square.
    return direction - 2.0f * glm::dot(normal, direction) * normal;
}

glm::vec3 ClampMagnitude(glm::vec3 v, float maxLength) {
    if (!(maxLength > 0.0f)) return glm::vec3(0.0f);
    float sq = glm::dot(v, v);
    if (sq <= maxLength * maxLength) return v;
    return v / std::sqrt(sq) * maxLength;
}

glm::mat4 TRS(glm::vec3 t, glm::quat r, glm::vec3 s) {
    glm::mat4 m = glm::mat4_cast(NormalizedOrIdentity(r));
    // Scaling the columns gives rotation times scale, so a point is scaled first, then rotated,
    // then moved by t.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(t, 1.0f);
    return m;
}

}  // namespace engine
