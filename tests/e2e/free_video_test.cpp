// The free page's video through the running game, in process: the player opens the currency shop
// from the coin board, goes to the free page and taps the video; our house ad runs to its end, the
// coins are paid when the message is closed, and the daily cap holds until the next day.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "content/control/ads.h"
#include "content/control/control_scene.h"
#include "content/game_content.h"
#include "economy/CoinSystem.h"
#include "economy/CurrencyShop_FreeTab.h"
#include "economy/HouseAdSystem.h"
#include "economy/PlayerCars.h"
#include "platform/clock.h"
#include "platform/object/scene.h"
#include "platform/object/scene_manager.h"
#include "platform/render/render_settings.h"
#include "platform/store/settings_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/window/render_device.h"
#include "support/engine_fixture.h"
#include "support/tap.h"
#include "taxi/UI_PassengerAd.h"

using namespace engine;

namespace {

class FreeVideoTest : public testsupport::EngineTest {
  protected:
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenMemory();
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateNull();

    FreeVideoTest() {
        SettingsStore::SetCurrent(store.get());
        PlayerCars::ReloadFromStore();
    }
    ~FreeVideoTest() override {
        RenderSettings::Reset();
        SettingsStore::SetCurrent(nullptr);
        PlayerCars::ReloadFromStore();
        Clock::SetDayOfYearForTesting(std::nullopt);
    }
    void SetUp() override {
        engine.AddSystem(&device->system());
        content::RegisterGameContent();
    }
    void TearDown() override { engine.RemoveSystem(&device->system()); }

    static GameObject* Find(std::string_view path) {
        const std::size_t slash = path.find('/');
        for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects()) {
            if (root->name() != path.substr(0, slash)) continue;
            if (slash == std::string_view::npos) return root;
            if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    }
    static bool Shown(std::string_view path) {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    // Every label shown under path whose text would be dropped because its lines do not fit its box.
    static std::string Clipped(std::string_view path) {
        std::string out;
        GameObject* root = Find(path);
        if (!root) return "no " + std::string(path);
        for (Text* t : root->GetComponentsInChildren<Text>(false)) {
            auto* rt = t->gameObject()->GetComponent<RectTransform>();
            if (t->text().empty() || !rt) continue;
            if (t->preferredHeight() > rt->rect().size.y + 0.5f) out += t->gameObject()->Path() + " ";
        }
        return out;
    }
    void Tap(const std::string& path) {
        ASSERT_TRUE(testsupport::Tap(path));
        Frames(3);
    }
};

constexpr const char* kHouseAd = "HouseAdCanvas/HouseAd";
constexpr const char* kFreePage = "CurrencyShopCanvas/CurrencyShop/Frame/FreeTab";

TEST_F(FreeVideoTest, TheVideoRunsToItsEndPaysOnceAndTheDailyCapHolds) {
    Clock::SetDayOfYearForTesting(200);
    // Nine of today's ten ads are already watched: this video is the last one today.
    store->SetInt("Ad_AdLastDay", 200);
    store->SetInt("Ad_AdCount", 9);
    SceneManager::LoadScene(content::kControlScene);
    Frames(40);
    Tap("MenuCanvas/Splash/StartButton");
    Frames(30);

    Tap("TopBarCanvas/TopBar/CoinBoard");
    Tap("CurrencyShopCanvas/CurrencyShop/Frame/FreeTabButton");
    ASSERT_TRUE(Shown(kFreePage));
    EXPECT_FALSE(Shown(kHouseAd));
    ASSERT_TRUE(Shown(std::string(kFreePage) + "/Video/AdAvailble"));
    const int before = CoinSystem::Coin();
    const int reward = content::control::AdTuning::Get().AdReward_Reward;
    ASSERT_GT(reward, 0);

    Tap(std::string(kFreePage) + "/Video/AdAvailble/WatchButton");
    ASSERT_TRUE(Shown(kHouseAd));
    // The ad is on top of the shop: the shop's buttons cannot be reached under it.
    EXPECT_FALSE(testsupport::Reachable(Find("CurrencyShopCanvas/CurrencyShop/Frame/CloseButton")));
    EXPECT_EQ(Clipped(kHouseAd), "");
    Frames(14 * 60);
    EXPECT_TRUE(Shown(kHouseAd));
    EXPECT_EQ(CoinSystem::Coin(), before);
    Frames(90);
    EXPECT_FALSE(Shown(kHouseAd));
    Tap("MessageBoxCanvas/MessageBox/Card/OkButton");
    Frames(60);
    EXPECT_EQ(CoinSystem::Coin(), before + reward);
    EXPECT_EQ(store->GetInt("Ad_AdCount", 0), 10);
    ASSERT_NE(content::control::AdCounter::Instance, nullptr);
    EXPECT_EQ(content::control::AdCounter::Instance->shown, 1);
    EXPECT_EQ(content::control::AdCounter::Instance->rewarded, 1);
    const nlohmann::json report = content::ReportGameState();
    EXPECT_EQ(report["ads"], (nlohmann::json{{"shown", 1}, {"rewarded", 1}}));
    // The video is cooling down now; the page shows its countdown.
    EXPECT_TRUE(Shown(std::string(kFreePage) + "/Video/Ad_Timer"));
    GameObject* time = Find(std::string(kFreePage) + "/Video/Ad_Timer/Time");
    ASSERT_NE(time, nullptr);
    EXPECT_FALSE(time->GetComponent<Text>()->text().empty());
    EXPECT_EQ(Clipped(kFreePage), "");
    EXPECT_FALSE(Shown(std::string(kFreePage) + "/Video/AdAvailble"));

    // The eleventh ad of the day, asked for by the gem fare's offer, is refused without showing.
    int answer = -1;
    UI_PassengerAd::Ads.ShowAd("PassengerAd", false, [&](int r) { answer = r; });
    EXPECT_EQ(answer, 4);
    EXPECT_FALSE(Shown(kHouseAd));

    // The next day it runs; the player closes it early and nothing is paid or counted.
    Clock::SetDayOfYearForTesting(201);
    answer = -1;
    UI_PassengerAd::Ads.ShowAd("PassengerAd", false, [&](int r) { answer = r; });
    ASSERT_TRUE(Shown(kHouseAd));
    Frames(60);
    Tap(std::string(kHouseAd) + "/Card/CloseButton");
    EXPECT_EQ(answer, 1);
    EXPECT_FALSE(Shown(kHouseAd));
    EXPECT_EQ(store->GetInt("Ad_AdCount", -1), 0);
    EXPECT_EQ(CoinSystem::Coin(), before + reward);
}

}  // namespace
