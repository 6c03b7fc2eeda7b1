#pragma once
// Base of everything that lives in a scene, and Ref<T>, a pointer that turns null once its target is
// destroyed (the check game code makes before it touches another object).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Component;

struct ObjectLife {
    bool alive = true;
};

class Object {
  public:
    Object();
    virtual ~Object();
    // A copy is a new object with the same name (clones keep names; identity is never shared).
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    // Assigned in place: a renamed pooled object reuses its name's storage.
    void SetName(std::string_view n) { name_.assign(n); }
    std::int64_t GetInstanceID() const { return id_; }

    // False from the end of the frame in which it was destroyed (or at once for DestroyImmediate).
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<ObjectLife>& life() const { return life_; }

    // Takes effect at the end of the frame (after `delay` seconds of game time when given).
    static void Destroy(GameObject* obj, float delay = 0.0f);
    static void Destroy(Component* component, float delay = 0.0f);
    static void DestroyImmediate(GameObject* obj);
    static void DontDestroyOnLoad(GameObject* obj);

  protected:
    void MarkDead() { life_->alive = false; }
    std::string name_;

  private:
    std::shared_ptr<ObjectLife> life_;
    std::int64_t id_;
};

template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}                                  // NOLINT
    Ref(T* p) : ptr_(p), life_(p ? p->life() : nullptr) {}  // NOLINT: plain pointers convert on purpose
    template <typename U>
    Ref(const Ref<U>& o) : ptr_(o.get()), life_(o.get() ? o.get()->life() : nullptr) {}  // NOLINT

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace engine
