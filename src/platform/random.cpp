/*
 * Turns a four-word state into integers, floats, points, directions and rotations. InitState or
 * SetState fills the state, NextUInt advances it, and every other draw is built on NextUInt, so
 * each result depends on all the draws before it. The rejection loops use a varying number of
 * draws.
 */
#include "platform/random.h"

#include <algorithm>
#include <cmath>

#include "platform/math/math.h"

namespace engine {

namespace {

// Advances s through the reference, so successive calls give different words.
std::uint64_t SplitMix64(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

}  // namespace

void RandomStream::InitState(std::uint32_t seed) {
    std::uint64_t s = seed;
    std::uint64_t a = SplitMix64(s), b = SplitMix64(s);
    state_ = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
              static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)};
    // Zero maps to itself under the shifts, xors and rotations of NextUInt, so at least one bit
    // must be set.
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

void RandomStream::SetState(const State& state) {
    if ((state[0] | state[1] | state[2] | state[3]) == 0) {
        InitState(kDefaultSeed);
        return;
    }
    state_ = state;
}

std::uint32_t RandomStream::NextUInt() {
    std::uint32_t result = Rotl(state_[1] * 5u, 7) * 9u;
    // Saved now because state_[1] changes before t is used.
    std::uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 11);
    return result;
}

// 24 bits fit a float exactly, so both ends are reachable and every step is the same size.
float RandomStream::Value() {
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

// The largest result is 16777215/16777216, so an angle built from it never reaches a full turn and
// counts direction 0 twice.
float RandomStream::Unit() {
    return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f);
}

float RandomStream::Range(float a, float b) {
    float t = Value();
    float r = a * (1.0f - t) + b * t;
    // Rounding must not step outside the bounds the caller asked for.
    return std::clamp(r, std::min(a, b), std::max(a, b));
}

int RandomStream::Range(int a, int b) {
    if (b <= a) return a;
    // Widened because b - a can overflow int; the full int range gives 4294967295, which still
    // fits.
    const std::uint32_t span =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a));
    // Multiply-shift with rejection of the short tail (Lemire), so no value is favoured.
    std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span. For span 6 it is 4: redrawing when low is below 4 leaves
        // 4294967292 products, 715827882 for each result. As it is below span, the outer test
        // skips the division for most small spans.
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(m >> 32));
}

// Draws from the enclosing cube until a point lands in the ball, which fills about 52% of it, so
// roughly two tries on average.
glm::vec3 RandomStream::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec2 RandomStream::InsideUnitCircle() {
    for (;;) {
        glm::vec2 p(Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 RandomStream::OnUnitSphere() {
    // Equal slices of height cover equal areas of a sphere, so a uniform z and angle favour no
    // direction. For z = 0.6 the ring radius r is 0.8.
    float z = Value() * 2.0f - 1.0f;
    float phi = Unit() * 2.0f * kPi;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return glm::normalize(glm::vec3(r * std::cos(phi), r * std::sin(phi), z));
}

glm::vec2 RandomStream::OnUnitCircle() {
    float phi = Unit() * 2.0f * kPi;
    return glm::normalize(glm::vec2(std::cos(phi), std::sin(phi)));
}

glm::quat RandomStream::Rotation() {
    // Shoemake's uniform rotation from three uniform numbers.
    float u1 = Value(), u2 = Unit() * 2.0f * kPi, u3 = Unit() * 2.0f * kPi;
    float s1 = std::sqrt(1.0f - u1), s2 = std::sqrt(u1);
    return glm::normalize(
        glm::quat(s2 * std::cos(u3), s1 * std::sin(u2), s1 * std::cos(u2), s2 * std::sin(u3)));
}

RandomStream& Random::Stream() {
    // Built on first use with the default seed, so a run that never seeds it starts from the same
    // state each time.
    static RandomStream stream;
    return stream;
}

}  // namespace engine
