#pragma once
// A fresh in-memory store and the shipped assets for every economy test.
#include <filesystem>
#include <memory>

#include "economy/PlayerCars.h"
#include "platform/assets/resources.h"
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
        engine::SettingsStore::SetCurrent(nullptr);
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }
    StoreScope(const StoreScope&) = delete;
    StoreScope& operator=(const StoreScope&) = delete;

    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenMemory();
};

}  // namespace econtest
