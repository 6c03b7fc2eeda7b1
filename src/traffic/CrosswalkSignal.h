#pragma once
// One approach's signal: a visible mark with a box trigger on the same object. While blocked it raises
// its barrier (which stops the computer cars' probes), shows red to a near viewer in front of it, and
// raises OnPlayerEnter once per red phase when the player's car drives through it from the front.
#include <glm/glm.hpp>

#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/object/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

class CrosswalkSignal : public engine::Component {
  public:
    static constexpr const char* kBlockTag = "CrossRoadBlock";

    engine::Event<> OnPlayerEnter;

    bool useCustomForward = false;
    glm::vec3 customForward{0.0f, 0.0f, 1.0f};
    bool isBlocked = true;
    float maxDistance = 12.0f;
    float lerpSpeed = 6.0f;
    engine::Color goColour{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color stopColour{1.0f, 0.0f, 0.0f, 1.0f};
    float colliderHeightPadding = 0.2f;
    glm::vec3 size{1.0f};
    engine::GameObject* Block = nullptr;

    engine::Renderer* _rend = nullptr;
    // The colour goes through a per-renderer property block, so the signals still batch together.
    engine::MaterialPropertyBlock _block;
    engine::Color _current{1.0f};
    engine::Color _target{1.0f};
    engine::BoxCollider* _box = nullptr;
    bool isRedSide = false;
    bool isAlert = false;

    // The viewer: the current camera unit, else the signal itself.
    engine::Transform* target() const;
    void SetBlock(bool block);
    void EnsureBlockReference();
    void FitCollider();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    glm::vec3 Facing() const;
    void WriteColour();
    engine::Color written_{-1.0f};
};
