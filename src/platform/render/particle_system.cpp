/*
 * Runs a particle simulation on the CPU and turns the live particles into one mesh of quads facing
 * the camera. Update hands the frame time to Simulate, which emits what the rate owes, moves the
 * particles, bounces them off the planes, drops the expired ones and then tells listeners of the
 * hits. CollectDraws rebuilds the quads from the same particle list for the view it is given.
 * Emission can end while playing goes on, until a step finds no particle left.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/render/quality_settings.h"
#include "platform/render/ribbon.h"
#include "platform/time.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::Start() {
    if (playOnAwake && !playing_) Play();
}

void ParticleSystem::Play() {
    if (!playing_) time_ = 0.0f;
    playing_ = true;
    emitting_ = true;
}

// Without `clear`, playing stays on and Simulate turns it off once the list is empty. The fraction
// of a particle still owed is dropped, so a later Play does not inherit it.
void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    emitDebt_ = 0.0f;
    if (clear) {
        particles_.clear();
        playing_ = false;
    }
}

void ParticleSystem::AddPlane(Transform* plane) {
    if (!plane) return;
    GameObject* go = plane->gameObject();
    if (std::find(planes_.begin(), planes_.end(), go) == planes_.end()) planes_.emplace_back(go);
}

void ParticleSystem::RemovePlane(Transform* plane) {
    if (plane) std::erase(planes_, plane->gameObject());
}

std::vector<Transform*> ParticleSystem::planes() const {
    std::vector<Transform*> out;
    for (const auto& p : planes_)
        if (GameObject* go = p.get()) out.push_back(go->transform());
    return out;
}

int ParticleSystem::GetCollisionEvents(std::vector<ParticleCollisionEvent>& out) const {
    out = collisions_;
    return static_cast<int>(collisions_.size());
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // Checked for each particle, so a burst stops adding at the cap. Lowering the quality level
    // removes nothing already alive; it holds back new particles until enough have died.
    if (static_cast<int>(particles_.size()) >= QualitySettings::ParticleCap(maxParticles)) return;
    RandomStream& rng = Random::Stream();
    const Transform* t = transform();
    const glm::vec3 origin = t ? t->position() : glm::vec3(0.0f);
    const glm::quat rot = t ? t->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 dir;
    switch (shape) {
        case ParticleShape::Sphere:
            dir = rng.OnUnitSphere();
            break;
        case ParticleShape::Point:
            dir = Rotate(rot, kForward);
            break;
        case ParticleShape::Cone:
        default: {
            // Uniform over the cap of the cone.
            const float cosMax = std::cos(Clamp(shapeAngle, 0.0f, 90.0f) * kDeg2Rad);
            // Equal steps in z cover equal areas of a sphere, so a uniform z does not crowd the
            // axis. At 25 degrees cosMax is about 0.906; a random value of 0.5 then gives z of
            // about 0.953 and r of about 0.30.
            const float z = 1.0f - rng.Value() * (1.0f - cosMax);
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            const glm::vec2 c = rng.OnUnitCircle();
            dir = Rotate(rot, glm::vec3(c.x * r, c.y * r, z));
            break;
        }
    }
    Particle p;
    p.position = origin + (shapeRadius > 0.0f ? rng.InsideUnitSphere() * shapeRadius : glm::vec3(0.0f));
    p.velocity = dir * startSpeed.Evaluate(rng);
    p.size = startSize.Evaluate(rng);
    p.color = startColor;
    // Kept above zero because the fade divides age by lifetime.
    p.lifetime = std::max(startLifetime.Evaluate(rng), 1e-4f);
    particles_.push_back(p);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    // Cleared before the test on dt, so a paused frame does not report the previous step's hits
    // again. The negated test also turns away a NaN step.
    collisions_.clear();
    if (!(dt > 0.0f)) return;
    if (playing_) {
        time_ += dt;
        if (emitting_) {
            emitDebt_ += std::max(rateOverTime, 0.0f) * dt;
            // Whole particles are emitted and the fraction waits. At 10 a second and steps of
            // 0.016 s the debt grows by 0.16; the seventh step reaches 1.12, emits one and keeps
            // 0.12.
            const int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            Emit(n);
        }
        if (!loop && time_ >= duration) emitting_ = false;
    }
    // The collision loop follows each reference without a test, so destroyed planes have to go
    // first.
    std::erase_if(planes_, [](const Ref<GameObject>& p) { return !p; });
    const glm::vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    for (Particle& p : particles_) {
        p.age += dt;
        const glm::vec3 before = p.position;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        if (!collisionEnabled) continue;
        for (const Ref<GameObject>& ref : planes_) {
            const Transform* plane = ref->transform();
            const glm::vec3 n = plane->up();
            const glm::vec3 o = plane->position();
            const float d0 = glm::dot(before - o, n) - collisionRadius;
            const float d1 = glm::dot(p.position - o, n) - collisionRadius;
            if (d0 < 0.0f || d1 >= 0.0f) continue;  // only crossings from the front
            // Here d0 is at least 0 and d1 is below 0, so the divisor is above zero. Heights of
            // 0.3 before and -0.1 after give t = 0.75. Taking off the radius then moves the point
            // from the particle's centre to the plane's surface.
            const float t = d0 / (d0 - d1);
            ParticleCollisionEvent e;
            e.intersection = before + (p.position - before) * t - n * collisionRadius;
            e.normal = n;
            e.velocity = p.velocity;
            collisions_.push_back(e);
            const float into = glm::dot(p.velocity, n);
            // With a speed of -4 along the normal and a bounce of 0.5, this adds 6 along it and
            // leaves +2; motion along the plane is untouched.
            p.velocity -= n * (into * (1.0f + Clamp01(bounce)));
            // The small gap keeps the particle in front: a d0 rounded just below zero would count
            // as behind, and the next step would let it through.
            p.position = e.intersection + n * (collisionRadius + 1e-4f);
            p.age += p.lifetime * Clamp01(lifetimeLoss);
        }
    }
    // After the collision loop, so a hit that costs the whole lifetime removes the particle in
    // this same step; its event stays.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
    // Listeners run once the particle loop is over: an Emit from a callback inside it could
    // reallocate the list being walked.
    if (!collisions_.empty()) {
        onParticleCollision.Raise(*this);
        if (gameObject())
            for (auto& c : gameObject()->components())
                if (auto* r = dynamic_cast<ParticleCollisionReceiver*>(c.get()))
                    r->OnParticleCollision(*this);
    }
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty())
        return Bounds(transform() ? transform()->position() : glm::vec3(0.0f), glm::vec3(0.0f));
    // Seeded with a particle's position, since starting from an empty box at the origin would
    // stretch the result to the origin.
    Bounds b(particles_.front().position, glm::vec3(0.0f));
    float biggest = 0.0f;
    for (const auto& p : particles_) {
        b.Encapsulate(p.position);
        biggest = std::max(biggest, p.size);
    }
    b.Expand(biggest);
    return b;
}

void ParticleSystem::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
    if (particles_.empty()) return;
    Mesh& m = *quads_;
    // Rebuilt in place: the buffers keep their size from frame to frame.
    std::vector<std::uint32_t>& tris = ClearForRebuild(m);
    for (const Particle& p : particles_) {
        const glm::vec3 r = view.right * (p.size * 0.5f), u = view.up * (p.size * 0.5f);
        Color c = p.color;
        if (fadeOut) c.a *= 1.0f - Clamp01(p.age / p.lifetime);
        const auto b = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(),
                          {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u});
        m.uv.insert(m.uv.end(), {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}});
        m.colors.insert(m.colors.end(), {c, c, c, c});
        m.normals.insert(m.normals.end(), 4, -view.forward);
        tris.insert(tris.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    m.MarkModified();
    DrawItem d = MakeDraw(quads_.mesh, "Particle", view, bounds().center);
    d.dynamic = true;
    out.push_back(std::move(d));
}

void ParticleSystem::RemapReferences(const CloneMap& map) {
    map(planes_);
}

}  // namespace engine
