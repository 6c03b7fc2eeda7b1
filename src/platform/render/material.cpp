/*
 * Picks a material's shader, derives its draw settings from it and reads properties with defaults
 * for missing ones. SetShader overwrites blend, twoSided and renderQueue, so custom values have to
 * be set after it.
 */
#include "platform/render/material.h"

#include "platform/log.h"

namespace engine {

std::shared_ptr<Material> Material::Create(const std::string& shader, std::string name) {
    auto m = std::shared_ptr<Material>(new Material());
    // Named before SetShader, whose warning prints the name.
    m->name = std::move(name);
    m->SetShader(shader);
    return m;
}

std::shared_ptr<Material> Material::Instantiate() const {
    auto m = std::shared_ptr<Material>(new Material(*this));
    m->name = name + " (Instance)";
    return m;
}

void Material::SetShader(const std::string& shader) {
    const ShaderSource* s = ShaderLibrary::Find(shader);
    if (!s) {
        Log::Warning("[Material] ", name, ": no shader named '", shader, "', drawing it unlit.");
        shader_ = "Unlit";
        s = ShaderLibrary::Find(shader_);
    } else {
        shader_ = shader;
    }
    source_ = s;
    // Falls back to opaque and single-sided when even "Unlit" is not found.
    blend_ = s ? s->blend : BlendMode::Opaque;
    twoSided = s && s->twoSided;
    renderQueue = blend_ == BlendMode::Opaque ? 2000 : 3000;
}

void Material::SetBlend(BlendMode b) {
    blend_ = b;
    // Moves the queue only if it is on the wrong side of 3000: with blending on, 2450 becomes 3000
    // but 3100 stays, and an opaque material keeps 2450.
    if (b != BlendMode::Opaque && renderQueue < 3000) renderQueue = 3000;
    if (b == BlendMode::Opaque && renderQueue >= 3000) renderQueue = 2000;
}

bool Material::HasProperty(const std::string& n) const {
    if (props_.Has(n)) return true;
    return source_ && source_->Declares(n);
}

bool Material::HasTexture(const std::string& n) const {
    if (props_.HasTextureSlot(n)) return true;
    return source_ && source_->DeclaresTexture(n);
}

Color Material::GetColor(const std::string& n) const {
    const glm::vec4* v = props_.FindVector(n);
    return v ? *v : Color(0.0f);
}

float Material::GetFloat(const std::string& n) const {
    const float* f = props_.FindFloat(n);
    return f ? *f : 0.0f;
}

glm::vec2 Material::GetTextureOffset(const std::string& n) const {
    auto st = props_.FindTextureST(n);
    // Scale is in x and y, offset in z and w; a missing slot reads as offset 0 and scale 1, which
    // leaves coordinates unchanged.
    return st ? glm::vec2(st->z, st->w) : glm::vec2(0.0f);
}

glm::vec2 Material::GetTextureScale(const std::string& n) const {
    auto st = props_.FindTextureST(n);
    return st ? glm::vec2(st->x, st->y) : glm::vec2(1.0f);
}

}  // namespace engine
