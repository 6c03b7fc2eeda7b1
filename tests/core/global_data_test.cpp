/*
 * Checks how the global settings are loaded from GlobalData.json under the current resource root.
 * One test reads the shipped asset, the others write their own JSON to a scratch folder and ask
 * for the instance again. A failed load returns null and is tried again on the next call, while a
 * successful one is kept until the fixture resets the resources. Root and cache are shared by the
 * whole process, so tests must reset them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/GlobalData.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Resources;

namespace {

TEST(GlobalData, TheShippedAssetLoads) {
    Resources::SetRoot(TAXI_TEST_ASSET_DIR);
    Resources::ClearCache();
    // The capture has to exist before the first Instance call, because loading is what would write
    // the log lines.
    LogCapture log;
    const GlobalData* g = GlobalData::Instance();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Car_Prefa_HoodSmokeb, "HoodSmoke");
    EXPECT_EQ(g->FirstDefaultCar, 5);  // the classic taxi
    EXPECT_EQ(g->Car_Body_Crash_Health_Count, 50);
    EXPECT_EQ(g->Car_Consumables_Price, 80);
    EXPECT_EQ(log.Lines().size(), 0u) << "the shipped asset should be clean";
    Resources::SetRoot({});
}

// The scratch folder is declared before root because root is initialised from its path. Clearing
// the cache in the constructor keeps an instance loaded by an earlier test from answering for this
// folder.
class GlobalDataFolder : public ::testing::Test {
  protected:
    testsupport::TempDir scratch{"taxi-global"};
    fs::path root = scratch.path();
    GlobalDataFolder() {
        Resources::SetRoot(root);
        Resources::ClearCache();
    }
    ~GlobalDataFolder() override {
        Resources::SetRoot({});
        Resources::ClearCache();
    }
    // The temporary stream closes at the end of the statement, so the next load sees the complete
    // text, and an earlier file is replaced.
    void Write(const std::string& json) { std::ofstream(root / "GlobalData.json") << json; }
};

TEST_F(GlobalDataFolder, MissingAssetIsLoggedAndLookedForAgain) {
    {
        LogCapture log;
        EXPECT_EQ(GlobalData::Instance(), nullptr);
        EXPECT_GE(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.ContainsSubstring("[GlobalData]"));
    }
    // Two fields are left out on purpose: they must come back as 50 and 80.
    Write(R"({"Car_Prefa_HoodSmokeb": "Smoke2", "FirstDefaultCar": 3})");
    const GlobalData* g = GlobalData::Instance();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->FirstDefaultCar, 3);
    EXPECT_EQ(g->Car_Body_Crash_Health_Count, 50);
    EXPECT_EQ(g->Car_Consumables_Price, 80);
    Write(R"({"FirstDefaultCar": 4})");
    EXPECT_EQ(GlobalData::Instance()->FirstDefaultCar, 3) << "kept for the run once loaded";
}

TEST_F(GlobalDataFolder, BadFieldsKeepTheirDefaultsWithALogLine) {
    // Four known fields are bad by type or range, which gives the four errors counted below. The
    // misspelt fifth name is reported but not counted among them.
    Write(R"({
        "Car_Prefa_HoodSmokeb": 12,
        "FirstDefaultCar": -1,
        "Car_Body_Crash_Health_Count": 0,
        "Car_Consumables_Price": "80",
        "Car_Consumable_Price": 90
    })");
    LogCapture log;
    const GlobalData* g = GlobalData::Instance();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Car_Prefa_HoodSmokeb, "");
    EXPECT_EQ(g->FirstDefaultCar, 0);
    EXPECT_EQ(g->Car_Body_Crash_Health_Count, 50) << "0 crashes would divide by zero";
    EXPECT_EQ(g->Car_Consumables_Price, 80);
    EXPECT_EQ(log.Count(LogLevel::Error), 4u);
    EXPECT_TRUE(log.Contains("[GlobalData] unknown field \"Car_Consumable_Price\" ignored"));
    EXPECT_TRUE(
        log.ContainsSubstring("\"Car_Body_Crash_Health_Count\" should be a 32-bit integer of at least 1"));
}

TEST_F(GlobalDataFolder, AssetThatIsNotAnObjectIsRejectedAndRetried) {
    // This is valid JSON of the wrong shape, so the load itself must refuse it; the empty object
    // written next is accepted with its fields reported missing.
    Write("[1, 2]");
    LogCapture log;
    EXPECT_EQ(GlobalData::Instance(), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("should be a JSON object"));
    Write("{}");
    const GlobalData* g = GlobalData::Instance();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(log.ContainsSubstring("\"FirstDefaultCar\" missing"));
}

}  // namespace
