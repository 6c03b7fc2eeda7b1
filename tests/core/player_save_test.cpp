/*
 * Exercises the saved-value layer that sits on the current settings store and keeps a registry of
 * the keys written through it. Most tests use an in-memory store and look at both sides: they
 * write through PlayerSave and read the raw store, or plant raw values and read them back through
 * PlayerSave. One test goes through a folder on disk. A store must be made current before
 * PlayerSave is used, and the registry has to follow whichever store that is.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/PlayerSave.h"
#include "platform/log.h"
#include "platform/store/settings_store.h"
#include "support/temp_dir.h"

using engine::SettingsStore;
using Keys = std::vector<std::string>;

namespace {

// The store member is built before the constructor body makes it current. The destructor body
// withdraws it before the member is destroyed, so no pointer to a dead store stays current.
class PlayerSaveTest : public ::testing::Test {
  protected:
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenMemory();
    PlayerSaveTest() { SettingsStore::SetCurrent(store.get()); }
    ~PlayerSaveTest() override { SettingsStore::SetCurrent(nullptr); }
    // The fallback tells a registry that was never written from one written as empty text, which
    // is what DeleteAll leaves behind.
    std::string Registry() const { return store->GetString("PlayerSave_AllKeys", "<none>"); }
};

TEST_F(PlayerSaveTest, RegistryStartsWithTheEmptyKeyAndRecordsEachKeyOnce) {
    EXPECT_EQ(PlayerSave::GetAllKeys(), Keys{""});
    EXPECT_EQ(Registry(), "<none>") << "loading the registry writes nothing";

    PlayerSave::SetInt("Car_Peykan_Wire", 1);
    // The leading separator comes from joining the initial empty entry with the new key.
    EXPECT_EQ(Registry(), ";Car_Peykan_Wire");
    PlayerSave::SetInt("Car_Peykan_Wire", 2);
    PlayerSave::SetFloat("FuelValue", 3.5f);
    PlayerSave::SetString("Owned", "Peykan");
    PlayerSave::SetBool("Tutorial-Drive", true);
    PlayerSave::SetLong("Coins64", 5);
    PlayerSave::SetFloat("FuelValue", 4.f);
    EXPECT_EQ(Registry(), ";Car_Peykan_Wire;FuelValue;Owned;Tutorial-Drive;Coins64");
    EXPECT_EQ(PlayerSave::GetAllKeys(),
              (Keys{"", "Car_Peykan_Wire", "FuelValue", "Owned", "Tutorial-Drive", "Coins64"}));

    // Written straight to the store or only read: not recorded.
    store->SetInt("Quality", 1);
    // Passing a default to a read must not create or record the key, so the count stays at the
    // empty entry plus five names.
    PlayerSave::GetInt("NitroValue", 65);
    EXPECT_EQ(PlayerSave::GetAllKeys().size(), 6u);
}

TEST_F(PlayerSaveTest, DeleteKeyAndDeleteAllMaintainTheRegistry) {
    PlayerSave::SetInt("a", 1);
    PlayerSave::SetInt("b", 2);
    PlayerSave::DeleteKey("a");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(Registry(), ";b");
    // Deleting a key that was never saved must leave the registry text as it was.
    PlayerSave::DeleteKey("never");
    EXPECT_EQ(Registry(), ";b");

    store->SetInt("Quality", 0);  // direct keys go too
    PlayerSave::DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("Quality"));
    // After DeleteAll the list has no entries at all, not even the initial empty one, which is why
    // the next key is stored as "c" without a separator.
    EXPECT_EQ(Registry(), "");
    EXPECT_TRUE(PlayerSave::GetAllKeys().empty());
    PlayerSave::SetInt("c", 3);
    EXPECT_EQ(Registry(), "c");
}

TEST_F(PlayerSaveTest, RegistryFollowsTheCurrentStore) {
    PlayerSave::SetInt("first", 1);
    auto other = SettingsStore::OpenMemory();
    // The doubled separator must survive parsing as an empty entry in the middle, and the append
    // below must keep it: "x;;y" becomes "x;;y;z".
    other->SetString("PlayerSave_AllKeys", "x;;y");
    SettingsStore::SetCurrent(other.get());
    EXPECT_EQ(PlayerSave::GetAllKeys(), (Keys{"x", "", "y"}));
    PlayerSave::SetInt("z", 1);
    EXPECT_EQ(other->GetString("PlayerSave_AllKeys", ""), "x;;y;z");
    EXPECT_EQ(Registry(), ";first") << "the old store is left alone";

    // A new store in the old one's memory is still a new store.
    other.reset();
    // The new store may be given the address just freed, so comparing pointers is not enough to
    // notice the change; stale entries x, y and z would show up here.
    other = SettingsStore::OpenMemory();
    SettingsStore::SetCurrent(other.get());
    EXPECT_EQ(PlayerSave::GetAllKeys(), Keys{""});
    // Switches back while the local store is still alive, so the current pointer never refers to
    // it after the test ends.
    SettingsStore::SetCurrent(store.get());
}

TEST_F(PlayerSaveTest, BoolsAreNonZeroInts) {
    PlayerSave::SetBool("t", true);
    PlayerSave::SetBool("f", false);
    // The fallback of -1 is neither 1 nor 0, so a value that was not written could not pass.
    EXPECT_EQ(store->GetInt("t", -1), 1);
    EXPECT_EQ(store->GetInt("f", -1), 0);
    store->SetInt("two", 2);
    store->SetInt("minus", -1);
    store->SetString("text", "1");
    EXPECT_TRUE(PlayerSave::GetBool("two", false));
    EXPECT_TRUE(PlayerSave::GetBool("minus", false));
    // The default is the opposite of the stored value, which proves that the stored 0 was used.
    EXPECT_FALSE(PlayerSave::GetBool("f", true));
    EXPECT_TRUE(PlayerSave::GetBool("missing", true));
    EXPECT_FALSE(PlayerSave::GetBool("missing", false));
    EXPECT_FALSE(PlayerSave::GetBool("text", false)) << "a string is not an int";
}

// Longs are kept as text in the store, so the full 64-bit range survives, both limits included.
TEST_F(PlayerSaveTest, LongsAreStrictDecimalText) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    PlayerSave::SetLong("max", kMax);
    PlayerSave::SetLong("min", kMin);
    EXPECT_EQ(store->GetString("max", ""), "9223372036854775807");
    EXPECT_EQ(store->GetString("min", ""), "-9223372036854775808");
    EXPECT_EQ(PlayerSave::GetLong("max", 0), kMax);
    EXPECT_EQ(PlayerSave::GetLong("min", 0), kMin);
    EXPECT_EQ(PlayerSave::GetLong("missing", -77), -77);

    struct Case {
        const char* text;
        std::int64_t expected;  // 42 is the default passed in
    };
    // The whole text must be digits with an optional minus. Leading zeros are fine, but a plus, a
    // space or a trailing letter gives the default. One past either limit also gives 42 and is not
    // clamped.
    const Case cases[] = {
        {"12", 12},
        {"-12", -12},
        {"007", 7},
        {"12x", 42},
        {"", 42},
        {"-", 42},
        {"+5", 42},
        {" 5", 42},
        {"5 ", 42},
        {"1.5", 42},
        {"0x10", 42},
        {"9223372036854775808", 42},
        {"-9223372036854775809", 42},
    };
    for (const Case& c : cases) {
        store->SetString("k", c.text);
        EXPECT_EQ(PlayerSave::GetLong("k", 42), c.expected) << '"' << c.text << '"';
    }
    store->SetInt("int", 5);
    EXPECT_EQ(PlayerSave::GetLong("int", 42), 42) << "an int key is not a long";
}

TEST(PlayerSaveFile, RegistryIsReadBackFromDisk) {
    // The store makes the folder itself.
    const testsupport::TempDir scratch("taxi-save");
    const auto dir = scratch.path() / "save";
    {
        // The inner scope destroys this store before the folder is opened again, so the second
        // block reads what reached the disk.
        auto store = SettingsStore::Open(dir);
        SettingsStore::SetCurrent(store.get());
        PlayerSave::SetInt("Car_Peykan_Tire", 1);
        PlayerSave::SetFloat("NitroValue", 30.f);
    }
    {
        auto store = SettingsStore::Open(dir);
        SettingsStore::SetCurrent(store.get());
        EXPECT_EQ(PlayerSave::GetAllKeys(), (Keys{"", "Car_Peykan_Tire", "NitroValue"}));
        EXPECT_EQ(PlayerSave::GetFloat("NitroValue", 65.f), 30.f);
    }
    SettingsStore::SetCurrent(nullptr);
}

// Values with a range: a stored value outside it is treated like a row of the wrong kind, with
// one warning, and the owner's default or clamp.
TEST_F(PlayerSaveTest, RangeCheckedReadsTakeTheDefaultOrTheClampForValuesOutOfRange) {
    using R = PlayerSave::OutOfRange;
    const float inf = std::numeric_limits<float>::infinity();
    struct FloatCase {
        float stored;
        R rule;
        float expected;
        bool warned;
    };
    // Both ends of the range are valid and give no warning. An infinity takes the default of 0.75
    // even under Clamp, while 3e38 is large but finite and clamps to 1.
    const FloatCase floats[] = {
        {0.25f, R::Clamp, 0.25f, false}, {0.0f, R::Clamp, 0.0f, false}, {1.0f, R::Clamp, 1.0f, false},
        {1.5f, R::Clamp, 1.0f, true},    {-0.2f, R::Clamp, 0.0f, true}, {2.5f, R::UseDefault, 0.75f, true},
        {inf, R::Clamp, 0.75f, true},    {-inf, R::Clamp, 0.75f, true}, {3e38f, R::Clamp, 1.0f, true},
    };
    for (const FloatCase& c : floats) {
        store->SetFloat("Car_x_Oil", c.stored);
        // A new capture per row counts that row alone. The key stays the same throughout, so a
        // different bad value has to warn again.
        engine::LogCapture log;
        EXPECT_EQ(PlayerSave::GetFloatInRange("Car_x_Oil", 0.75f, 0.0f, 1.0f, c.rule), c.expected)
            << c.stored;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warned ? 1u : 0u) << c.stored;
        if (c.warned) {
            EXPECT_TRUE(log.ContainsSubstring("\"Car_x_Oil\"")) << c.stored;
        }
    }
    struct IntCase {
        int stored;
        R rule;
        int expected;
        bool warned;
    };
    // With INT_MAX as the upper bound no int can be too large, so just the negative rows warn.
    const IntCase ints[] = {
        {12345, R::Clamp, 12345, false}, {0, R::Clamp, 0, false},         {-50, R::Clamp, 0, true},
        {INT_MIN, R::Clamp, 0, true},    {-1, R::UseDefault, 3000, true}, {INT_MAX, R::Clamp, INT_MAX, false},
    };
    for (const IntCase& c : ints) {
        store->SetInt("Coin", c.stored);
        engine::LogCapture log;
        EXPECT_EQ(PlayerSave::GetIntInRange("Coin", 3000, 0, INT_MAX, c.rule), c.expected) << c.stored;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warned ? 1u : 0u) << c.stored;
    }

    // A missing key or one of another kind is the default, as for every read; nothing is written.
    store->SetString("Gem", "six");
    EXPECT_EQ(PlayerSave::GetIntInRange("Gem", 6, 0, INT_MAX, R::Clamp), 6);
    EXPECT_EQ(PlayerSave::GetFloatInRange("missing", 0.5f, 0.0f, 1.0f, R::Clamp), 0.5f);
    EXPECT_EQ(store->GetString("Gem", ""), "six");
    // INT_MAX is what the last row stored; the reads did not write a corrected value back.
    EXPECT_EQ(store->GetInt("Coin", 0), INT_MAX);

    // The same bad value read every frame is reported once.
    store->SetInt("Coin", -7);
    engine::LogCapture log;
    for (int frame = 0; frame < 5; ++frame) PlayerSave::GetIntInRange("Coin", 3000, 0, INT_MAX, R::Clamp);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
