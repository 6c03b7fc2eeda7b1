#pragma once
// A shared look: a shader by name and its named properties. Renderers point at materials; a
// MaterialPropertyBlock on a renderer overrides single properties for that renderer only.
#include <memory>
#include <string>

#include "platform/render/material_properties.h"
#include "platform/render/shader_library.h"

namespace engine {

class Material {
  public:
    // An unknown shader name logs a warning and draws with "Unlit" so that the mistake is visible.
    static std::shared_ptr<Material> Create(const std::string& shader, std::string name = {});
    // A copy for one renderer, named as instances are ("<name> (Instance)").
    std::shared_ptr<Material> Instantiate() const;

    std::string name;
    int renderQueue = 2000;  // lower first; 3000 and above are drawn back to front

    const std::string& shader() const { return shader_; }
    // The library's entry for shader(), found once when the shader is set (null only when not even
    // "Unlit" exists).
    const ShaderSource* shaderSource() const { return source_; }
    void SetShader(const std::string& shader);
    BlendMode blend() const { return blend_; }
    void SetBlend(BlendMode b);
    bool twoSided = false;

    void SetColor(const std::string& n, Color c) { props_.SetColor(n, c); }
    void SetVector(const std::string& n, glm::vec4 v) { props_.SetVector(n, v); }
    void SetFloat(const std::string& n, float v) { props_.SetFloat(n, v); }
    void SetMatrix(const std::string& n, const glm::mat4& m) { props_.SetMatrix(n, m); }
    void SetTexture(const std::string& n, std::shared_ptr<Texture> t) { props_.SetTexture(n, std::move(t)); }
    void SetTextureOffset(const std::string& n, glm::vec2 o) { props_.SetTextureOffset(n, o); }
    void SetTextureScale(const std::string& n, glm::vec2 s) { props_.SetTextureScale(n, s); }
    // Missing properties read as zero (colours: transparent black), matrices as identity, textures as
    // empty.
    Color GetColor(const std::string& n) const;
    glm::vec4 GetVector(const std::string& n) const { return GetColor(n); }
    float GetFloat(const std::string& n) const;
    glm::mat4 GetMatrix(const std::string& n) const {
        const glm::mat4* m = props_.FindMatrix(n);
        return m ? *m : glm::mat4(1.0f);
    }
    std::shared_ptr<Texture> GetTexture(const std::string& n) const { return props_.FindTexture(n); }
    glm::vec2 GetTextureOffset(const std::string& n) const;
    glm::vec2 GetTextureScale(const std::string& n) const;
    // Set on the material or read by its shader.
    bool HasProperty(const std::string& n) const;
    bool HasTexture(const std::string& n) const;

    // The main colour and picture, "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    glm::vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(glm::vec2 o) { SetTextureOffset("_MainTex", o); }

    const MaterialProperties& properties() const { return props_; }

  private:
    Material() = default;
    std::string shader_;
    const ShaderSource* source_ = nullptr;
    BlendMode blend_ = BlendMode::Opaque;
    MaterialProperties props_;
};

// Per-renderer overrides; copied into the renderer when set, as the game code expects.
class MaterialPropertyBlock {
  public:
    void SetColor(const std::string& n, Color c) { props_.SetColor(n, c); }
    void SetVector(const std::string& n, glm::vec4 v) { props_.SetVector(n, v); }
    void SetFloat(const std::string& n, float v) { props_.SetFloat(n, v); }
    void SetMatrix(const std::string& n, const glm::mat4& m) { props_.SetMatrix(n, m); }
    void SetTexture(const std::string& n, std::shared_ptr<Texture> t) { props_.SetTexture(n, std::move(t)); }
    Color GetColor(const std::string& n) const {
        const glm::vec4* v = props_.FindVector(n);
        return v ? *v : Color(0.0f);
    }
    glm::vec4 GetVector(const std::string& n) const { return GetColor(n); }
    float GetFloat(const std::string& n) const {
        const float* f = props_.FindFloat(n);
        return f ? *f : 0.0f;
    }
    glm::mat4 GetMatrix(const std::string& n) const {
        const glm::mat4* m = props_.FindMatrix(n);
        return m ? *m : glm::mat4(1.0f);
    }
    std::shared_ptr<Texture> GetTexture(const std::string& n) const { return props_.FindTexture(n); }
    bool HasProperty(const std::string& n) const { return props_.Has(n); }
    bool isEmpty() const { return props_.Empty(); }
    void Clear() { props_.Clear(); }

    const MaterialProperties& properties() const { return props_; }

  private:
    MaterialProperties props_;
};

}  // namespace engine
