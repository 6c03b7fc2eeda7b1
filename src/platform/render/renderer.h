#pragma once
// Base of everything that draws into the 3D view. Keeps the materials (one per sub-mesh), an optional
// property block and the visibility the render system works out each frame.
#include <memory>
#include <vector>

#include "platform/event.h"
#include "platform/math/bounds.h"
#include "platform/object/component.h"
#include "platform/render/cull_index.h"
#include "platform/render/draw_item.h"
#include "platform/render/material.h"

namespace engine {

// An event that a copied component does not share: the copy starts with no subscribers.
template <typename... Args>
class OwnEvent : public Event<Args...> {
  public:
    OwnEvent() = default;
    OwnEvent(const OwnEvent&) : Event<Args...>() {}
    OwnEvent& operator=(const OwnEvent&) { return *this; }
};

// Components on a renderer's object that want to hear when it comes into or leaves every camera's view.
class VisibilityReceiver {
  public:
    virtual ~VisibilityReceiver() = default;
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
};

class Renderer : public Component {
  public:
    Renderer();
    Renderer(const Renderer& other);
    ~Renderer() override;

    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> ms) { materials_ = std::move(ms); }
    // This renderer's own copy of its first material, made on first use, so that changing it
    // changes no other renderer.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }

    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }

    // Drawn by at least one camera in the last rendered frame.
    bool isVisible() const { return visible_; }
    Event<> onBecameVisible;
    Event<> onBecameInvisible;

    int sortingOrder = 0;

    // World-space box used for culling.
    virtual Bounds bounds() const = 0;
    // True when bounds() changes only with what boundsVersion() follows, so that culling may keep
    // the box and file a still renderer in its grid. Renderers that rebuild their shape every frame
    // leave it false and are asked for bounds() every frame.
    virtual bool CachesBounds() const { return false; }
    // Moves on whenever bounds() may have changed; asked once a frame when CachesBounds().
    virtual std::uint64_t boundsVersion() const { return 0; }
    // Appends this renderer's draws for one camera; called only when it passed culling.
    virtual void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) = 0;

    // True when a camera drew any renderer on this object or below it in the last frame.
    static bool AnyVisibleIn(const GameObject* root);

    // Every renderer that exists, enabled or not.
    static const std::vector<Renderer*>& All();
    // Renderers between their OnEnable and OnDisable, kept as they come and go so that counting
    // them costs nothing a frame. Renderers that override those hooks call these.
    static int EnabledCount();
    void OnEnable() override;
    void OnDisable() override;

  protected:
    // The material for sub-mesh i; sub-meshes past the material list are not drawn.
    const Material* MaterialFor(int submesh) const;
    // A shared material of the given shader for renderers that were given none.
    static const Material* DefaultMaterial(const std::string& shader);
    const MaterialProperties* BlockOrNull() const {
        return block_.isEmpty() ? nullptr : &block_.properties();
    }
    // A draw of sub-mesh 0 of `mesh` with this renderer's material (or the shared default of
    // `defaultShader`), property block and sorting order, sorted by the camera distance of `at`.
    DrawItem MakeDraw(std::shared_ptr<const Mesh> mesh, const char* defaultShader, const CameraView& view,
                      glm::vec3 at) const {
        DrawItem d;
        d.mesh = std::move(mesh);
        d.material = MaterialFor(0) ? MaterialFor(0) : DefaultMaterial(defaultShader);
        d.block = BlockOrNull();
        d.distance = glm::dot(at - view.position, view.forward);
        d.sortingOrder = sortingOrder;
        return d;
    }

  private:
    friend class RenderSystem;
    std::vector<std::shared_ptr<Material>> materials_;
    bool ownsFirstMaterial_ = false;
    MaterialPropertyBlock block_;
    bool visible_ = false;
    bool drawnThisFrame_ = false;
    RendererHandle handle_;
    bool counted_ = false;  // in EnabledCount()
};

}  // namespace engine
