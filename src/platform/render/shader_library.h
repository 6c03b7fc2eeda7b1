#pragma once
// Shaders by name. The built-in ones ("Lit", "Unlit", "Sprite", "Sprite/Cutout", "Line", "Particle",
// "Effect/Vignette", "Effect/Tint", "Sky/Gradient") are always there; content can add its own GLSL ES 3.00
// pair under a new name. A sky (RenderSettings::skybox) may take the vertex stage of "Sky/Gradient", which
// hands its fragments the world direction they look in as `in vec3 v_ray`.
//
// A shader reads any material property through a uniform of the same name: vec4 for colours and
// vectors, float for floats, mat4 for matrices, sampler2D for textures plus "<name>_ST" (scale xy,
// offset zw); texture coordinates have v = 0 at the bottom of the picture. The engine
// sets the taxi_* uniforms (see the built-in sources) for every draw.
#include <string>
#include <vector>

#include "platform/render/material_properties.h"

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive };

struct ShaderSource {
    std::string vertex;
    std::string fragment;
    BlendMode blend = BlendMode::Opaque;  // what materials of this shader default to
    bool fullScreen = false;              // an effect pass over a camera's picture
    bool twoSided = false;                // draws both faces (sprites, lines, particles)
    // Both stages also build with TAXI_INSTANCED defined (after the #version line). That build
    // reads its model matrix from `layout(location = 4) in mat4` (locations 4 to 7) instead of
    // taxi_Model, and instance property k (below, k = 0..3 in order) from
    // `layout(location = 8 + k) in vec4`, which the shader declares itself; the plain build reads
    // the same properties as uniforms. Renderers that share mesh, sub-mesh, material, main texture
    // and mirroring are then drawn in one call, each with its own model and instance properties.
    //
    // The built-in world vertex stage (that of "Lit", "Unlit", reusable by content shaders) declares
    // all four as `a_instance0..3` and hands them on to the fragment stage unchanged as
    // `flat out vec4 v_instance0..3`; a fragment stage reads those it needs, e.g.
    //     #ifdef TAXI_INSTANCED
    //     flat in vec4 v_instance0;
    //     #define _PrimaryColor v_instance0
    //     #else
    //     uniform vec4 _PrimaryColor;
    //     #endif
    // "Lit" and "Unlit" carry "_Color"; "Sprite" and "Sprite/Cutout" (opaque, depth-writing, clear
    // below half alpha) carry "_Color" and "_MainTex_ST" (their vertex stage applies the latter to the uv).
    bool instancing = false;
    // Up to four vector or colour properties; a property block that holds nothing else does not
    // keep its renderer out of a batch. Each instance's value is its block's, else the material's,
    // else what the plain build would read (see ResolveVector). Names past the fourth are ignored.
    std::vector<std::string> instanceProperties;

    // Filled on registration from the sources' uniform declarations (the taxi_* ones left out).
    std::vector<std::string> properties;
    std::vector<std::string> textureSlots;
    // Filled on registration: the instance properties' ids in order, and a small number for this
    // name that stays the same for the life of the process (renderers index their tables by it).
    std::vector<PropertyId> instancePropertyIds;
    std::string name;
    int id = -1;
    bool Declares(const std::string& name) const;
    bool DeclaresTexture(const std::string& name) const;
};

constexpr std::size_t kMaxInstanceProperties = 4;

class ShaderLibrary {
  public:
    ShaderLibrary() = delete;
    // Replaces a shader of the same name. Refuses empty sources.
    static bool Register(const std::string& name, ShaderSource source);
    // Pointers stay valid for the life of the process: registering again replaces the contents.
    static const ShaderSource* Find(const std::string& name);
    static std::vector<std::string> Names();
    // Moves on whenever a shader is (re)registered, so renderers rebuild their programs.
    static unsigned generation();
};

}  // namespace engine
