#pragma once
// The figures of the scene: regular people for walkers and ordinary passengers, and the dark-suited VIP
// figures. A figure is lent by activating it and given back by deactivating it (NpcPawn::Deactive); the
// pool grows when every figure is out and never shrinks.
#include <vector>

#include "platform/object/component.h"

namespace engine {
class GameObject;
}
class NpcPawn;

class NpcPawnPool : public engine::Component {
  public:
    struct TemplateEntry {
        const engine::GameObject* prefab = nullptr;  // carries an NpcPawn
        int weight = 1;
    };

    static inline NpcPawnPool* Instance = nullptr;

    std::vector<TemplateEntry> regularTemplates;
    std::vector<TemplateEntry> vipTemplates;  // weights ignored
    int initialSize = 10;
    std::vector<const engine::GameObject*> extraTemplates;
    std::vector<NpcPawn*> pool;
    std::vector<NpcPawn*> vipPool;
    int totalWeight = 0;

    void Awake() override;
    void OnDestroy() override;
    bool HasFrameHooks() const override { return false; }

    // The first figure not in use, shown; a new one when all are out. Null without templates.
    NpcPawn* Get(bool isVip);
    void AddEditorsToList();

  private:
    NpcPawn* Create(bool isVip);
};
