/*
 * Checks how total memory is read from text, how an override replaces the real size, how the
 * device identifier is kept in the current settings store, and which cached assets a collection
 * drops. The override, current store, asset root and cache are reached through static calls, so
 * the tests that change them undo it before they end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/application.h"
#include "platform/assets/resources.h"
#include "platform/device/device_info.h"
#include "platform/device/memory.h"
#include "platform/store/settings_store.h"

using engine::DeviceInfo;
using engine::SettingsStore;

namespace {

TEST(DeviceInfo, ParsesMemTotalAndRefusesWhatItCannotRead) {
    // The result is in units of 1024 kB: 8049664 / 1024 = 7861. The line may come anywhere, use a
    // tab and lack a final newline.
    EXPECT_EQ(DeviceInfo::ParseMemInfo("MemTotal:        8049664 kB\nMemFree:  1 kB\n"), 7861);
    EXPECT_EQ(DeviceInfo::ParseMemInfo("MemFree: 5 kB\nMemTotal:\t3072000 kB"), 3000);
    EXPECT_EQ(DeviceInfo::ParseMemInfo(""), std::nullopt);
    EXPECT_EQ(DeviceInfo::ParseMemInfo("MemTotal: lots kB\n"), std::nullopt);
    EXPECT_EQ(DeviceInfo::ParseMemInfo("MemTotal: -5 kB\n"), std::nullopt);
    EXPECT_EQ(DeviceInfo::ParseMemInfo("MemTotal: 5000\n"), std::nullopt) << "no unit";
    // Too large for a 64-bit integer, so it is refused rather than wrapped or clamped.
    EXPECT_EQ(DeviceInfo::ParseMemInfo("MemTotal: 99999999999999999999 kB\n"), std::nullopt);
}

TEST(DeviceInfo, RealMemoryIsPositiveAndTheOverrideWins) {
    EXPECT_GT(DeviceInfo::systemMemorySize(), 0);
    DeviceInfo::SetSystemMemorySizeOverride(2048);
    EXPECT_EQ(DeviceInfo::systemMemorySize(), 2048);
    DeviceInfo::SetSystemMemorySizeOverride(std::nullopt);
    EXPECT_NE(DeviceInfo::systemMemorySize(), 2048);
}

TEST(DeviceInfo, IdentifierIsMadeOnceKeptInTheStoreAndRemadeWhenBroken) {
    auto store = SettingsStore::OpenMemory();
    SettingsStore::SetCurrent(store.get());
    const std::string id = DeviceInfo::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(DeviceInfo::deviceUniqueIdentifier(), id);
    EXPECT_EQ(store->GetString(DeviceInfo::kDeviceIdKey, ""), id);

    // An empty second store stands for a new install, so the identifier must come from the store
    // and not from a value remembered in the process.
    auto other = SettingsStore::OpenMemory();
    SettingsStore::SetCurrent(other.get());
    EXPECT_NE(DeviceInfo::deviceUniqueIdentifier(), id) << "another install";

    // A malformed stored value is replaced, and the new one is written back so that later calls
    // agree.
    other->SetString(DeviceInfo::kDeviceIdKey, "not-an-id");
    const std::string fresh = DeviceInfo::deviceUniqueIdentifier();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_EQ(other->GetString(DeviceInfo::kDeviceIdKey, ""), fresh);
    // The current store is set by raw pointer while this test owns both stores, so it is cleared
    // before they are destroyed.
    SettingsStore::SetCurrent(nullptr);
}

TEST(DeviceInfo, AppVersionIsTheApplications) {
    EXPECT_EQ(DeviceInfo::appVersion(), engine::Application::version());
    EXPECT_FALSE(DeviceInfo::appVersion().empty());
}

// A missing "value" key falls back to 0, so any JSON object decodes and real asset files can be
// loaded without matching this type.
struct Blob {
    int value = 0;
    static std::optional<Blob> FromJson(const nlohmann::json& j) {
        if (!j.is_object()) return std::nullopt;
        return Blob{j.value("value", 0)};
    }
};

TEST(Memory, CollectDropsOnlyCachedAssetsNobodyHolds) {
    engine::Resources::SetRoot(TAXI_TEST_ASSET_DIR);
    // Starts from an empty cache so that the counts below cover only the two assets loaded here.
    engine::Resources::ClearCache();
    auto held = engine::Resources::Load<Blob>("GlobalData");
    ASSERT_NE(held, nullptr);
    const Blob* heldAddress = held.get();
    engine::Resources::Load<Blob>("QualityProfiles/Low");  // cached, then let go
    EXPECT_EQ(engine::Memory::Collect(), 1);
    // The held pointer keeps the first object alive, so a reload would have to give a different
    // address.
    EXPECT_EQ(engine::Resources::Load<Blob>("GlobalData").get(), heldAddress) << "still cached";
    EXPECT_EQ(engine::Resources::UnloadUnusedAssets(), 0);
    // Once the last outside holder lets go, the cache alone keeps the asset and it becomes
    // collectable.
    held.reset();
    EXPECT_EQ(engine::Resources::UnloadUnusedAssets(), 1);
    engine::Resources::ClearCache();
    engine::Resources::SetRoot({});
}

}  // namespace
