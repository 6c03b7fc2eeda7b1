#pragma once
// Math helpers on top of GLM. Frame: x right, y up, z forward; a positive turn about +y takes
// forward (0,0,1) towards right (1,0,0). Angles are degrees at this API, radians only inside.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// Smallest meaningful difference for our unit-scale world; comparisons with tolerance use it.
constexpr float kEpsilon = 1e-5f;

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

// ---- rotations ----

// Rotation applied about z first, then x, then y: AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z,
// forward).
glm::quat Euler(float x, float y, float z);
glm::quat Euler(glm::vec3 degrees);
// Inverse of Euler; each angle in [0, 360).
glm::vec3 EulerAngles(glm::quat q);

glm::quat AngleAxis(float degrees, glm::vec3 axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = kUp);
glm::quat FromToRotation(glm::vec3 from, glm::vec3 to);

glm::quat Slerp(glm::quat a, glm::quat b, float t);  // t clamped to 0..1, shortest path
glm::quat SlerpUnclamped(glm::quat a, glm::quat b, float t);
glm::quat Nlerp(glm::quat a, glm::quat b, float t);  // normalised linear, shortest path, t clamped
glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees);

float Angle(glm::quat a, glm::quat b);                            // degrees, 0..180
float Angle(glm::vec3 from, glm::vec3 to);                        // degrees, 0..180; 0 for zero vectors
float SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis);  // + when cross(from,to) is along axis

glm::vec3 Rotate(glm::quat q, glm::vec3 v);
// Right of a horizontal direction.
glm::vec3 RightOf(glm::vec3 d);

// ---- scalars ----

float Clamp(float v, float a, float b);
int Clamp(int v, int a, int b);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);  // 0 when a == b
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);
float DeltaAngle(float current, float target);  // -180..180
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
bool Approximately(float a, float b);
float Sign(float v);  // 1 for 0 too
float SmoothStep(float from, float to, float t);

glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t);  // t clamped
glm::vec3 LerpUnclamped(glm::vec3 a, glm::vec3 b, float t);

// Critically damped spring towards target; velocity is carried between calls by the caller.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime);

// 2D gradient noise in 0..1, about 0.5 on lattice points; same value for the same input on every run.
float PerlinNoise(float x, float y);

// ---- vectors ----

glm::vec3 ProjectOnPlane(glm::vec3 v, glm::vec3 normal);
glm::vec3 Reflect(glm::vec3 direction, glm::vec3 normal);
glm::vec3 ClampMagnitude(glm::vec3 v, float maxLength);

glm::mat4 TRS(glm::vec3 t, glm::quat r, glm::vec3 s);

}  // namespace engine
