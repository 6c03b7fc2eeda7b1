// The billboard link registry and its tuning asset.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "online/BillboardUrls.h"
#include "platform/log.h"
#include "support/log_lines.h"

namespace {

// The registry is reached through static calls, so its entries outlive a single test. Clearing it
// on both sides gives each test an empty registry, whatever ran before it.
class BillboardUrlsTest : public ::testing::Test {
  protected:
    void SetUp() override { BillboardUrls::Clear(); }
    void TearDown() override { BillboardUrls::Clear(); }
};

TEST_F(BillboardUrlsTest, SetReplaceRemoveAndRefuseAnEmptyName) {
    engine::LogCapture log;
    BillboardUrls::SetUrl("Billboard_Taxi", "https://a.example/1");
    BillboardUrls::SetUrl("Billboard_Taxi", "https://a.example/2");
    EXPECT_EQ(BillboardUrls::GetUrl("Billboard_Taxi"), "https://a.example/2");
    EXPECT_EQ(BillboardUrls::GetUrl("billboard_taxi"), "") << "names are case-sensitive";
    EXPECT_EQ(BillboardUrls::GetUrl(""), "");
    // A refused name leaves one log line and stores nothing, so the lookup after it still gives
    // the empty string that stands for "no link".
    BillboardUrls::SetUrl("", "https://a.example/3");
    EXPECT_EQ(testsupport::CountLines(log, "[BillboardUrls] Cannot set URL: Material name is null or empty."),
              1u);
    EXPECT_EQ(BillboardUrls::GetUrl(""), "");
    // Setting an empty link is how an entry is removed, and the removal is logged once.
    BillboardUrls::SetUrl("Billboard_Taxi", "");
    EXPECT_EQ(BillboardUrls::GetUrl("Billboard_Taxi"), "");
    EXPECT_EQ(testsupport::CountLines(log, "[BillboardUrls] Removed URL for material: Billboard_Taxi"), 1u);
}

TEST_F(BillboardUrlsTest, AssetFilesItsLinksAndABadAssetChangesNothing) {
    // This entry is made before the good asset and the three bad ones, so finding it at the end
    // shows that neither kind of load wipes links set earlier.
    BillboardUrls::SetUrl("Kept", "https://a.example/kept");
    EXPECT_TRUE(BillboardUrls::LoadFrom(nlohmann::json::parse(
        R"({"links": {"Billboard_Radio": "https://a.example/radio", "Billboard_Soda": "", "Odd": 3}})")));
    EXPECT_EQ(BillboardUrls::GetUrl("Billboard_Radio"), "https://a.example/radio");
    EXPECT_EQ(BillboardUrls::GetUrl("Billboard_Soda"), "");
    EXPECT_EQ(BillboardUrls::GetUrl("Odd"), "");
    for (const char* bad : {R"([1, 2])", R"({"links": ["x"]})", R"({"other": {}})"})
        EXPECT_FALSE(BillboardUrls::LoadFrom(nlohmann::json::parse(bad))) << bad;
    EXPECT_EQ(BillboardUrls::GetUrl("Kept"), "https://a.example/kept");
}

}  // namespace
