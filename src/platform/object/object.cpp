/*
 * Gives each object its identity and liveness flag, and forwards requests to destroy or keep
 * objects to the current engine. The flag sits in a shared ObjectLife block, so a Ref holding that
 * block can still read it after the object's memory is gone. The static functions drop null and
 * dead targets before they reach the engine.
 */
#include "platform/object/object.h"

#include <atomic>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/game_object.h"

namespace engine {

namespace {
std::atomic<std::int64_t> g_nextId{1};
}

Object::Object() : life_(std::make_shared<ObjectLife>()), id_(g_nextId++) {}
// Sharing the source's life block would make both objects read as dead once either was destroyed.
Object::Object(const Object& other)
    : name_(other.name_), life_(std::make_shared<ObjectLife>()), id_(g_nextId++) {}
Object::~Object() {
    life_->alive = false;
}

void Object::Destroy(GameObject* obj, float delay) {
    if (!obj || !obj->IsAlive()) return;
    Engine::Current().ScheduleDestroy(obj, delay);
}

void Object::Destroy(Component* component, float delay) {
    if (!component || !component->IsAlive()) return;
    Engine::Current().ScheduleDestroy(component, delay);
}

void Object::DestroyImmediate(GameObject* obj) {
    if (!obj || !obj->IsAlive()) return;
    Engine::Current().DestroyNow(obj);
}

void Object::DontDestroyOnLoad(GameObject* obj) {
    if (!obj || !obj->IsAlive()) return;
    // Only whole trees move between scenes; a child keeps its parent's fate.
    if (obj->transform()->parent()) {
        Log::Warning("[Object] DontDestroyOnLoad only works for root objects: ", obj->name());
        return;
    }
    Engine::Current().MoveToPersistent(obj);
}

}  // namespace engine
