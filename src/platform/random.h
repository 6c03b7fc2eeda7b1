#pragma once
// Seedable random numbers. The generator (xoshiro128**, seeded through splitmix64) is our own, so a
// seed gives the same sequence on every compiler and standard library.
#include <array>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class RandomStream {
  public:
    using State = std::array<std::uint32_t, 4>;

    static constexpr std::uint32_t kDefaultSeed = 0x7A1C1970u;

    RandomStream() { InitState(kDefaultSeed); }
    explicit RandomStream(std::uint32_t seed) { InitState(seed); }

    void InitState(std::uint32_t seed);
    State GetState() const { return state_; }
    void SetState(const State& state);  // an all-zero state (which would stick at 0) is reseeded

    std::uint32_t NextUInt();
    float Value();                  // [0, 1], both ends included
    float Range(float a, float b);  // between a and b, both included
    int Range(int a, int b);        // [a, b); a when b <= a
    glm::vec3 InsideUnitSphere();
    glm::vec2 InsideUnitCircle();
    glm::vec3 OnUnitSphere();
    glm::vec2 OnUnitCircle();
    glm::quat Rotation();  // uniform over all rotations

  private:
    float Unit();  // [0, 1)
    State state_{};
};

// The process-wide stream. Main thread only; workers keep their own RandomStream.
class Random {
  public:
    static void InitState(std::uint32_t seed) { Stream().InitState(seed); }
    static RandomStream::State GetState() { return Stream().GetState(); }
    static void SetState(const RandomStream::State& s) { Stream().SetState(s); }
    static float Value() { return Stream().Value(); }
    static float Range(float a, float b) { return Stream().Range(a, b); }
    static int Range(int a, int b) { return Stream().Range(a, b); }
    static glm::vec3 InsideUnitSphere() { return Stream().InsideUnitSphere(); }
    static glm::vec2 InsideUnitCircle() { return Stream().InsideUnitCircle(); }
    static glm::vec3 OnUnitSphere() { return Stream().OnUnitSphere(); }
    static glm::vec2 OnUnitCircle() { return Stream().OnUnitCircle(); }
    static glm::quat Rotation() { return Stream().Rotation(); }

    static RandomStream& Stream();
};

}  // namespace engine
