/*
 * Makes new object trees, either from a named factory or by copying an existing tree. Both ways
 * run between BeginDeferredWake and EndDeferredWake and set parent and pose through Place before
 * the wake is released. Copying takes two passes: CloneTree creates the objects and records source
 * and copy pairs in a CloneMap, then RemapClones lets each copied component redirect its
 * references. The second pass has to wait for the first, because a component may refer to an
 * object that is copied later.
 */
#include "platform/object/templates.h"

#include <cstring>
#include <map>
#include <set>
#include <typeinfo>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"

namespace engine {

namespace {

// A local static is built on first use, so registrations made during static initialisation find it
// ready. The transparent comparator lets a string_view be looked up without making a string.
std::map<std::string, Templates::Factory, std::less<>>& Registry() {
    static std::map<std::string, Templates::Factory, std::less<>> registry;
    return registry;
}

// Finishes an instantiation: parent and pose first, then the tree wakes.
GameObject* Place(GameObject* root, Transform* parent, const glm::vec3* position, const glm::quat* rotation) {
    // The parent comes first because position and rotation are world values, converted through
    // whatever parent is set at that moment. Passing false keeps the local pose, so with no
    // position given the tree sits at its own offset from the parent.
    if (parent) root->transform()->SetParent(parent, false);
    if (position) root->transform()->SetPosition(*position);
    if (rotation) root->transform()->SetRotation(*rotation);
    return root;
}

GameObject* Build(std::string_view name, Transform* parent, const glm::vec3* position,
                  const glm::quat* rotation) {
    auto& reg = Registry();
    auto it = reg.find(name);
    if (it == reg.end()) {
        Log::Error("[Templates] no template named '", name, "'");
        return nullptr;
    }
    Engine& e = Engine::Current();
    e.BeginDeferredWake();
    GameObject* root = it->second();
    if (root) Place(root, parent, position, rotation);
    // Reached for a null root as well, so that each Begin is matched by an End.
    e.EndDeferredWake();
    if (!root) Log::Error("[Templates] template '", name, "' built nothing");
    return root;
}

struct ClonedComponent {
    Component* copy;
};

// Copies one object and then recurses into its children; map and made are shared by the whole
// recursion, so at the end they cover the full tree. Parents are created before their children,
// which need the copied transform to attach to.
GameObject* CloneTree(const GameObject* src, Transform* parent, CloneMap& map,
                      std::vector<ClonedComponent>& made) {
    GameObject* copy = GameObject::Create(src->name(), parent);
    map.Add(src, copy);
    copy->SetTag(src->tag());
    copy->SetLayer(src->layer());
    const Transform* st = src->transform();
    copy->transform()->SetLocalPosition(st->localPosition());
    copy->transform()->SetLocalRotation(st->localRotation());
    copy->transform()->SetLocalScale(st->localScale());
    for (auto& c : src->components()) {
        if (!c->IsAlive()) continue;
        if (auto cloned = c->CloneComponent()) {
            Component* added = copy->AddComponent(std::move(cloned));
            map.Add(c.get(), added);
            made.push_back({added});
        } else {
            // References to it in the copy become null rather than keep pointing at the original.
            map.Add(c.get(), nullptr);
            Log::Warning("[Instantiate] component ", typeid(*c).name(), " of ", src->name(),
                         " cannot be copied");
        }
    }
    for (Transform* child : st->children()) CloneTree(child->gameObject(), copy->transform(), map, made);
    // Active flags last, so that children of an inactive copy do not wake on the way.
    if (!src->activeSelf()) copy->SetActive(false);
    return copy;
}

#ifndef NDEBUG
// A copied field that still holds the address of something in the original tree was missed by its
// component's RemapReferences (or the component has none). Pointers inside containers are not seen.
void CheckNoReferencesIntoOriginal(const std::vector<ClonedComponent>& made, const CloneMap& map) {
    for (const ClonedComponent& c : made) {
        const auto [bytes, size] = c.copy->CloneFootprint();
        const auto* base = static_cast<const unsigned char*>(bytes);
        // Tries each offset where a pointer could be aligned, and stops while a whole pointer
        // still fits: with 8-byte pointers, a 24-byte footprint is read at 0, 8 and 16. A null
        // base skips the component.
        for (std::size_t at = 0; base && at + sizeof(void*) <= size; at += alignof(void*)) {
            const void* word = nullptr;
            // Copying the bytes out avoids reading memory of another type through a pointer
            // lvalue.
            std::memcpy(&word, base + at, sizeof(word));
            if (!map.InSource(word)) continue;
            Log::Error("[Instantiate] ", typeid(*c.copy).name(), " of ", c.copy->gameObject()->Path(),
                       " still points into the original tree; its RemapReferences misses a field");
            // One report per component is enough, even if several fields were missed.
            break;
        }
    }
}
#endif

// The debug check must follow the remapping of all components, since before it copied fields may
// still rightly hold source addresses.
void RemapClones(const std::vector<ClonedComponent>& made, const CloneMap& map) {
    for (const ClonedComponent& c : made) c.copy->RemapReferences(map);
#ifndef NDEBUG
    CheckNoReferencesIntoOriginal(made, map);
#endif
}

GameObject* Clone(const GameObject* original, Transform* parent, const glm::vec3* position,
                  const glm::quat* rotation) {
    if (!original || !original->IsAlive()) {
        Log::Error("[Instantiate] the original is missing");
        return nullptr;
    }
    Engine& e = Engine::Current();
    e.BeginDeferredWake();
    CloneMap map;
    std::vector<ClonedComponent> made;
    // The tree is copied without a parent, then posed. Take an original at local (1,0,0) under an
    // unrotated, unscaled parent at (5,0,0): copied with no parent or position it lands at world
    // (6,0,0), while under a new parent it keeps the local (1,0,0).
    GameObject* root = CloneTree(original, nullptr, map, made);
    RemapClones(made, map);
    if (!parent && !position) {
        // Without a parent the copy keeps the original's world pose, as a copy of a scene object should.
        root->transform()->SetPosition(original->transform()->position());
        root->transform()->SetRotation(original->transform()->rotation());
    }
    Place(root, parent, position, rotation);
    e.EndDeferredWake();
    return root;
}

}  // namespace

// Registering a name again replaces its earlier factory.
void Templates::Register(const std::string& name, Factory factory) {
    Registry()[name] = std::move(factory);
}

bool Templates::Has(std::string_view name) {
    return Registry().find(name) != Registry().end();
}

// The names come out sorted, as the registry is an ordered map.
std::vector<std::string> Templates::Names() {
    std::vector<std::string> out;
    for (auto& [name, f] : Registry()) out.push_back(name);
    return out;
}

void Templates::Clear() {
    Registry().clear();
}

GameObject* Templates::Instantiate(std::string_view name, Transform* parent) {
    return Build(name, parent, nullptr, nullptr);
}

// Position and rotation are in world space even when a parent is given.
GameObject* Templates::Instantiate(std::string_view name, const glm::vec3& position,
                                   const glm::quat& rotation, Transform* parent) {
    return Build(name, parent, &position, &rotation);
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    return Clone(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    return Clone(original, parent, &position, &rotation);
}

}  // namespace engine
