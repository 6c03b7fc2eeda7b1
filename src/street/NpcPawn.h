#pragma once
// The visible body of a person in the street: a flat animated figure that walkers, waiting passengers
// and the driver on foot borrow from the figure pool. It knows how to walk, run, wave for a taxi, carry
// a box and get in or out of a car (animator parameters), shows its face for the passenger strip and the
// drop-off marker, and says its voice's lines.
#include <functional>
#include <memory>
#include <string>

#include "core/DialogueData.h"
#include "core/DialogueEnums.h"
#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/ui/ui_sprite.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class Transform;
}  // namespace engine
class Billboard;

class NpcPawn : public engine::ClonableComponent<NpcPawn> {
  public:
    // Who voices a line found in a figure's voice: (entry, own source or null for the shared channel).
    // Unset, the line is written to the log.
    static inline std::function<void(const DialogueEntry&, engine::AudioSource*)> Speaker;
    // Every line a figure said (after the speaker): the call-out bubble, tests and counters listen here.
    static inline engine::Event<const NpcPawn&, DialogueEnums::NpcDialogue> OnSaid;

    engine::Animator* _animator = nullptr;
    engine::Transform* _transform = nullptr;
    engine::GameObject* _gameObject = nullptr;
    Billboard* _billboard = nullptr;
    float _moveSpeedRatio = 1.0f;
    engine::UiSprite _avatarSprite;
    engine::GameObject* _bag = nullptr;
    std::shared_ptr<const DialogueData> dialogueData;
    bool isWalk = false, isRun = false, isRotate = false;
    // What the figure is (template name), for logs and tests.
    std::string kind;

    void Awake() override;
    void RemapReferences(const engine::CloneMap& map) override;
    bool HasFrameHooks() const override { return false; }

    void Play(DialogueEnums::NpcDialogue line, engine::AudioSource* source = nullptr);
    // Puts the figure under `parent` at its origin, turned as the parent is, and shows it.
    void Active(engine::Transform* parent);
    // Hides it and takes it off its parent: the pool has it back.
    void Deactive();
    void Refresh();
    // Finds its parts and binds its animations while it is still hidden in the pool, so that lending
    // it later allocates nothing.
    void Prepare();
    bool IsActive() const;
    float GetSpeedRatio() const { return _moveSpeedRatio; }
    const engine::UiSprite& GetAvatar() const { return _avatarSprite; }

    void SetWalk(bool active);
    void SetRun(bool active);
    void SetRotate(bool active);
    void SetBag(bool active);
    void SetTaxi(bool active);
    void SetEnterTaxi();
    void SetExitTaxi();

  private:
    void Cache();
};
