/*
 * Keeps a scene's objects in an unordered owning vector and answers lookups through the ordered
 * list of roots. Adopt and Release move ownership in and out. Each object stores its own scene and
 * slot index, which lets Release find it without a search.
 */
#include "platform/object/scene.h"

#include "platform/object/game_object.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (Transform* t : roots_) out.push_back(t->gameObject());
    return out;
}

// Roots may share a name: "A/B" tries each root named "A" until one has a "B" below it.
GameObject* Scene::FindByPath(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (Transform* root : roots_) {
        if (root->gameObject()->name() != rootName) continue;
        if (slash == std::string_view::npos) return root->gameObject();
        if (Transform* t = root->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

void Scene::Adopt(std::unique_ptr<GameObject> obj) {
    obj->scene_ = this;
    obj->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* obj) {
    const std::size_t i = obj->sceneIndex_;
    if (i >= objects_.size() || objects_[i].get() != obj) return nullptr;
    std::unique_ptr<GameObject> out = std::move(objects_[i]);
    // The last object fills the gap and takes over its index, or its own Release would fail the
    // slot check above.
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->sceneIndex_ = i;
    }
    objects_.pop_back();
    out->scene_ = nullptr;
    return out;
}

}  // namespace engine
