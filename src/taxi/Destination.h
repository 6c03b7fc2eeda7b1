#pragma once
// The drop-off marker at the active passenger's destination: a pin and the passenger's face, the face
// turned to the camera every sixth frame (a marker seen from the car does not need more).
#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/ui/ui_sprite.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

class Destination : public engine::ClonableComponent<Destination> {
  public:
    engine::GameObject* PinObj = nullptr;
    engine::SpriteRenderer* AvatarImage = nullptr;
    engine::Transform* Avatar = nullptr;
    bool isActive = false;
    glm::vec3 dir{0.0f};
    int counter = 0;

    void RemapReferences(const engine::CloneMap& map) override;
    void Update() override;

    // Shows `picture` (the passenger's face) on the marker.
    void Active(const engine::UiSprite& picture);
};
