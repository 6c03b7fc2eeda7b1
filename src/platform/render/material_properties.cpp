#include "platform/render/material_properties.h"

namespace engine {

const glm::vec4* MaterialProperties::FindVector(const std::string& name) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? nullptr : &it->second;
}

const float* MaterialProperties::FindFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? nullptr : &it->second;
}

const glm::mat4* MaterialProperties::FindMatrix(const std::string& name) const {
    auto it = matrices_.find(name);
    return it == matrices_.end() ? nullptr : &it->second;
}

std::shared_ptr<Texture> MaterialProperties::FindTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.texture;
}

std::optional<glm::vec4> MaterialProperties::FindTextureST(const std::string& name) const {
    auto it = textures_.find(name);
    if (it == textures_.end()) return std::nullopt;
    return glm::vec4(it->second.scale, it->second.offset);
}

}  // namespace engine
