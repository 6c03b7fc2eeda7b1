#pragma once
// Scrolls the texture of the city's border band. Many border pieces share one material; only the
// first enabled component per material scrolls it, so the band does not run at a multiple of its speed.
// No content uses it yet.
#include <map>
#include <memory>

#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace engine {
class Material;
}

class CityBoarderBlock : public engine::Component {
  public:
    static constexpr const char* MainTex = "_MainTex";

    std::shared_ptr<engine::Material> targetMaterial;
    glm::vec2 scrollSpeed{1.0f, 0.0f};
    glm::vec2 offset{0.0f};

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The one scroller of each material.
    static const std::map<const engine::Material*, CityBoarderBlock*>& activeUpdaters() { return updaters_; }

  private:
    static inline std::map<const engine::Material*, CityBoarderBlock*> updaters_;
};
