#pragma once
// Templates: named factories that build an object tree (car models, figures, props, UI screens).
// Instantiating places the new tree before any of its components wakes, so Awake sees its final pose.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class Templates {
  public:
    // The factory creates and returns the root of a new tree (GameObject::Create and AddComponent).
    using Factory = std::function<GameObject*()>;

    static void Register(const std::string& name, Factory factory);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
    static void Clear();

    // Unknown names log an error and return nullptr.
    static GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);
    static GameObject* Instantiate(std::string_view name, const glm::vec3& position,
                                   const glm::quat& rotation, Transform* parent = nullptr);
};

// Copies an object tree: names, tags, layers, active flags, local poses, and every component that can be
// cloned (others are left out with a warning). Fields that refer into the copied tree are pointed at the
// copies by each component's RemapReferences; references to anything outside the tree stay.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
