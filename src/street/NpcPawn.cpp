/*
 * Handles a street character's cached parts, its placement under a parent, its spoken lines and
 * its animator flags. Cache fills the part pointers, and Awake, Prepare, Active and Deactive each
 * call it first, so none of them relies on another having run. The setters use the cached animator
 * as it stands and skip it when there is none.
 */
#include "street/NpcPawn.h"

#include "platform/anim/animator.h"
#include "platform/log.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "worldtools/Billboard.h"

// Only empty fields are searched for, so references set earlier stay as they are.
void NpcPawn::Cache() {
    if (!_transform) _transform = transform();
    if (!_gameObject) _gameObject = gameObject();
    if (!_animator) _animator = gameObject()->GetComponentInChildren<engine::Animator>(true);
    if (!_billboard) _billboard = gameObject()->GetComponentInChildren<Billboard>(true);
}

void NpcPawn::Awake() {
    Cache();
}

void NpcPawn::Prepare() {
    Cache();
    if (_animator) _animator->Prepare();
}

void NpcPawn::RemapReferences(const engine::CloneMap& map) {
    // A clone can start with its source's pointers, and Cache would keep them because they are not
    // empty; the map redirects them to the clone's own parts.
    map(_animator, _transform, _gameObject, _billboard, _bag);
}

void NpcPawn::Play(DialogueEnums::NpcDialogue line, engine::AudioSource* source) {
    if (!dialogueData) {
        engine::Log::Error("NpcDialogue: DialogueData not assigned.");
        return;
    }
    const std::string_view name = DialogueEnums::NameOf(line);
    const DialogueEntry* entry = dialogueData->Find(name);
    if (!entry || entry->key.empty()) {
        engine::Log::Warning("NPC line '", name, "' not found in ", dialogueData->name);
        return;
    }
    if (Speaker)
        Speaker(*entry, source);
    else
        engine::Log::Info("NPC ", kind, " says ", name);
    // Raised whether or not a Speaker is set, but not for a line that was not found.
    OnSaid.Raise(*this, line);
}

void NpcPawn::Active(engine::Transform* parent) {
    Cache();
    engine::GameObject* go = gameObject();
    go->SetActive(true);
    _transform->SetParent(nullptr, true);
    if (parent) _transform->SetRotation(parent->rotation());
    // Set while the pawn has no parent, so 1 is its size in the world. Attaching with the world
    // pose kept then adapts the local scale, to 0.5 under a parent scaled by 2.
    _transform->SetLocalScale(glm::vec3(1.0f));
    _transform->SetParent(parent, true);
    _transform->SetLocalPosition(glm::vec3(0.0f));
    // glm takes w first, so this is the identity rotation.
    _transform->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Refresh();
    SetBag(false);
}

void NpcPawn::Deactive() {
    Cache();
    gameObject()->SetActive(false);
    _transform->SetParent(nullptr, true);
}

void NpcPawn::Refresh() {
    if (_billboard) _billboard->Refresh();
}

bool NpcPawn::IsActive() const {
    return gameObject()->activeInHierarchy();
}

namespace {
void SetBoolOn(engine::Animator* a, std::string_view name, bool value) {
    if (a) a->SetBool(name, value);
}
}  // namespace

// isWalk, isRun and isRotate are independent: setting one does not clear the others, so the caller
// has to switch off the old movement itself.
void NpcPawn::SetWalk(bool active) {
    isWalk = active;
    SetBoolOn(_animator, "Walk", active);
}
void NpcPawn::SetRun(bool active) {
    isRun = active;
    SetBoolOn(_animator, "Run", active);
}
void NpcPawn::SetRotate(bool active) {
    isRotate = active;
    SetBoolOn(_animator, "Rotate", active);
}
void NpcPawn::SetBag(bool active) {
    if (_bag) _bag->SetActive(active);
    SetBoolOn(_animator, "Box", active);
}
void NpcPawn::SetTaxi(bool active) {
    SetBoolOn(_animator, "WantTaxi", active);
}
void NpcPawn::SetEnterTaxi() {
    if (_animator) _animator->SetTrigger("Enter");
}
void NpcPawn::SetExitTaxi() {
    if (_animator) _animator->SetTrigger("Exit");
}
