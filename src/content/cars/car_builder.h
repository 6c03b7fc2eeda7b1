#pragma once
// Builds a car model from its parameter record. The tree the car code expects:
//
//   <name>                      root
//     Body                      rolled in turns; carries the body's BoxCollider
//       BodyVisual              the painted shell: primary, secondary, glass, chrome, lights, trim
//         Hood, Trunk, Bumper_Front, Bumper_Rear, Mirror_L, Mirror_R   detachable, one mesh each
//     Tire_FL_Pivot / pivot / Tire_FL   (and FR, RL, RR): the outer object follows the ground, "pivot"
//                                       steers (front) and spins about its x axis, the tyre hangs under it
//     HoodSmoke                 where engine smoke goes
//
// Templates face -z, so the car code turns them by 180 degrees (Rotate180); front wheels sit at
// z < 0 and "L" wheels at x < 0, the names its authoring tool would give them.
#include <array>
#include <memory>

#include "content/cars/car_mesh_builder.h"
#include "content/cars/car_spec.h"
#include "platform/object/game_object.h"

namespace content {

struct CarPartNames {
    static constexpr const char* kBody = "Body";
    static constexpr const char* kBodyVisual = "BodyVisual";
    static constexpr std::array<const char*, 6> kDetachable{"Hood",        "Trunk",    "Bumper_Front",
                                                            "Bumper_Rear", "Mirror_L", "Mirror_R"};
    static constexpr std::array<const char*, 4> kWheelSides{"FL", "FR", "RL", "RR"};
    static constexpr const char* kPivotChild = "pivot";
    static constexpr const char* kHoodSmoke = "HoodSmoke";
};
// The car code's Rotate180 for every template built here.
inline constexpr bool kCarTemplatesRotate180 = true;

// The meshes of one car and where its parts sit, in template space.
struct CarMeshSet {
    CarMesh body;
    std::array<CarMesh, 6> parts;  // in CarPartNames::kDetachable order
    std::array<glm::vec3, 6> partPositions{};
    // The shell with every detachable part in its place, for cars that never lose one.
    CarMesh intact;
    CarMesh wheel;
    std::array<glm::vec3, 4> wheelPositions{};  // in CarPartNames::kWheelSides order
    glm::vec3 hoodSmoke{0.0f};
    glm::vec3 colliderCenter{0.0f}, colliderSize{1.0f};

    std::size_t TriangleCount() const;  // wheels counted four times
};

class CarBuilder {
  public:
    // Makes the meshes from scratch.
    static CarMeshSet BuildMeshes(const CarSpec& car);
    // The meshes of a car, made once and shared by every copy.
    static const CarMeshSet& MeshesFor(const CarSpec& car);
    // A new car tree painted in the car's factory colours.
    static engine::GameObject* Build(const CarSpec& car, engine::Transform* parent = nullptr);
    // The same tree without the detachable parts, the shell drawn whole: a parked or computer car,
    // which never loses a part, is then two draws per model however many share the street.
    static engine::GameObject* BuildIntact(const CarSpec& car, engine::Transform* parent = nullptr);
    // Gives every painted renderer under `root` one property block with these colours.
    static void Paint(engine::GameObject* root, const CarColors& colors);
};

}  // namespace content
