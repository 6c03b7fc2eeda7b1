#include "content/cars/hood_smoke.h"

#include "content/cars/car_models.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/render/particle_system.h"

namespace content {

void RegisterHoodSmokeTemplate() {
    engine::Templates::Register(kHoodSmokeTemplate, [] {
        engine::GameObject* go = engine::GameObject::Create(kHoodSmokeTemplate);
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        // Slow grey puffs that drift up and darken as they thin out; few enough for a phone.
        ps->loop = true;
        ps->playOnAwake = true;
        ps->duration = 2.0f;
        ps->startLifetime = {1.4f, 2.2f};
        ps->startSpeed = {0.6f, 1.1f};
        ps->startSize = {0.35f, 0.7f};
        ps->startColor = engine::Color(0.55f, 0.55f, 0.55f, 0.7f);
        ps->fadeOut = true;
        ps->gravityModifier = -0.05f;
        ps->maxParticles = 40;
        ps->rateOverTime = 12.0f;
        ps->shape = engine::ParticleShape::Cone;
        ps->shapeAngle = 15.0f;
        ps->shapeRadius = 0.15f;
        // Darker, larger puffs that live longer, so the column turns from grey to dark as it rises.
        engine::GameObject* dark = engine::GameObject::Create("Dark", go->transform());
        auto* soot = dark->AddComponent<engine::ParticleSystem>();
        soot->loop = true;
        soot->playOnAwake = true;
        soot->duration = 2.0f;
        soot->startLifetime = {2.2f, 3.0f};
        soot->startSpeed = {0.8f, 1.2f};
        soot->startSize = {0.6f, 1.0f};
        soot->startColor = engine::Color(0.18f, 0.18f, 0.19f, 0.55f);
        soot->fadeOut = true;
        soot->gravityModifier = -0.05f;
        soot->maxParticles = 20;
        soot->rateOverTime = 5.0f;
        soot->shape = engine::ParticleShape::Cone;
        soot->shapeAngle = 10.0f;
        soot->shapeRadius = 0.1f;
        return go;
    });
}

}  // namespace content
