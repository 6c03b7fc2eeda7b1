#include "worldtools/StreetMeshGenerator.h"

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "worldtools/MeshOutput.h"

namespace {

// How far green and blue may stray from 0 in a border pixel.
constexpr float kOtherChannels = 0.05f;

float SqrDistance(glm::vec4 a, glm::vec4 b) {
    const glm::vec4 d = a - b;
    return glm::dot(d, d);
}

}  // namespace

bool StreetMeshGenerator::LoadMap(std::string_view assetPath) {
    auto image = std::make_shared<engine::Image>();
    if (!engine::LoadImageAsset(assetPath, *image) || image->Empty()) {
        engine::Log::Error("[StreetMeshGenerator] Cannot read the map '", assetPath, "'.");
        return false;
    }
    mapTexture = std::move(image);
    return true;
}

int StreetMeshGenerator::GetRegionIndex(glm::vec4 color) {
    if (SqrDistance(color, glm::vec4(1.0f)) < 1e-10f) return 0;
    // Border is the dark red (0.5, 0, 0): a grey of the same red value is not kerb.
    if (color.r > 0.45f && color.r < 0.55f && color.g < kOtherChannels && color.b < kOtherChannels) return 1;
    if (SqrDistance(color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) < 1e-10f) return 2;
    return -1;
}

void StreetMeshGenerator::GenerateMesh() {
    if (!mapTexture || mapTexture->Empty()) {
        engine::Log::Warning("[StreetMeshGenerator] No map texture assigned.");
        return;
    }
    const engine::Image& map = *mapTexture;
    const float t = tileSize;
    auto built = std::make_shared<engine::Mesh>();
    built->name = "StreetMesh";
    std::vector<std::uint32_t> regions[3];
    const std::size_t pixels = static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
    built->vertices.reserve(pixels * 4);
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            // Row y counts from the bottom of the picture.
            const glm::u8vec4 px = map.At(x, map.height - 1 - y);
            const int r = GetRegionIndex(glm::vec4(px) / 255.0f);
            if (r < 0) continue;
            const auto base = static_cast<std::uint32_t>(built->vertices.size());
            const float x0 = static_cast<float>(x) * t, x1 = static_cast<float>(x + 1) * t;
            const float z0 = static_cast<float>(y) * t, z1 = static_cast<float>(y + 1) * t;
            built->vertices.insert(built->vertices.end(),
                                   {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}});
            // Wound so the front faces up (the listed corner order runs anticlockwise seen from above).
            regions[r].insert(regions[r].end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
    }
    built->SetSubMeshCount(3);
    for (int r = 0; r < 3; ++r) built->SetTriangles(std::move(regions[r]), r, false);
    // Every quad lies flat and faces up.
    built->normals.assign(built->vertices.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    built->RecalculateBounds();
    mesh = built;
    SetMeshOutput(MeshOutputOn(gameObject()), mesh, {streetMaterial, borderMaterial, sidewalkMaterial});
}
