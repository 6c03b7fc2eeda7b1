/*
 * Stores a local pose for each node of the hierarchy and derives world values from it on demand.
 * Pose setters end in MarkDirty, which flags the whole subtree, and getters rebuild the cached
 * matrices through the chain of parents. World setters first convert their value into the parent's
 * space and then use the local ones. Sibling order lives in the parent's children_ or, for a root,
 * in the scene's roots_. SetParent ties all of this together: it changes the lists, the scene, the
 * pose and the active state.
 */
#include "platform/object/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/scene.h"

namespace engine {

void Transform::MarkDirty() {
    // Always walk the subtree: versions must move on every change, not only the first since a read.
    version_++;
    s_changeCount++;
    dirty_ = true;
    inverseDirty_ = true;
    // The flags are set before the hook runs, so a hook that reads this transform gets fresh
    // values; the children are marked only afterwards.
    if (hook_) hook_(hookUser_);
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateCache() const {
    if (!dirty_) return;
    glm::mat4 local = TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // Asking the parent refreshes its cache first, and so on up to the nearest clean ancestor.
        // With an unrotated, unscaled parent at (10,0,0), a local position of (1,2,0) ends up at
        // (11,2,0).
        localToWorld_ = parent_->localToWorldMatrix() * local;
        // Rotation is combined from quaternions because the matrix also carries scale; normalizing
        // keeps rounding errors from growing down a deep chain.
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

const glm::mat4& Transform::localToWorldMatrix() const {
    UpdateCache();
    return localToWorld_;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    UpdateCache();
    // The inverse has its own flag, so it is computed only for callers that need it. UpdateCache
    // has to run first, since the inverse is taken from its result.
    if (inverseDirty_) {
        worldToLocal_ = glm::inverse(localToWorld_);
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    // Normalized on entry, so repeated small turns do not drift away from unit length.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}

glm::vec3 Transform::localEulerAngles() const {
    return EulerAngles(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(Euler(degrees));
}

glm::vec3 Transform::position() const {
    // The matrix is column-major, and its fourth column holds the translation.
    return glm::vec3(localToWorldMatrix()[3]);
}

glm::quat Transform::rotation() const {
    UpdateCache();
    return worldRotation_;
}

// Multiplies scales per axis and ignores rotations between the levels, so with uneven scales under
// rotated parents the result is only an approximation.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const glm::vec3& p) {
    // With an unrotated, unscaled parent at (10,0,0), the world point (12,0,0) is stored as local
    // (2,0,0).
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    // Solves parent * local = q for the local rotation.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const {
    return EulerAngles(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(Euler(degrees));
}

// The order of the two calls does not affect the pose, as each converts through the parent and not
// through this transform. The subtree is marked twice.
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

// Forward is local +Z, right is +X and up is +Y. They come from the rotation alone, so scale does
// not change their length.
glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

void Transform::SetForward(const glm::vec3& d) {
    SetRotation(LookRotation(d, glm::vec3(0, 1, 0)));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

// A w of 0 drops the translation but keeps the scale. For an unrotated root at (5,0,0) with scale
// 2, (1,0,0) becomes (2,0,0) here, (7,0,0) in TransformPoint and stays (1,0,0) in
// TransformDirection.
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0.0f));
}

// In Self space the delta is turned but not scaled, so 3 units of delta move the object 3 world
// units whatever its scale.
void Transform::Translate(const glm::vec3& delta, Space relativeTo) {
    if (relativeTo == Space::Self)
        SetPosition(position() + TransformDirection(delta));
    else
        SetPosition(position() + delta);
}

// Multiplying on the right turns about the object's own axes, on the left about the world's; the
// order of the factors is the whole difference between the two branches.
void Transform::Rotate(const glm::vec3& eulerDegrees, Space relativeTo) {
    const glm::quat q = Euler(eulerDegrees);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * AngleAxis(degrees, axis));
    else
        SetRotation(AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const glm::quat q = AngleAxis(degrees, axis);
    // Only the offset from the point is turned: from (3,0,0), half a turn about Y around (1,0,0)
    // takes the offset (2,0,0) to (-2,0,0) and the object to (-1,0,0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    const glm::vec3 d = worldTarget - position();
    // The length is squared, so the limit is a distance of 1e-6.
    if (glm::dot(d, d) < 1e-12f) return;  // looking at itself: keep the current rotation
    SetRotation(LookRotation(d, worldUp));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) {
    LookAt(target.position(), worldUp);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("[Transform] child index ", index, " out of range on ", gameObject_->name());
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

// Walks down one name at a time, taking the first child that matches, and does not go back to try
// a later child of the same name. An empty path gives null, and a trailing slash is ignored, so
// "Menu/" finds Menu.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (c->gameObject_->name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

// A transform counts as a child of itself, which SetParent relies on to refuse parenting an object
// under itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// The result depends on parent_ at the time of the call, and a root must belong to a scene.
std::vector<Transform*>& Transform::SiblingList() const {
    if (parent_) return parent_->children_;
    return gameObject_->scene()->roots_;
}

int Transform::GetSiblingIndex() const {
    auto& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal, so the index is the place in the final list. Moving A to 2 in A,
    // B, C leaves B, C, then inserts at the end; SetAsLastSibling passes 3, which is clamped to
    // the same 2.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, const_cast<Transform*>(this));
}

void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}
void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(SiblingList().size()));
}

bool Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return true;
    // A cycle would make the loops that follow parent_ run forever.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("[Transform] cannot parent ", gameObject_->name(), " under itself or its child ",
                   newParent->gameObject_->name());
        return false;
    }
    // World values must be read while the old parent is still set.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();

    Scene* oldScene = gameObject_->scene();
    Scene* newScene = newParent ? newParent->gameObject_->scene() : oldScene;

    // SiblingList follows parent_, so the removal has to come before the assignment and the append
    // after it.
    auto& oldList = SiblingList();
    oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
    parent_ = newParent;
    if (newScene != oldScene) Engine::Current().MoveSubtree(gameObject_, newScene);
    SiblingList().push_back(this);

    if (keepWorld) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(worldPos);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
            // A world scale of 6 under a parent scale of 2 is stored as 3. An axis the parent
            // flattens to 0 gets 0 in place of a division by zero.
            const glm::vec3 ps = parent_->lossyScale();
            localScale_ =
                glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0.0f, ps.y != 0 ? worldScale.y / ps.y : 0.0f,
                          ps.z != 0 ? worldScale.z / ps.z : 0.0f);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // The fields above were written directly, so one call here covers them all. It is needed
    // without keepWorld too, since a new parent changes the world pose.
    MarkDirty();

    const bool wasActive = gameObject_->activeInHierarchy();
    const bool parentActive = !parent_ || parent_->gameObject_->activeInHierarchy();
    // An object that is active itself still becomes inactive under an inactive parent; the engine
    // is told only when the combined state changes.
    const bool nowActive = gameObject_->activeSelf() && parentActive;
    if (wasActive != nowActive) Engine::Current().ObjectActivationChanged(gameObject_, nowActive);
    return true;
}

void Transform::DetachChildren() {
    // SetParent removes each child from children_, which would invalidate a loop over the list
    // itself.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

}  // namespace engine
