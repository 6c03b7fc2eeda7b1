/*
 * Tracks the renderers that exist and picks the material each one draws with. Construction enters
 * a renderer in the registry and the cull index, destruction takes it out of both, and enabling or
 * disabling moves a shared count. Materials are shared by pointer until material() swaps the first
 * for a private instance.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <map>

#include "platform/object/game_object.h"

namespace engine {
namespace {
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> list;
    return list;
}
int enabledRenderers = 0;
}  // namespace

Renderer::Renderer() : handle_(CullIndex::Get().Add(this)) {
    Registry().push_back(this);
}

// ownsFirstMaterial_ and counted_ stay false here, so the clone instantiates its own material on
// demand and is counted only by its own OnEnable.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      sortingOrder(other.sortingOrder),
      materials_(other.materials_),
      block_(other.block_),
      handle_(CullIndex::Get().Add(this)) {
    // A clone shares the original's materials until it asks for its own.
    Registry().push_back(this);
}

Renderer::~Renderer() {
    if (counted_) enabledRenderers--;
    CullIndex::Get().Remove(handle_);
    std::erase(Registry(), this);
}

const std::vector<Renderer*>& Renderer::All() {
    return Registry();
}

int Renderer::EnabledCount() {
    return enabledRenderers;
}

void Renderer::OnEnable() {
    // The flag keeps the count right when calls repeat: two OnEnable calls in a row add one.
    if (!counted_) enabledRenderers++;
    counted_ = true;
}

void Renderer::OnDisable() {
    if (counted_) enabledRenderers--;
    counted_ = false;
}

bool Renderer::AnyVisibleIn(const GameObject* root) {
    if (!root) return false;
    for (Renderer* r : root->GetComponentsInChildren<Renderer>(true))
        if (r->isVisible()) return true;
    return false;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty())
        materials_.push_back(std::move(m));
    else
        materials_.front() = std::move(m);
    // Without this reset, material() would hand out the newly set shared material as if it were
    // private.
    ownsFirstMaterial_ = false;
}

std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty() || !materials_.front()) return nullptr;
    if (!ownsFirstMaterial_) {
        materials_.front() = materials_.front()->Instantiate();
        ownsFirstMaterial_ = true;
    }
    return materials_.front();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
}

const Material* Renderer::MaterialFor(int submesh) const {
    // With two materials, 0 and 1 pass, while -1 and 2 give null.
    if (submesh < 0 || static_cast<std::size_t>(submesh) >= materials_.size()) return nullptr;
    return materials_[static_cast<std::size_t>(submesh)].get();
}

}  // namespace engine

namespace engine {

const Material* Renderer::DefaultMaterial(const std::string& shader) {
    // Holds the defaults until program exit, so the raw pointer returned stays valid between
    // frames.
    static std::map<std::string, std::shared_ptr<Material>> defaults;
    auto& m = defaults[shader];
    if (!m) {
        m = Material::Create(shader, "Default-" + shader);
        m->SetColor("_Color", Color(1.0f));
    }
    return m.get();
}

}  // namespace engine
