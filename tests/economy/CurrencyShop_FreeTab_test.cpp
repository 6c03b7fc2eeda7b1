/*
 * Checks how a wallet page pays coins for a watched video and for visits to two channels, and when
 * it refuses. The fixture hosts the page in a wallet scene with scripted ads, recorded links and a
 * wall clock that the tests move by hand. A video runs from click to pending ad to answer to
 * message box, and the coins arrive when the box is closed. A channel visit runs from click to
 * lost focus to regained focus and is judged by the time away. The saved key texts are pinned at
 * the end.
 */
#include "economy/CurrencyShop_FreeTab.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/MessageBox.h"
#include "core/NecessaryInfo.h"
#include "economy/AdTestScene.h"
#include "economy/CoinSystem.h"
#include "economy/EconomyTestSupport.h"
#include "economy/WalletTestScene.h"
#include "platform/clock.h"
#include "platform/device/link_opener.h"
#include "platform/store/settings_store.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

class FreeTabTest : public testsupport::EngineTest {
  protected:
    econtest::StoreScope scope;
    std::optional<econtest::WalletScene> wallet;
    std::optional<adtest::AdScene> ads;
    engine::RecordingLinkOpener links;
    NecessaryInfo* info = nullptr;
    MessageBox* box = nullptr;
    CurrencyShop_FreeTab* page = nullptr;
    // Seconds read by the page through its wallClock callback. Running frames does not move it, so
    // the length of a visit is exactly what a test adds here.
    double wall = 1000.0;

    // A channel opened, the game left for `away` seconds of the wall clock, and come back to.
    void Visit(void (CurrencyShop_FreeTab::*click)(), double away) {
        (page->*click)();
        // The order matters: the clock has to move between losing and regaining focus, or the page
        // sees a visit of zero seconds.
        engine.SetApplicationFocus(false);
        wall += away;
        engine.SetApplicationFocus(true);
    }

    // The wallet scene comes first because its canvas is the parent of the page. The reward
    // amounts and the page's widgets are filled in before Frames(1), so the first full frame
    // already finds them.
    void SetUp() override {
        engine::Clock::SetDayOfYearForTesting(40);
        engine::LinkOpener::SetCurrent(&links);
        wallet.emplace();
        ads.emplace();
        engine::GameObject* go = engine::GameObject::Create("Services");
        info = go->AddComponent<NecessaryInfo>();
        info->AdReward_Reward = 150;
        // A cool-down of two seconds, short enough to be run out with about 120 frames at 60 a
        // second.
        info->AdReward_Delay = 2.0f;
        info->FreeCoin_Telegram = 1200;
        info->FreeCoin_Instagram = 80;
        engine::GameObject* mb = engine::GameObject::Create("MessageBox");
        box = mb->AddComponent<MessageBox>();
        box->UpLineText = econtest::UiObject("Up", mb->transform())->AddComponent<engine::Text>();
        box->CenterLineText = econtest::UiObject("Center", mb->transform())->AddComponent<engine::Text>();
        box->DownLineText = econtest::UiObject("Down", mb->transform())->AddComponent<engine::Text>();

        engine::GameObject* p = econtest::UiObject("FreeTab", wallet->canvas->transform());
        page = p->AddComponent<CurrencyShop_FreeTab>();
        const auto obj = [&](const char* n) { return econtest::UiObject(n, p->transform()); };
        const auto text = [&](const char* n) { return obj(n)->AddComponent<engine::Text>(); };
        page->AdAvailble = obj("AdAvailble");
        page->Ad_NotAvailble = obj("Ad_NotAvailble");
        page->Ad_Timer = obj("Ad_Timer");
        page->Ad_TimerText = text("TimerText");
        page->TelegramCoinTex = text("TelegramCoin");
        page->InstagramCoinText = text("InstagramCoin");
        page->ShareCoinText = text("ShareCoin");
        page->TelegramTick = obj("TelegramTick");
        page->InstagramTick = obj("InstagramTick");
        page->ShareTick = obj("ShareTick");
        page->TelegramURL = "https://t.me/our_taxi";
        page->InstagramURL = "https://instagram.com/our_taxi";
        page->wallClock = [this] { return wall; };
        Frames(1);
        wallet->wallet->SetState(VisibilityState::IsShowen);
    }
    void TearDown() override {
        // The opener is a member of the fixture, so the global pointer to it must be cleared
        // before the fixture is destroyed.
        engine::LinkOpener::SetCurrent(nullptr);
        engine::Clock::SetDayOfYearForTesting(std::nullopt);
    }
    adtest::ScriptedAds& Ads() { return *ads->systems[0]; }
    int Coins() { return CoinSystem::Coin(); }
    // What the message box shows: its three lines, or "none".
    std::string Shown() {
        if (!box->gameObject()->activeSelf()) return "none";
        return box->UpLineText->text() + "|" + box->CenterLineText->text() + "|" + box->DownLineText->text();
    }
    bool On(engine::GameObject* o) { return o->activeSelf(); }
};

