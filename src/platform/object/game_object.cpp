/*
 * Creates, finds and switches game objects, and hands attached components to the engine. The
 * searches by name and tag walk down from the scene roots and leave a branch at its first inactive
 * object, as nothing below it counts as active. An object's own flag and its parent's effective
 * state together give its effective state, and SetActive calls the engine only when that result
 * changes.
 */
#include "platform/object/game_object.h"

#include "platform/engine.h"
#include "platform/object/scene.h"

namespace engine {

GameObject::GameObject(std::string name) : transform_(this) {
    name_ = std::move(name);
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::Current().NewGameObject(std::move(name), parent);
}

namespace {

// Tests a parent before its children and finishes one child's whole branch before the next, so a
// deep match under the first child beats a shallow one under the second.
GameObject* FindDepthFirst(Transform* t, std::string_view name) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return nullptr;
    if (go->name() == name) return go;
    for (Transform* c : t->children())
        if (auto* found = FindDepthFirst(c, name)) return found;
    return nullptr;
}

template <typename Fn>
void VisitActive(Transform* t, Fn& fn) {
    if (!t->gameObject()->activeInHierarchy()) return;
    fn(t->gameObject());
    for (Transform* c : t->children()) VisitActive(c, fn);
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Engine& e = Engine::Current();
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    // A step of a scene being built (in the background or not) looks in that scene first: it is
    // where its earlier steps put what it needs.
    std::vector<Scene*> scenes = e.LoadedScenes();
    if (Scene* building = e.buildingScene()) scenes.insert(scenes.begin(), building);
    for (Scene* scene : scenes) {
        if (isPath) {
            std::string_view path = nameOrPath;
            // "/City/Car" and "City/Car" both reach FindByPath as "City/Car"; only one leading
            // slash is dropped.
            if (!path.empty() && path.front() == '/') path.remove_prefix(1);
            GameObject* go = scene->FindByPath(path);
            // An inactive object at the path does not end the search, as a later scene may hold an
            // active one.
            if (go && go->activeInHierarchy()) return go;
            continue;
        }
        for (GameObject* root : scene->GetRootGameObjects())
            if (auto* found = FindDepthFirst(root->transform(), nameOrPath)) return found;
    }
    return nullptr;
}

// Unlike Find, this does not put the scene being built in front; it visits just what LoadedScenes
// returns.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    auto collect = [&](GameObject* go) {
        if (go->CompareTag(tag)) out.push_back(go);
    };
    for (Scene* scene : Engine::Current().LoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) VisitActive(root->transform(), collect);
    return out;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    // Collects every match to keep one, so the cost is a full walk even when the first root
    // matches.
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    const bool before = activeInHierarchy_;
    // Switching on a child under an inactive parent gives false before and false after:
    // activeSelf_ changes, but the engine is not called.
    const bool parentActive = !transform_.parent() || transform_.parent()->gameObject()->activeInHierarchy();
    const bool after = value && parentActive;
    if (before != after) Engine::Current().ObjectActivationChanged(this, after);
}

void GameObject::RefreshActiveInHierarchy() {
    const bool parentActive = !transform_.parent() || transform_.parent()->gameObject()->activeInHierarchy();
    // Reads the parent's stored result instead of climbing the tree, so a parent must be refreshed
    // before its children.
    activeInHierarchy_ = activeSelf_ && parentActive;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    // The raw pointer is taken before the move below leaves `component` empty.
    Component* raw = component.get();
    components_.push_back(std::move(component));
    Engine::Current().ComponentAttached(raw);
}

std::string GameObject::Path() const {
    std::string path = name_;
    // Climbs towards the root, putting each name in front: "Wheel", then "Car/Wheel", then
    // "City/Car/Wheel".
    for (const Transform* t = transform_.parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

}  // namespace engine
