#pragma once
// Makes a one-material copy of a model tree: every drawn mesh of the source, flat under one new root,
// sharing the source's meshes and drawn with the hologram material. Scale or move the root afterwards
// to show the copy as a small glowing model.
#include <memory>

#include "platform/object/component.h"
#include "platform/object/game_object.h"
#include "platform/object/object.h"
#include "platform/render/material.h"

class HologramMapCopier : public engine::ClonableComponent<HologramMapCopier> {
  public:
    static constexpr const char* kRootSuffix = "_Hologram";
    static constexpr const char* kCopySuffix = "_HoloCopy";
    static constexpr const char* kMissingInputs = "Please assign sourceObject and hologramMaterial.";

    engine::Ref<engine::GameObject> sourceObject;
    std::shared_ptr<engine::Material> hologramMaterial;

    void RemapReferences(const engine::CloneMap& map) override;

    // Adds the copy under this object and returns its root (null, with an error line, without a
    // source or a material).
    engine::GameObject* CreateHologramCopy();
};
