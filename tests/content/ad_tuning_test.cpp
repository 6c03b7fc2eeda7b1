// The ads' tuning comes from its asset: the channel links must pass the link opener, and the house ad
// must find every car it promotes in the catalogue, or the player meets a dead button or an empty card.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/control/ads.h"
#include "economy/CarDatabase.h"
#include "economy/EconomyTestSupport.h"
#include "platform/device/link_opener.h"
#include "platform/log.h"
#include "support/engine_fixture.h"

using content::control::AdTuning;

namespace {

class AdTuningTest : public testsupport::EngineTest {
  protected:
    econtest::StoreScope scope;
};

TEST_F(AdTuningTest, TheShippedTuningHangsTogether) {
    // Opened before the tuning is fetched, so that complaints raised while reading it are caught.
    engine::LogCapture log;
    const AdTuning t = AdTuning::Get();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_GT(t.LimitCount, 0);
    EXPECT_GT(t.AdReward_Reward, 0);
    EXPECT_GT(t.SecondToConfirm, 0);
    EXPECT_FLOAT_EQ(t.rewardedSeconds, 15.0f);
    EXPECT_GT(t.interstitialSkipAfter, 0.0f);
    EXPECT_LT(t.interstitialSkipAfter, t.rewardedSeconds);
    for (const std::string& url : {t.TelegramURL, t.InstagramURL})
        EXPECT_TRUE(engine::LinkOpener::IsAllowed(url, t.marketScheme)) << url;
    EXPECT_FALSE(t.marketScheme.empty());
    EXPECT_FALSE(t.headline.empty());

    const CarDatabase* db = CarDatabase::Instance();
    ASSERT_NE(db, nullptr);
    // An empty list would pass the loop below without checking a single car.
    ASSERT_FALSE(t.cars.empty());
    for (const std::string& name : t.cars) {
        bool found = false;
        // Names are compared exactly, so a promoted car spelled differently from the catalogue
        // fails here.
        for (const DataBase_Car& c : db->cars) found = found || c.carName == name;
        EXPECT_TRUE(found) << name;
    }
}

TEST_F(AdTuningTest, BadFieldsKeepTheirDefaultsAndAreLogged) {
    engine::LogCapture log;
    // Each entry is bad in its own way: a count below zero, numbers where a flag and a text
    // belong, a duration of zero, a list with one wrong element and an unknown key.
    const auto t =
        AdTuning::FromJson(nlohmann::json{{"LimitCount", -3},
                                          {"TimingAd", 7},
                                          {"TelegramURL", 5},
                                          {"houseAd", {{"rewardedSeconds", 0}, {"cars", {"Peykan", 3}}}},
                                          {"Typo", 1}});
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->LimitCount, 10);
    EXPECT_FALSE(t->TimingAd);
    EXPECT_EQ(t->TelegramURL, "");
    EXPECT_FLOAT_EQ(t->rewardedSeconds, 15.0f);
    // A bad element costs only itself: the 3 is dropped and "Peykan" stays.
    EXPECT_EQ(t->cars, std::vector<std::string>{"Peykan"});
    // Six entries are bad and four messages are enough; the two levels are added up, so a
    // complaint may be logged as either.
    EXPECT_GE(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 4u);
    // Bad fields fall back to defaults, but a document that isn't an object gives no tuning at
    // all.
    EXPECT_FALSE(AdTuning::FromJson(nlohmann::json::array()).has_value());
}

}  // namespace
