/*
 * Eases a mark's colour by where the camera stands and reports a player car entering the trigger
 * on the stop side. SetBlock sets the phase, Update works out isRedSide from it each frame, and
 * OnTriggerEnter relies on that last result, so an entry counts only while the camera is near and
 * in front. Awake fits the trigger before it makes the barrier, because a new barrier's box copies
 * the trigger's size and centre.
 */
#include "traffic/CrosswalkSignal.h"

#include <algorithm>
#include <cmath>

#include "cameras/CamDirector.h"
#include "cameras/CamUnit.h"
#include "platform/object/game_object.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/time.h"
#include "vehicle/CarController.h"

engine::Transform* CrosswalkSignal::target() const {
    CamUnit* unit = CamDirector::Current();
    return unit ? unit->transform() : transform();
}

void CrosswalkSignal::Awake() {
    _rend = GetComponent<engine::Renderer>();
    _box = GetComponent<engine::BoxCollider>();
    isRedSide = false;
    _current = _target = goColour;
    FitCollider();
    EnsureBlockReference();
    WriteColour();
}

void CrosswalkSignal::FitCollider() {
    if (!_rend || !_box) return;
    const engine::Bounds b = _rend->bounds();
    engine::Transform* t = transform();
    const glm::vec3 centre = t->InverseTransformPoint(b.center);
    glm::vec3 scale = t->lossyScale();
    // A flattened axis counts as scale 1, or the division below would blow up.
    for (int i = 0; i < 3; ++i)
        if (std::abs(scale[i]) < 1e-6f) scale[i] = 1.0f;
    // Turning the extents into local axes can flip signs, hence the abs: at scale 1, a quarter
    // turn about Y makes (2, 1, 0.5) into (0.5, 1, 2).
    const glm::vec3 e = glm::abs(glm::inverse(t->rotation()) * (b.extents / scale));
    // Extents are half sizes, so they are doubled: a y extent of 1.5 with padding 0.2 and size 1
    // gives a height of 3.2.
    _box->SetSize({2.0f * e.x * size.x, size.y * (2.0f * e.y + colliderHeightPadding), 2.0f * e.z * size.z});
    _box->SetCenter(centre);
}

void CrosswalkSignal::EnsureBlockReference() {
    if (!Block) {
        Block = engine::GameObject::Create("Block", transform());
        Block->transform()->SetLocalPosition(glm::vec3(0.0f));
        Block->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
        Block->transform()->SetLocalScale(glm::vec3(1.0f));
        Block->AddComponent<engine::MeshRenderer>()->SetMesh(engine::CreateBoxMesh());
        Block->SetTag(kBlockTag);
        Block->SetLayer(engine::Layers::CrossRoadBlock);
        Block->SetActive(isBlocked);
    }
    // This method is public and may run before Awake has filled _box.
    if (!_box) _box = GetComponent<engine::BoxCollider>();
    if (!Block->GetComponent<engine::BoxCollider>()) {
        auto* c = Block->AddComponent<engine::BoxCollider>();
        if (_box) {
            c->SetSize(_box->size());
            c->SetCenter(_box->center());
        }
    }
    if (!Block->GetComponent<engine::Rigidbody>()) {
        auto* rb = Block->AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
    }
}

void CrosswalkSignal::SetBlock(bool block) {
    if (Block) Block->SetActive(block);
    isBlocked = block;
    // Cleared on every call, even one that repeats the same state, so the next run on red can be
    // reported.
    isAlert = false;
}

glm::vec3 CrosswalkSignal::Facing() const {
    if (!useCustomForward) return transform()->forward();
    const glm::vec3 f = transform()->TransformDirection(customForward);
    const float len = glm::length(f);
    return len > 1e-6f ? f / len : transform()->forward();
}

void CrosswalkSignal::Update() {
    const engine::Transform* viewer = target();
    if (!viewer) return;
    isRedSide = false;
    const glm::vec3 toViewer = viewer->position() - transform()->position();
    const float distance = glm::length(toViewer);
    if (distance <= maxDistance && isBlocked) {
        // The distance check guards the division and also covers the fallback where the signal is
        // its own viewer: at distance 0 it is never on the red side.
        isRedSide = distance > 1e-6f && glm::dot(Facing(), toViewer / distance) > 0.0f;
        _target = isRedSide ? stopColour : goColour;
    } else {
        _target = goColour;
    }
    // Without the clamp a slow frame would overshoot: 0.5 s at lerpSpeed 6 gives 3, which is cut
    // to 1 and lands exactly on the target.
    const float k = std::clamp(engine::Time::deltaTime() * lerpSpeed, 0.0f, 1.0f);
    _current += (_target - _current) * k;
    WriteColour();
}

void CrosswalkSignal::WriteColour() {
    // A still signal leaves its block alone: rewriting it would move its version every frame.
    if (!_rend || _current == written_) return;
    written_ = _current;
    _block.SetColor("_Color", _current);
    _rend->SetPropertyBlock(_block);
}

void CrosswalkSignal::OnTriggerEnter(engine::Collider& other) {
    const engine::GameObject* g = other.gameObject();
    if (!g || !g->CompareTag(CarController::kPlayerCarBodyTag)) return;
    // isAlert holds until the next SetBlock, so further colliders or a second entry in the same
    // phase raise nothing.
    if (!isBlocked || !isRedSide || isAlert) return;
    isAlert = true;
    OnPlayerEnter.Raise();
}
