#pragma once
// A scene owns its objects. Roots are kept in order; children hang off their parents' transforms.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Engine;

class Scene {
  public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::size_t objectCount() const { return objects_.size(); }

    // An object by path of names from a root ("Canvas/Menu/Play"); includes inactive objects.
    GameObject* FindByPath(std::string_view path) const;

  private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;

    void Adopt(std::unique_ptr<GameObject> obj);
    std::unique_ptr<GameObject> Release(GameObject* obj);

    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;  // every object, unordered
    std::vector<Transform*> roots_;                     // root transforms in sibling order
};

}  // namespace engine
