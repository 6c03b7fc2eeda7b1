/*
 * Builds figures from templates, hides them and lends them out, with a figure's own active flag as
 * the only record of whether it is free. Awake adds up the regular weights before it fills both
 * lists, since the weighted draw in Create needs that sum. Get hands out a hidden figure or falls
 * back on Create, so the lists grow with demand.
 */
#include "street/NpcPawnPool.h"

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/random.h"
#include "street/NpcPawn.h"
#include "street/PeopleRandom.h"

void NpcPawnPool::Awake() {
    if (Instance && Instance != this) {
        engine::Log::Warning("NpcPawnPool: a second pool destroys itself");
        engine::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    totalWeight = 0;
    for (const TemplateEntry& e : regularTemplates) totalWeight += e.weight;
    for (int i = 0; i < initialSize; ++i) Create(false);
    for (std::size_t i = 0; i < 2 * vipTemplates.size(); ++i) Create(true);
}

void NpcPawnPool::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

NpcPawn* NpcPawnPool::Create(bool isVip) {
    const std::vector<TemplateEntry>& list = isVip ? vipTemplates : regularTemplates;
    if (list.empty()) return nullptr;
    const TemplateEntry* pick = &list.front();
    if (isVip) {
        pick =
            &list[static_cast<std::size_t>(PeopleRandom::Stream().Range(0, static_cast<int>(list.size())))];
    } else if (totalWeight > 0) {
        // With weights 1 and 3 the total is 4: r = 0 picks the first entry (1 > 0), r = 1 to 3 the
        // second (sum 4).
        const int r = PeopleRandom::Stream().Range(0, totalWeight);
        int sum = 0;
        for (const TemplateEntry& e : list) {
            sum += e.weight;
            if (sum > r) {
                pick = &e;
                break;
            }
        }
    }
    if (!pick->prefab) return nullptr;
    engine::GameObject* go = engine::Instantiate(pick->prefab, transform());
    go->SetActive(false);
    NpcPawn* pawn = go->GetComponent<NpcPawn>();
    if (!pawn) {
        engine::Log::Error("NpcPawnPool: template '", pick->prefab->name(), "' has no NpcPawn");
        engine::Object::Destroy(go);
        return nullptr;
    }
    pawn->Prepare();
    (isVip ? vipPool : pool).push_back(pawn);
    return pawn;
}

NpcPawn* NpcPawnPool::Get(bool isVip) {
    // activeSelf reads the figure's own flag, so one worn under a hidden parent still counts as
    // lent.
    for (NpcPawn* p : isVip ? vipPool : pool)
        if (p && !p->gameObject()->activeSelf()) {
            p->gameObject()->SetActive(true);
            return p;
        }
    NpcPawn* p = Create(isVip);
    if (p) p->gameObject()->SetActive(true);
    return p;
}

void NpcPawnPool::AddEditorsToList() {
    for (const engine::GameObject* t : extraTemplates) {
        regularTemplates.push_back({t, 1});
        // Keeps the sum in step with the list; otherwise the draw in Create could not reach the
        // last entries.
        totalWeight += 1;
    }
}
