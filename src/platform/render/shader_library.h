#pragma once
// Shaders by name. The built-in ones ("Lit", "Unlit", "Sprite", "Line", "Particle", "Effect/Vignette",
// "Effect/Tint", "Sky/Gradient") are always there; content can add its own GLSL ES 3.00 pair under a
// new name. A sky (RenderSettings::skybox) may take the vertex stage of "Sky/Gradient", which hands
// its fragments the world direction they look in as `in vec3 v_ray`.
//
// A shader reads any material property through a uniform of the same name: vec4 for colours and
// vectors, float for floats, mat4 for matrices, sampler2D for textures plus "<name>_ST" (scale xy,
// offset zw); texture coordinates have v = 0 at the bottom of the picture. The engine
// sets the taxi_* uniforms (see the built-in sources) for every draw.
#include <string>
#include <vector>

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive };

struct ShaderSource {
    std::string vertex;
    std::string fragment;
    BlendMode blend = BlendMode::Opaque;  // what materials of this shader default to
    bool fullScreen = false;              // an effect pass over a camera's picture
    bool twoSided = false;                // draws both faces (sprites, lines, particles)
    // The vertex source also builds with TAXI_INSTANCED defined, reading its model matrix from
    // attribute 4 (a mat4, locations 4 to 7) instead of taxi_Model; opaque renderers that share mesh
    // and material are then drawn in one call.
    bool instancing = false;

    // Filled on registration from the sources' uniform declarations (the taxi_* ones left out).
    std::vector<std::string> properties;
    std::vector<std::string> textureSlots;
    bool Declares(const std::string& name) const;
    bool DeclaresTexture(const std::string& name) const;
    // Up to 4 vector properties that instanced batches take per instance (attributes 8 on); braced
    // because the built-in shaders' aggregate inits leave it out.
    std::vector<std::string> instanceProperties{};
};

class ShaderLibrary {
  public:
    ShaderLibrary() = delete;
    // Replaces a shader of the same name. Refuses empty sources.
    static bool Register(const std::string& name, ShaderSource source);
    static const ShaderSource* Find(const std::string& name);
    static std::vector<std::string> Names();
    // Moves on whenever a shader is (re)registered, so renderers rebuild their programs.
    static unsigned generation();
};

}  // namespace engine
