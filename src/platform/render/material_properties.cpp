/*
 * Gives each property name a small integer id and keeps a material's values under those ids. The
 * name table is shared by the whole program and entries are not removed, so an id stays valid once
 * handed out. Each setter changes one value and then takes a fresh version stamp. ResolveVector
 * joins the two halves, looking in a renderer's block first, then in its material, then at
 * defaults derived from the name.
 */
#include "platform/render/material_properties.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <unordered_map>

namespace engine {
namespace {

struct PropertyInfo {
    std::string name;
    // Stays -1 for names without that ending.
    PropertyId stSlot = -1;  // "<slot>_ST": the slot whose scale and offset it carries
    bool isColor = false;
};

// Looked up by string_view without making a string of it first.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Names {
    std::unordered_map<std::string, PropertyId, NameHash, std::equal_to<>> ids;
    std::deque<PropertyInfo> infos;  // a deque: names handed out stay where they are
};

// Created on first use, so it is ready even for callers that run during static initialisation.
Names& Table() {
    static Names n;
    return n;
}

// Does no range check; the id has to come from PropertyIdOf.
const PropertyInfo& Info(PropertyId id) {
    return Table().infos[static_cast<std::size_t>(id)];
}

// One counter serves all property sets, so two changes never get the same stamp, even on different
// objects. The first stamp is 1.
std::uint64_t NextStamp() {
    static std::uint64_t stamp = 0;
    return ++stamp;
}

}  // namespace

PropertyId PropertyIdOf(std::string_view name) {
    Names& t = Table();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    const std::string key(name);
    // An id is the index its entry is about to take in infos, so the map insert and the push must
    // stay paired.
    const auto id = static_cast<PropertyId>(t.infos.size());
    t.ids.emplace(key, id);
    t.infos.push_back({key, -1, key == "_Color"});
    // The length test keeps a bare "_ST" an ordinary name.
    if (key.size() > 3 && key.compare(key.size() - 3, 3, "_ST") == 0) {
        // Registers the slot name too if it is new. In an empty table "_MainTex_ST" gets 0, this
        // call gives "_MainTex" 1, and entry 0 then stores 1. The entry must already be pushed by
        // now, or both names would get the same id.
        const PropertyId slot = PropertyIdOf(std::string_view(key).substr(0, key.size() - 3));
        t.infos[static_cast<std::size_t>(id)].stSlot = slot;
    }
    return id;
}

const std::string& PropertyName(PropertyId id) {
    static const std::string none;
    if (id < 0 || static_cast<std::size_t>(id) >= Table().infos.size()) return none;
    return Info(id).name;
}

void MaterialProperties::Touch() {
    version_ = NextStamp();
}

void MaterialProperties::SetVector(PropertyId id, glm::vec4 v) {
    Put(vectors_, id) = v;
    Touch();
}

void MaterialProperties::SetFloat(const std::string& name, float v) {
    Put(floats_, PropertyIdOf(name)) = v;
    Touch();
}

void MaterialProperties::SetMatrix(const std::string& name, const glm::mat4& m) {
    Put(matrices_, PropertyIdOf(name)) = m;
    Touch();
}

void MaterialProperties::SetTexture(const std::string& name, std::shared_ptr<Texture> t) {
    // Picture, offset and scale share one slot, and each of the three setters assigns only its own
    // field.
    Put(textures_, PropertyIdOf(name)).texture = std::move(t);
    Touch();
}

void MaterialProperties::SetTextureOffset(const std::string& name, glm::vec2 offset) {
    Put(textures_, PropertyIdOf(name)).offset = offset;
    Touch();
}

void MaterialProperties::SetTextureScale(const std::string& name, glm::vec2 scale) {
    Put(textures_, PropertyIdOf(name)).scale = scale;
    Touch();
}

void MaterialProperties::Clear() {
    vectors_.clear();
    floats_.clear();
    matrices_.clear();
    textures_.clear();
    Touch();
}

std::shared_ptr<Texture> MaterialProperties::FindTexture(const std::string& name) const {
    const Slot* s = Find(textures_, PropertyIdOf(name));
    return s ? s->texture : nullptr;
}

// Null means there is no slot; a slot made by setting just an offset gives a pointer to an empty
// texture.
const std::shared_ptr<Texture>* MaterialProperties::FindTextureRef(PropertyId id) const {
    const Slot* s = Find(textures_, id);
    return s ? &s->texture : nullptr;
}

std::optional<glm::vec4> MaterialProperties::FindTextureST(PropertyId slot) const {
    const Slot* s = Find(textures_, slot);
    if (!s) return std::nullopt;
    return glm::vec4(s->scale, s->offset);
}

bool MaterialProperties::Has(const std::string& name) const {
    // Asking about an unknown name also registers it in the table.
    const PropertyId id = PropertyIdOf(name);
    return Find(vectors_, id) || Find(floats_, id) || Find(textures_, id) || Find(matrices_, id);
}

// True for an empty set as well, since no entry falls outside ids.
bool MaterialProperties::OnlyVectorsIn(std::span<const PropertyId> ids) const {
    if (!floats_.empty() || !matrices_.empty() || !textures_.empty()) return false;
    return std::all_of(vectors_.begin(), vectors_.end(), [&](const Entry<glm::vec4>& e) {
        return std::find(ids.begin(), ids.end(), e.id) != ids.end();
    });
}

glm::vec4 ResolveVector(PropertyId id, const MaterialProperties* block, const MaterialProperties& material) {
    const glm::vec4* v = block ? block->FindVector(id) : nullptr;
    if (!v) v = material.FindVector(id);
    if (v) return *v;
    const PropertyInfo& info = Info(id);
    if (info.stSlot >= 0) {
        // Reached only if neither side set the "_ST" vector directly. The block's slot wins as a
        // whole: if it holds just an offset, its own scale is used too, not the material's.
        std::optional<glm::vec4> st = block ? block->FindTextureST(info.stSlot) : std::nullopt;
        if (!st) st = material.FindTextureST(info.stSlot);
        return st ? *st : glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
    }
    // An unset "_Color" resolves to white here, whereas Material::GetColor returns zero for it.
    return info.isColor ? glm::vec4(1.0f) : glm::vec4(0.0f);
}

}  // namespace engine
