#pragma once
// What renderers hand to the render system for one camera, and what the system hands to a backend.
#include <memory>

#include <glm/glm.hpp>

#include "platform/mesh.h"
#include "platform/render/material.h"

namespace engine {

class Camera;

// A mesh a renderer rebuilds for itself; a copied renderer gets a fresh one instead of sharing.
struct ScratchMesh {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    ScratchMesh() = default;
    ScratchMesh(const ScratchMesh&) : mesh(std::make_shared<Mesh>()) {}
    ScratchMesh& operator=(const ScratchMesh&) { return *this; }
    Mesh& operator*() const { return *mesh; }
    Mesh* operator->() const { return mesh.get(); }
};

struct CameraView {
    const Camera* camera = nullptr;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::ivec4 viewport{0};    // pixels: x, y (bottom-left), width, height
    glm::vec2 fogRange{0.0f};  // linear fog start and end for this camera
};

struct DrawItem {
    std::shared_ptr<const Mesh> mesh;  // held so it outlives the draw
    int submesh = 0;
    const Material* material = nullptr;
    const MaterialProperties* block = nullptr;  // overrides, may be null
    // "_MainTex" of sprites and the like: beats the material's, loses to the block's.
    std::shared_ptr<Texture> mainTexture;
    glm::mat4 model{1.0f};
    bool dynamic = false;   // rebuilt every frame: streamed, not kept
    float distance = 0.0f;  // from the camera, for sorting
    int sortingOrder = 0;
};

// One copy in an instanced batch: its model matrix and its values of the shader's instance
// properties, in the order the shader names them (unused ones zero). Laid out as the GL backend
// streams it: attributes 4..7 the matrix, 8..11 the vectors.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 props[4]{};
};

}  // namespace engine
