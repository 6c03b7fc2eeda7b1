#pragma once
// An engine test with its own in-memory settings store.
#include <memory>

#include "platform/store/settings_store.h"
#include "support/engine_fixture.h"

namespace coretest {

class StoreTest : public testsupport::EngineTest {
  protected:
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenMemory();
    StoreTest() { engine::SettingsStore::SetCurrent(store.get()); }
    ~StoreTest() override { engine::SettingsStore::SetCurrent(nullptr); }
};

}  // namespace coretest
