/*
 * Makes a fixed number of walkers up front and lends them in turn through a ring buffer. head_ is
 * the slot of the next walker to lend and count_ the number idle, so the idle ones fill count_
 * slots from head_ on, wrapping at the end. GetPawn takes from the front and ReturnPawn adds at
 * the back, after it has hidden the walker.
 */
#include "street/PedestrianPool.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "street/PedestrianPawn.h"

void PedestrianPool::Awake() {
    if (!ClaimInstance()) return;
    if (!transform()->parent()) engine::Object::DontDestroyOnLoad(gameObject());
    const int size = std::max(initialPoolSize, 0);
    ring_.assign(static_cast<std::size_t>(size), nullptr);
    all_.reserve(static_cast<std::size_t>(size));
    head_ = count_ = 0;
    if (!walkerTemplate) {
        engine::Log::Error("PedestrianPool: no walker template; the streets stay empty");
        return;
    }
    for (int i = 0; i < size; ++i) {
        engine::GameObject* go = engine::Instantiate(walkerTemplate, transform());
        go->SetActive(false);
        auto* pawn = go->GetComponent<PedestrianPawn>();
        if (!pawn) {
            engine::Log::Error("PedestrianPool: template '", walkerTemplate->name(),
                               "' has no PedestrianPawn");
            engine::Object::Destroy(go);
            return;
        }
        all_.push_back(pawn);
        ring_[static_cast<std::size_t>(count_++)] = pawn;
    }
}

void PedestrianPool::OnDestroy() {
    ReleaseInstance();
}

PedestrianPawn* PedestrianPool::GetPawn() {
    if (count_ == 0) {
        engine::Log::Warning(kExhaustedWarning);
        return nullptr;
    }
    PedestrianPawn* pawn = ring_[static_cast<std::size_t>(head_)];
    ring_[static_cast<std::size_t>(head_)] = nullptr;
    // Wraps from 49 to 0 in a pool of 50; count_ above 0 means the capacity cannot be 0 here.
    head_ = (head_ + 1) % Capacity();
    --count_;
    return pawn;
}

void PedestrianPool::ReturnPawn(PedestrianPawn* pawn) {
    if (!pawn) return;
    // Runs before the checks, so a walker that is refused below is hidden too and gives its figure
    // back.
    pawn->Deactive();
    // Only walkers of this pool come back, each once: a second copy in the queue would be lent twice.
    if (std::find(all_.begin(), all_.end(), pawn) == all_.end() || count_ >= Capacity()) {
        engine::Log::Error("PedestrianPool: '", pawn->gameObject()->name(), "' is not an outstanding walker");
        return;
    }
    for (int i = 0; i < count_; ++i)
        if (ring_[static_cast<std::size_t>((head_ + i) % Capacity())] == pawn) {
            engine::Log::Error("PedestrianPool: '", pawn->gameObject()->name(), "' was returned twice");
            return;
        }
    // The first free slot: with head_ 48, 5 idle and 50 slots it is 53 % 50 = 3.
    ring_[static_cast<std::size_t>((head_ + count_) % Capacity())] = pawn;
    ++count_;
}
