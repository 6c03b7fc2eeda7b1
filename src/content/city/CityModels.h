#pragma once
// The city's templates, built from code: period buildings, lamp posts, plane trees, wall pieces,
// and the square's and the mosque's one-off models. Every template is one vertex-coloured mesh with
// a shared city material (the buildings' also carries the shop signs' lettering) and box colliders,
// parked under an inactive shelf; their copies come out active and share mesh and material, so the
// renderer draws each kind in one instanced call.
#include <functional>
#include <memory>
#include <vector>

#include "content/city/CityLayout.h"
#include "platform/mesh.h"
#include "platform/object/component.h"
#include "platform/object/game_object.h"
#include "platform/object/object.h"
#include "platform/render/material.h"

namespace content {

// What a building template is; copies carry it too, so later work can ask a building its size.
class CityBuilding : public engine::ClonableComponent<CityBuilding> {
  public:
    int storeys = 2;
    float width = 0.0f, depth = 0.0f, height = 0.0f;
};

// Thin things over the pavement and the street (shop awnings, balconies, tree crowns, lamp wires) are
// drawn on their own layer and have no colliders: a camera can tell that what stands between it and
// the car is an overhang it may look past, not a wall that must pull it in.
inline constexpr const char* kOverhangLayerName = "Overhang";
inline constexpr int kOverhangLayerIndex = 17;
// The overhang layer, named on first use.
int OverhangLayer();
// Names of the overhang objects under a building (its awnings and balconies) or a tree.
inline constexpr const char* kOverhangsName = "Overhangs";
inline constexpr const char* kTreeCrownName = "Crown";

inline constexpr float kGroundFloorHeight = 4.0f;
inline constexpr float kStoreyHeight = 3.2f;

struct CityModels {
    std::vector<engine::Ref<engine::GameObject>> buildings;
    engine::GameObject* lampPost = nullptr;  // CablePoints "Wire top", "Wire arm"; arm reaches +x
    engine::GameObject* tree = nullptr;
    engine::GameObject* wallPiece = nullptr;  // 4 m along z
    engine::GameObject* wallPillar = nullptr;
    engine::GameObject* kiosk = nullptr;  // newspaper kiosk, its counter towards +z
    engine::GameObject* phoneBox = nullptr;
};

// detail 0 draws windows on the street side only; 1 on every side; 2 adds balconies everywhere.
// buildingMaterial, a vertex-colour material with CitySignAtlas as its texture, draws the buildings
// with lettered shop signs; without it they use material and the boards stay plain.
CityModels MakeCityModels(engine::Transform* shelf, const CityLayout& layout, int seed, int detail,
                          const std::shared_ptr<engine::Material>& material,
                          const std::shared_ptr<engine::Material>& buildingMaterial = nullptr);

// One-off models, built in place under parent (local coordinates), colliders included.
void MakeSquareMonument(engine::Transform* parent, const CityLayout& layout,
                        const std::shared_ptr<engine::Material>& material);
void MakeMosque(engine::Transform* parent, const CityLayout& layout,
                const std::shared_ptr<engine::Material>& material);
// Low mud-brick houses, orchards and poplars scattered outside the wall (drawn only: out of reach),
// in eight pieces round the city (the grid of three by three whose middle cell is the city).
void MakeOutskirts(engine::Transform* parent, const CityLayout& layout,
                   const std::shared_ptr<engine::Material>& material);

// The ground's tiles: the city divided evenly into cells about two blocks across (a street crossing
// and its four corners), so that the follow camera draws a handful of them, not the whole town.
glm::vec2 GroundTile(const CityLayout& layout);
// Draws mesh (local to go) from children of go, one per tile of the grid from go's origin, each a
// renderer with materials and go's layer, named "<go's name> x,z". Returns how many.
int AddTileRenderers(engine::GameObject* go, const engine::Mesh& mesh,
                     const std::vector<std::shared_ptr<engine::Material>>& materials, glm::vec2 tile);
// The same with tiles as cellOf divides the plane.
int AddTileRenderers(engine::GameObject* go, const engine::Mesh& mesh,
                     const std::vector<std::shared_ptr<engine::Material>>& materials,
                     const std::function<glm::ivec2(glm::vec3)>& cellOf);

}  // namespace content
