/*
 * Binds the engine's current settings store, the resource root and the garage to test data for as
 * long as a StoreScope lives. The constructor installs the store before PlayerCars reads from it,
 * and the destructor detaches store and root again, so the scope has to outlive the economy calls
 * of a test. OneDayChallenge builds a loaded manager on its own game object.
 */
#pragma once
// A fresh in-memory store and the shipped assets for every economy test.
#include <filesystem>
#include <memory>

#include "economy/DailyChallengeData.h"
#include "economy/DailyChallengeManager.h"
#include "economy/PlayerCars.h"
#include "platform/assets/resources.h"
#include "platform/object/game_object.h"
#include "platform/store/settings_store.h"

namespace econtest {

class StoreScope {
  public:
    StoreScope() {
        engine::SettingsStore::SetCurrent(store.get());
        engine::Resources::SetRoot(TAXI_TEST_ASSET_DIR);
        engine::Resources::ClearCache();
        PlayerCars::ReloadFromStore();
    }
    ~StoreScope() {
        // Runs while the store is still alive, since members are destroyed after this body, so the
        // engine is not left pointing at a dead one.
        engine::SettingsStore::SetCurrent(nullptr);
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }
    StoreScope(const StoreScope&) = delete;
    StoreScope& operator=(const StoreScope&) = delete;

    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenMemory();
};

// A challenge manager whose series is one day asking for `required` deeds of `type`.
inline DailyChallengeManager* OneDayChallenge(ChallengeType type, int required, const char* name) {
    DailyChallengeData series;
    series.Days.push_back({});
    series.Days[0].ChallengeType = type;
    series.Days[0].RequiredCount = required;
    series.Days[0].Reward = {RewardType::Coin, 100};
    series.Validate(name);
    auto* m = engine::GameObject::Create("Challenges")->AddComponent<DailyChallengeManager>();
    // The series is set before Load, which is called on a manager that already has its data.
    m->_data = std::make_shared<const DailyChallengeData>(std::move(series));
    m->Load();
    return m;
}

}  // namespace econtest