TEST_F(FreeTabTest, RewardLabelsAndTheVideoPaysOnClosingThenCoolsDown) {
    EXPECT_EQ(page->TelegramCoinTex->text(), "ﻪﮑﺳ 1,200");
    EXPECT_EQ(page->InstagramCoinText->text(), "ﻪﮑﺳ 80");
    // SetUp sets no share amount, so this 100 does not come from the fixture, unlike the two
    // labels above.
    EXPECT_EQ(page->ShareCoinText->text(), "ﻪﮑﺳ 100");
    ASSERT_EQ(page->CurrentState, CurrencyShop_FreeTab::AdState::Availble);
    EXPECT_TRUE(On(page->AdAvailble));
    EXPECT_FALSE(On(page->Ad_Timer));

    const int before = Coins();
    page->OnClickShowAd();
    ASSERT_EQ(Ads().pending.size(), 1u);
    EXPECT_EQ(ads->manager->currentAdPlace, "free_coin");
    // The answer opens the message but leaves the balance alone; the payment hangs on OnOkClick
    // below.
    Ads().Answer(AdShowResult::Showed);
    EXPECT_EQ(Shown(), "|ﺎﻤﺷ ﻪﺑ ﯽﺗﺎﻐﯿﻠﺒﺗ ىﻮﯾﺪﯾﻭ ﻩﺰﯾﺎﺟ ﻪﻜﺳ 150|");
    EXPECT_EQ(Coins(), before);  // paid when the message is closed
    box->OnOkClick();
    EXPECT_EQ(Coins(), before + 150);

    EXPECT_EQ(page->CurrentState, CurrencyShop_FreeTab::AdState::Timer);
    EXPECT_TRUE(On(page->Ad_Timer));
    EXPECT_FALSE(On(page->AdAvailble));
    page->OnClickShowAd();  // during the cool-down: no ad
    EXPECT_TRUE(Ads().pending.empty());
    Frames(30);
    EXPECT_EQ(page->Ad_TimerText->text(), "0:02");  // 1.5 s left rounds half to even
    // Together with the 30 frames above this makes 130 frames, about 2.17 s, just past the
    // two-second delay.
    Frames(100);
    EXPECT_EQ(page->CurrentState, CurrencyShop_FreeTab::AdState::Availble);
}

TEST_F(FreeTabTest, RefusalsShowTheirMessageAndPayNothing) {
    const struct {
        AdShowResult result;
        const char* message;
    } cases[] = {
        {AdShowResult::CancelledByUser, "ﯽﺗﺎﻐﯿﻠﺒﺗ ىﻮﯾﺪﯾﻭ ﺪﯾﺎﺑ ﻩﺰﯾﺎﺟ ﺖﻓﺎﯾﺭﺩ ىﺍﺮﺑ||.ﺪﯿﻨﻛ ﻩﺪﻫﺎﺸﻣ ﺎﻬﺘﻧﺍ ﺎﺗ ﺍﺭ"},
        {AdShowResult::Failed, "none"},
    };
    const int before = Coins();
    // A cancelled video explains that it must be watched to the end, while a failed one stays
    // silent. Neither pays or starts the timer, which is also what lets the second case click
    // again straight away.
    for (const auto& c : cases) {
        page->OnClickShowAd();
        ASSERT_EQ(Ads().pending.size(), 1u);
        Ads().Answer(c.result);
        EXPECT_EQ(Shown(), c.message);
        // The box is closed between cases; left open, it would still show the first message when
        // the second expects "none".
        if (box->gameObject()->activeSelf()) box->OnOkClick();
        EXPECT_EQ(Coins(), before);
        // No cool-down: the video can be tried again at once.
        EXPECT_EQ(page->CurrentState, CurrencyShop_FreeTab::AdState::Availble);
    }
    // The daily cap, as the free page words it.
    ads->timing->LimitCount = 0;
    page->OnClickShowAd();
    EXPECT_EQ(Shown(), "ﺪﯾﺩﺮﻛ ﻩﺪﻫﺎﺸﻣ ﺍﺭ ﺩﻮﺧ ﻪﻧﺍﺯﻭﺭ ﻎﯿﻠﺒﺗ ١٠ ﺎﻤﺷ||.ﺪﯿﻨﻛ ﺵﻼﺗ ﻩﺭﺎﺑﻭﺩ ﺍﺩﺮﻓ ﺎﻔﻄﻟ");
    box->OnOkClick();
    EXPECT_EQ(Coins(), before);
}

