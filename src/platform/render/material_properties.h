#pragma once
// Named shader inputs shared by materials and per-renderer property blocks. Colours and vectors are
// both four floats; matrices are 4 x 4; a texture may carry its own scale and offset ("_MainTex" ->
// "_MainTex_ST").
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/texture.h"

namespace engine {

using Color = glm::vec4;

class MaterialProperties {
  public:
    void SetColor(const std::string& name, Color c) { vectors_[name] = c; }
    void SetVector(const std::string& name, glm::vec4 v) { vectors_[name] = v; }
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    void SetMatrix(const std::string& name, const glm::mat4& m) { matrices_[name] = m; }
    void SetTexture(const std::string& name, std::shared_ptr<Texture> t) {
        textures_[name].texture = std::move(t);
    }
    void SetTextureOffset(const std::string& name, glm::vec2 offset) { textures_[name].offset = offset; }
    void SetTextureScale(const std::string& name, glm::vec2 scale) { textures_[name].scale = scale; }

    const glm::vec4* FindVector(const std::string& name) const;
    const float* FindFloat(const std::string& name) const;
    const glm::mat4* FindMatrix(const std::string& name) const;
    // A slot exists once anything was set on it; its texture may still be empty.
    bool HasTextureSlot(const std::string& name) const { return textures_.count(name) != 0; }
    std::shared_ptr<Texture> FindTexture(const std::string& name) const;
    // Scale in xy, offset in zw; nullopt when the slot does not exist.
    std::optional<glm::vec4> FindTextureST(const std::string& name) const;

    bool Has(const std::string& name) const {
        return vectors_.count(name) || floats_.count(name) || textures_.count(name) || matrices_.count(name);
    }
    bool Empty() const {
        return vectors_.empty() && floats_.empty() && textures_.empty() && matrices_.empty();
    }
    void Clear() {
        vectors_.clear();
        floats_.clear();
        matrices_.clear();
        textures_.clear();
    }

  private:
    struct Slot {
        std::shared_ptr<Texture> texture;
        glm::vec2 scale{1.0f};
        glm::vec2 offset{0.0f};
    };
    std::map<std::string, glm::vec4, std::less<>> vectors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, glm::mat4, std::less<>> matrices_;
    std::map<std::string, Slot, std::less<>> textures_;
};

}  // namespace engine
