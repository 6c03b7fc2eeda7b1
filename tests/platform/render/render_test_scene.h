/*
 * Builds the objects a render test needs in single calls and hands back the component, so a test
 * can go on to adjust it. A material from Flat goes into MakeBox, and the renderer keeps a share
 * of it.
 */
#pragma once
// Small scenes for the render tests: a camera at the origin looking along +z and boxes in front of it.
#include <memory>
#include <string>

#include "platform/object/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"

namespace rendertest {

inline engine::Camera* MakeCamera(glm::vec3 pos = glm::vec3(0.0f), glm::vec4 background = {0, 0, 0, 1},
                                  const std::string& name = "Camera") {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->backgroundColor = background;
    return cam;
}

// Every call creates a new material. Boxes share one when the same pointer is passed to each.
inline std::shared_ptr<engine::Material> Flat(glm::vec4 color, const std::string& shader = "Unlit") {
    auto m = engine::Material::Create(shader, "flat");
    m->SetColor(color);
    return m;
}

inline engine::MeshRenderer* MakeBox(glm::vec3 pos, std::shared_ptr<engine::Material> mat,
                                     glm::vec3 size = glm::vec3(1.0f), const std::string& name = "Box") {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    // Each box gets its own mesh, even at equal sizes; a test that wants sharing sets the mesh
    // afterwards.
    r->SetMesh(engine::CreateBoxMesh(size));
    r->SetSharedMaterial(std::move(mat));
    return r;
}

}  // namespace rendertest