TEST_F(FreeTabTest, WithNoAdThePageSaysSoAndLooksAgainEveryTenSeconds) {
    Ads().ready = false;
    page->Refresh();
    ASSERT_EQ(page->CurrentState, CurrencyShop_FreeTab::AdState::NotAvailble);
    EXPECT_TRUE(On(page->Ad_NotAvailble));
    Ads().ready = true;
    // Nine seconds of frames stay below the ten-second interval and two more pass it, so the check
    // does not depend on the exact frame of the retry.
    Frames(9 * 60);
    EXPECT_EQ(page->CurrentState, CurrencyShop_FreeTab::AdState::NotAvailble);
    Frames(2 * 60);
    EXPECT_EQ(page->CurrentState, CurrencyShop_FreeTab::AdState::Availble);
    EXPECT_TRUE(On(page->AdAvailble));
}

TEST_F(FreeTabTest, ChannelVisitsPayOnceWhenTheyLastLongEnough) {
    const int before = Coins();
    const auto visit = [this](void (CurrencyShop_FreeTab::*click)(), double away) { Visit(click, away); };
    // Two seconds away is too short and four is enough. The short visit must not use up the
    // reward, or the second one would pay nothing.
    visit(&CurrencyShop_FreeTab::OnTelegramClick, 2.0);
    EXPECT_EQ(Coins(), before);
    EXPECT_FALSE(On(page->TelegramTick));
    visit(&CurrencyShop_FreeTab::OnTelegramClick, 4.0);
    EXPECT_EQ(Coins(), before + 1200);
    EXPECT_TRUE(On(page->TelegramTick));
    visit(&CurrencyShop_FreeTab::OnTelegramClick, 60.0);
    EXPECT_EQ(Coins(), before + 1200);
    EXPECT_TRUE(On(page->TelegramTick));
    EXPECT_TRUE(engine::SettingsStore::Current().GetInt("TelegramEarned", 0) == 1);
    // The link opens on each of the three clicks, including the one after the reward was earned;
    // only the payment is limited to once.
    EXPECT_EQ(links.opened, std::vector<std::string>(3, "https://t.me/our_taxi"));

    // Instagram is its own reward; a focus change without leaving the game counts for nothing.
    page->OnInstagramClick();
    wall += 10.0;
    engine.SetApplicationFocus(true);
    EXPECT_EQ(Coins(), before + 1200);
    visit(&CurrencyShop_FreeTab::OnInstagramClick, 4.0);
    // Telegram's 1,200 and Instagram's 80 add up to 1,280.
    EXPECT_EQ(Coins(), before + 1280);
    EXPECT_TRUE(engine::SettingsStore::Current().GetInt("InstagramEarned", 0) == 1);
    EXPECT_FALSE(On(page->ShareTick));

    // A channel link that is not https never opens, so no visit can be earned through it.
    page->TelegramURL = "javascript:alert(1)";
    // The saved mark is cleared first, so that the missing payment below can only be due to the
    // link and not to a reward already earned.
    engine::SettingsStore::Current().SetInt("TelegramEarned", 0);
    visit(&CurrencyShop_FreeTab::OnTelegramClick, 10.0);
    EXPECT_EQ(Coins(), before + 1280);
    // Three Telegram and two Instagram openings; the refused link adds none.
    EXPECT_EQ(links.opened.size(), 5u);
}

// These texts are what players' stores already hold. Changing one would make an earned reward read
// as unearned, and it could be collected again.
TEST(FreeTabKeys, StoredKeyTextsAreTheSavedFormat) {
    EXPECT_EQ(CurrencyShop_FreeTab::kTelegramEarnedKey, "TelegramEarned");
    EXPECT_EQ(CurrencyShop_FreeTab::kInstagramEarnedKey, "InstagramEarned");
    EXPECT_EQ(CurrencyShop_FreeTab::kShareEarnedKey, "ShareEarned");
}

}  // namespace
