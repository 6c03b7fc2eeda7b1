#pragma once
// Named shader inputs shared by materials and per-renderer property blocks. Colours and vectors are
// both four floats; matrices are 4 x 4; a texture may carry its own scale and offset ("_MainTex" ->
// "_MainTex_ST").
//
// Names are interned into PropertyIds once; the renderer looks properties up by id, so drawing
// does no string work. The string overloads intern on the way in.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/texture.h"

namespace engine {

using Color = glm::vec4;

// Stable for the life of the process; the same name always gives the same id. Main thread only,
// as is everything that draws.
using PropertyId = int;
PropertyId PropertyIdOf(std::string_view name);
const std::string& PropertyName(PropertyId id);

class MaterialProperties {
  public:
    void SetColor(const std::string& name, Color c) { SetVector(PropertyIdOf(name), c); }
    void SetVector(const std::string& name, glm::vec4 v) { SetVector(PropertyIdOf(name), v); }
    void SetFloat(const std::string& name, float v);
    void SetMatrix(const std::string& name, const glm::mat4& m);
    void SetTexture(const std::string& name, std::shared_ptr<Texture> t);
    void SetTextureOffset(const std::string& name, glm::vec2 offset);
    void SetTextureScale(const std::string& name, glm::vec2 scale);
    void SetVector(PropertyId id, glm::vec4 v);

    const glm::vec4* FindVector(const std::string& name) const { return FindVector(PropertyIdOf(name)); }
    const float* FindFloat(const std::string& name) const { return FindFloat(PropertyIdOf(name)); }
    const glm::mat4* FindMatrix(const std::string& name) const { return FindMatrix(PropertyIdOf(name)); }
    const glm::vec4* FindVector(PropertyId id) const { return Find(vectors_, id); }
    const float* FindFloat(PropertyId id) const { return Find(floats_, id); }
    const glm::mat4* FindMatrix(PropertyId id) const { return Find(matrices_, id); }
    // A slot exists once anything was set on it; its texture may still be empty.
    bool HasTextureSlot(const std::string& name) const { return Find(textures_, PropertyIdOf(name)); }
    std::shared_ptr<Texture> FindTexture(const std::string& name) const;
    // The slot's texture without copying the pointer; null when there is no slot.
    const std::shared_ptr<Texture>* FindTextureRef(PropertyId id) const;
    // Scale in xy, offset in zw; nullopt when the slot does not exist.
    std::optional<glm::vec4> FindTextureST(const std::string& name) const {
        return FindTextureST(PropertyIdOf(name));
    }
    std::optional<glm::vec4> FindTextureST(PropertyId slot) const;

    bool Has(const std::string& name) const;
    bool Empty() const {
        return vectors_.empty() && floats_.empty() && textures_.empty() && matrices_.empty();
    }
    void Clear();
    // True when everything set here is a vector named in `ids` (instance data a batch can carry).
    bool OnlyVectorsIn(std::span<const PropertyId> ids) const;

    // Moves on with every change. Stamps are unique across all property sets, so two sets with the
    // same stamp (a copy and its original) hold the same values.
    std::uint64_t version() const { return version_; }

  private:
    template <typename T>
    struct Entry {
        PropertyId id;
        T value;
    };
    struct Slot {
        std::shared_ptr<Texture> texture;
        glm::vec2 scale{1.0f};
        glm::vec2 offset{0.0f};
    };
    // A handful of entries each: a scan beats a tree and allocates nothing to look up.
    template <typename T>
    static const T* Find(const std::vector<Entry<T>>& v, PropertyId id) {
        for (const auto& e : v)
            if (e.id == id) return &e.value;
        return nullptr;
    }
    template <typename T>
    static T& Put(std::vector<Entry<T>>& v, PropertyId id) {
        for (auto& e : v)
            if (e.id == id) return e.value;
        v.push_back({id, T{}});
        return v.back().value;
    }
    void Touch();

    std::vector<Entry<glm::vec4>> vectors_;
    std::vector<Entry<float>> floats_;
    std::vector<Entry<glm::mat4>> matrices_;
    std::vector<Entry<Slot>> textures_;
    std::uint64_t version_ = 0;
};

// A vector property as a shader reads it: the block's, else the material's; for "<slot>_ST" the
// slot's scale and offset (identity when neither has the slot); "_Color" reads white when nobody
// set it, anything else (0, 0, 0, 0).
glm::vec4 ResolveVector(PropertyId id, const MaterialProperties* block, const MaterialProperties& material);

}  // namespace engine
