#include "economy/CoinVisualizer.h"

#include "economy/CoinVisualizer_Coin.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/singleton.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

void CoinVisualizer::Awake() {
    ClaimInstance();
}

void CoinVisualizer::OnDestroy() {
    ReleaseInstance();
}

void CoinVisualizer::ShowCoin(const std::string& id, glm::vec3 startWorldPos,
                              engine::RectTransform* targetWorldPos, int count,
                              std::function<void()> onArrived) {
    if (_showCoinDic.count(id)) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        // Without a camera the start cannot be placed; a burst registered now would never arrive.
        engine::Log::Warning("[CoinVisualizer] no main camera; no coins shown");
        return;
    }
    _showCoinDic.emplace(id, std::move(onArrived));
    currentCount = count;
    glm::vec3 start = cam->WorldToScreenPoint(startWorldPos);
    // Through the canvas's own space and back, so a scaled or moved canvas lands on the same point.
    if (MyCanvas) {
        if (engine::RectTransform* canvasRect = MyCanvas->GetComponent<engine::RectTransform>()) {
            glm::vec2 local;
            if (canvasRect->ScreenToLocal(glm::vec2(start), local))
                start = glm::vec3(glm::vec2(canvasRect->LocalToScreen() * glm::vec3(local, 1.0f)), start.z);
        }
    }
    StartRoutine(Spawn(id, start, targetWorldPos, count));
}

engine::Routine CoinVisualizer::Spawn(std::string id, glm::vec3 start, engine::RectTransform* target,
                                      int count) {
    for (int i = 0; i < count; ++i) {
        co_await engine::Seconds(SpawnDelay);
        CoinVisualizer_Coin* coin = nullptr;
        for (CoinVisualizer_Coin* c : Coins)
            if (c && !c->gameObject()->activeSelf()) {
                coin = c;
                break;
            }
        if (!coin) continue;  // every coin is in the air: this one is skipped
        engine::Ref<CoinVisualizer> self(this);
        coin->Active_OnEnd = [self](const std::string& arrived) {
            if (CoinVisualizer* v = self.get()) v->OnCoinArrived(arrived);
        };
        coin->Launch(id, start, target, MoveDuration);
    }
}

void CoinVisualizer::OnCoinArrived(const std::string& id) {
    const auto it = _showCoinDic.find(id);
    if (it == _showCoinDic.end()) return;  // a later coin of a burst already reported
    std::function<void()> arrived = std::move(it->second);
    _showCoinDic.erase(it);
    if (arrived) arrived();
}
