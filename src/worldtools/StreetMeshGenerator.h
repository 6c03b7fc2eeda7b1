#pragma once
// The city's ground from a small colour-coded map: one quad per pixel, in three sub-meshes (street,
// border, sidewalk). White is street, a half-red pixel is border, opaque black is sidewalk, anything
// else has no ground (a grey whose red is near 0.5 included). The picture is read as seen from above with its
// top edge towards +z: pixel column x covers x..x+1 tiles and the bottom row is z = 0.
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/mesh.h"
#include "platform/object/component.h"
#include "platform/render/image.h"
#include "platform/render/material.h"

class StreetMeshGenerator : public engine::ClonableComponent<StreetMeshGenerator> {
  public:
    std::shared_ptr<const engine::Image> mapTexture;
    float tileSize = 1.0f;
    std::shared_ptr<engine::Material> streetMaterial, borderMaterial, sidewalkMaterial;

    std::shared_ptr<engine::Mesh> mesh;  // the last mesh built

    void Start() override { GenerateMesh(); }

    // Reads the map from a PNG under assets/; logs and keeps the previous map when it cannot.
    bool LoadMap(std::string_view assetPath);
    void GenerateMesh();
    // 0 street, 1 border, 2 sidewalk, -1 no ground; channels in 0..1.
    static int GetRegionIndex(glm::vec4 color);
};
