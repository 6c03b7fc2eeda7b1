/*
 * Records each source pointer with its copy; an object adds a second entry for its transform,
 * since Map looks up either address.
 */
#include "platform/object/clone_map.h"

#include "platform/object/game_object.h"

namespace engine {

void CloneMap::Add(const GameObject* source, GameObject* copy) {
    map_[source] = Copy{copy, copy ? copy->transform() : nullptr, nullptr};
    map_[source->transform()] = Copy{copy, copy ? copy->transform() : nullptr, nullptr};
    sources_.insert(source);
    sources_.insert(source->transform());
}

void CloneMap::Add(const Component* source, Component* copy) {
    // A null copy is recorded too, so Map returns null, not the original.
    map_[source] = Copy{nullptr, nullptr, copy};
    sources_.insert(source);
}

}  // namespace engine
