/*
 * Keeps a first-in, first-out pool of hidden confetti pieces under the canvas root and launches
 * them in bursts. Awake fills the pool, SpawnConfetti takes from its front or creates more, and a
 * piece hands itself back through ReturnToPool when its flight ends.
 */
#include "menus/ConfettiSpawner.h"

#include <algorithm>

#include "menus/ConfettiParticle.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/singleton.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/ui/rect_transform.h"

void ConfettiSpawner::Awake() {
    // A copy that fails to claim the instance must not build a pool of its own.
    if (!ClaimInstance()) return;
    for (int i = 0; i < poolSize; ++i)
        if (ConfettiParticle* p = Create()) {
            p->gameObject()->SetActive(false);
            pool.push_back(p);
        }
}

void ConfettiSpawner::OnDestroy() {
    ReleaseInstance();
}

ConfettiParticle* ConfettiSpawner::Create() {
    if (!canvasRoot) return nullptr;
    engine::GameObject* go = engine::Templates::Instantiate(confettiPrefab, canvasRoot);
    if (!go) return nullptr;
    auto* p = go->GetComponent<ConfettiParticle>();
    if (!p) {
        engine::Log::Warning("[ConfettiSpawner] Confetti template ", confettiPrefab,
                             " has no ConfettiParticle.");
        engine::Object::Destroy(go);
        return nullptr;
    }
    // The piece finds its way back to the pool through this pointer; without it, it would hide and
    // never be reused.
    p->spawner = this;
    ++created_;
    return p;
}

void ConfettiSpawner::SpawnConfetti(glm::vec2 screenPosition, int count, const engine::UiSprite& icon) {
    if (!canvasRoot) return;
    auto* root = canvasRoot->gameObject()->GetComponent<engine::RectTransform>();
    glm::vec2 local{0.0f};
    if (!root || !root->ScreenToLocal(screenPosition, local)) return;
    // Pieces are anchored at the root's centre; the point is in the root's pivot space.
    const glm::vec2 at = local - root->rect().center();
    for (int i = 0; i < count; ++i) {
        ConfettiParticle* p = nullptr;
        if (!pool.empty()) {
            p = pool.front();
            pool.pop_front();
        } else {
            p = Create();
        }
        // A failed Create ends the whole burst, so fewer than count pieces may fly.
        if (!p) return;
        p->transform()->SetAsLastSibling();
        p->gameObject()->SetActive(true);
        p->Launch(at, icon);
    }
}

void ConfettiSpawner::ReturnToPool(ConfettiParticle* piece) {
    // A piece listed twice could be launched again in mid-flight, so a second return is ignored.
    if (piece && std::find(pool.begin(), pool.end(), piece) == pool.end()) pool.push_back(piece);
}
