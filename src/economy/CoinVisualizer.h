#pragma once
// The flying-coins effect: a burst of coin images from a point of the 3D world to a rectangle of the
// interface (the coin board). The first coin of a burst to arrive runs the burst's callback.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/singleton.h"
#include "platform/routine.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine
class CoinVisualizer_Coin;

class CoinVisualizer : public engine::Component, public engine::Singleton<CoinVisualizer> {
  public:
    std::vector<CoinVisualizer_Coin*> Coins;  // pool
    engine::Canvas* MyCanvas = nullptr;
    float SpawnDelay = 0.05f;   // seconds between coins
    float MoveDuration = 0.8f;  // seconds of flight
    int currentCount = 0;
    std::map<std::string, std::function<void()>> _showCoinDic;  // burst id -> arrival callback

    // A burst already waiting under id makes the call do nothing.
    void ShowCoin(const std::string& id, glm::vec3 startWorldPos, engine::RectTransform* targetWorldPos,
                  int count, std::function<void()> onArrived);
    void OnCoinArrived(const std::string& id);

    void Awake() override;
    void OnDestroy() override;

  private:
    engine::Routine Spawn(std::string id, glm::vec3 start, engine::RectTransform* target, int count);
};
