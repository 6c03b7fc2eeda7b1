#pragma once
// Decoration that only shows from a given quality tier up: below it the object switches itself off
// when it starts, so a low-end phone neither draws nor updates it.
#include "core/QualityTier.h"
#include "platform/object/component.h"

class GraphicObject : public engine::ClonableComponent<GraphicObject> {
  public:
    QualityTier ActiveTier = QualityTier::Low;

    void Start() override;
};
