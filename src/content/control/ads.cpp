/*
 * Turns the ad tuning asset into working ad objects and into the contents of the shop's free page.
 * AdTuning is parsed from JSON with a default behind each field, and both builders fetch it for
 * themselves through AdTuning::Get. BuildAds copies the rewards into NecessaryInfo, then puts the
 * daily limit, the house-ad back-end, the manager and the outcome counter on one object, and last
 * fills the static hooks through which the gem fare asks for an ad. BuildFreePage only lays out
 * cards and hands their widgets to a CurrencyShop_FreeTab, whose methods answer the clicks.
 * Results come back from the manager as an AdShowResult, through its event or the caller's
 * callback.
 */
#include "content/control/ads.h"

#include "content/ui/bind.h"
#include "content/ui/ui_kit.h"
#include "core/MathHelper.h"
#include "core/NecessaryInfo.h"
#include "economy/AdTiming.h"
#include "economy/CarDatabase.h"
#include "economy/CurrencyShop_FreeTab.h"
#include "economy/HouseAdSystem.h"
#include "economy/InterestialAdManager.h"
#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/device/link_opener.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "taxi/UI_PassengerAd.h"

namespace content::control {

namespace {

using engine::GameObject;
using engine::TextAnchor;
using namespace content::ui;

// Over everything else, the message box included: an ad owns the screen while it runs.
constexpr int kHouseAdCanvasOrder = 80;
constexpr glm::vec4 kTickGreen{0.20f, 0.62f, 0.30f, 1.0f};

// Reads a flag written as the number 0 or 1. The current value goes in as the starting value, and
// when the reader reports failure the field is left alone, so the default survives.
bool ReadBool(engine::JsonFields& f, const char* name, bool& field) {
    int v = field ? 1 : 0;
    if (!f.Int(name, v, 0, 1)) return false;
    field = v != 0;
    return true;
}

// A green disc with a check mark drawn from two bars.
GameObject* Tick(GameObject* parent, const char* name, glm::vec2 pos) {
    // Both bars are children of the disc, so switching the returned object on or off shows or
    // hides the whole mark.
    GameObject* tick = Rect(parent, name, {0.5f, 1.0f}, pos, {52, 52});
    CircleImage(tick, kTickGreen);
    GameObject* shortBar = Rect(tick, "Short", {0.5f, 0.5f}, {-9, -3}, {8, 20});
    shortBar->transform()->SetLocalEulerAngles({0, 0, 45});
    FlatImage(shortBar, palette::kWhite);
    GameObject* longBar = Rect(tick, "Long", {0.5f, 0.5f}, {5, 2}, {8, 32});
    longBar->transform()->SetLocalEulerAngles({0, 0, -40});
    FlatImage(longBar, palette::kWhite);
    return tick;
}

// A white card 250 wide, centred at x from the middle of the page. The free page spaces its cards
// 270 apart (405, 135, -135, -405), which leaves gaps of 20; a wider card needs new positions
// there.
GameObject* Card(GameObject* page, const char* name, float x, const char* title) {
    GameObject* card = Rect(page, name, {0.5f, 0.5f}, {x, 0}, {250, 290});
    RoundedImage(card, palette::kWhite);
    Label(card, "Title", Fa(title), 30, palette::kInk, TextAnchor::MiddleCenter, {0.5f, 1.0f}, {0, -34},
          {230, 50});
    return card;
}

// Starts empty; the caller passes the returned text on to the component that fills it in.
engine::Text* Amount(GameObject* card) {
    return Label(card, "Amount", "", 34, palette::kInk, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0, 10},
                 {230, 50});
}

engine::Button* CardButton(GameObject* parent, const char* name, const char* text, glm::vec4 face) {
    ButtonStyle s;
    s.face = face;
    s.fontSize = 30;
    return MakeButton(parent, name, Fa(text), {0.5f, 0.0f}, {0, 20}, {200, 64}, s);
}

// Any currency other than Gem is labelled as coins, so a new currency type needs its own case
// here.
std::string Price(const PurchasePrice& p) {
    const char* unit = p.currencyType == CurrencyType::Gem ? "الماس" : "سکه";
    return Fa(unit) + " " + MathHelper::GetStringWithComma(p.amount);
}

// The promotions: the catalogue's cars named in the tuning, with their names, prices and factory paint.
std::vector<HouseAdOffer> Offers(const AdTuning& tuning) {
    // The offers keep the order of the names in the tuning. Without a catalogue the list is empty,
    // and no name is reported as unknown.
    std::vector<HouseAdOffer> offers;
    const CarDatabase* db = CarDatabase::Instance();
    if (!db) return offers;
    for (const std::string& name : tuning.cars) {
        // The search runs through the whole catalogue without stopping, so if two entries share a
        // name the later one is used. The pointer refers into db->cars and is used only within
        // this turn of the loop.
        const DataBase_Car* car = nullptr;
        for (const DataBase_Car& c : db->cars)
            if (c.carName == name) car = &c;
        if (!car) {
            // An unknown name costs only its own offer; the remaining names are still looked up.
            engine::Log::Warning("[AdTuning] house ad car \"", name, "\" is not in the catalogue");
            continue;
        }
        HouseAdOffer o;
        o.title = car->persianName;
        o.price = Price(car->Price);
        // A car without colour presets keeps the tint HouseAdOffer starts with.
        if (!car->bodyColorPresets.empty()) o.tint = car->bodyColorPresets.front().primary;
        offers.push_back(std::move(o));
    }
    return offers;
}

// The component goes on the owner and not on the canvas it controls, so hiding the canvas does not
// switch the component off with it.
HouseAdSystem* BuildHouseAd(GameObject* owner, const AdTuning& tuning) {
    GameObject* canvas = MakeCanvas("HouseAdCanvas", kHouseAdCanvasOrder);
    GameObject* window = Fill(canvas, "HouseAd");
    FlatImage(window, {0.02f, 0.02f, 0.03f, 0.85f});  // catches every tap meant for the game below
    GameObject* card = TitledCard(window, "Card", {0, -10}, {900, 540}, Fa("گاراژ تاکسی"), {380, 76}, 44);

    // The car, drawn flat: body in the offer's paint, a cream cabin with two windows, two wheels.
    GameObject* car = Rect(card, "Car", {0.5f, 0.5f}, {0, 80}, {440, 170});
    GameObject* cabin = Rect(car, "Cabin", {0.5f, 0.5f}, {-10, 40}, {230, 70});
    RoundedImage(cabin, palette::kCream);
    FlatImage(Rect(cabin, "WindowFront", {0.5f, 0.5f}, {55, -4}, {90, 44}), {0.55f, 0.75f, 0.85f, 1.0f});
    FlatImage(Rect(cabin, "WindowBack", {0.5f, 0.5f}, {-55, -4}, {90, 44}), {0.55f, 0.75f, 0.85f, 1.0f});
    // This rect alone is handed over as Tinted, so the cabin, windows and wheels keep the colours
    // set here whatever the offer's paint.
    GameObject* body = Rect(car, "Body", {0.5f, 0.5f}, {0, -15}, {430, 76});
    RoundedImage(body, palette::kWhite);
    // The wheels are 72 high and centred at -58, so they reach from -94 to -22 and overlap the
    // body, whose lower edge is at -53. With the car 80 above the card's centre their lowest point
    // is at -14, just clear of the car name's box, which begins at -18.
    for (float x : {-130.0f, 130.0f}) {
        GameObject* wheel = Rect(car, "Wheel", {0.5f, 0.5f}, {x, -58}, {72, 72});
        CircleImage(wheel, {0.12f, 0.12f, 0.12f, 1.0f});
        CircleImage(Rect(wheel, "Hub", {0.5f, 0.5f}, {0, 0}, {30, 30}), {0.75f, 0.75f, 0.72f, 1.0f});
    }

    auto* ad = owner->AddComponent<HouseAdSystem>();
    ad->systemName = "HouseAd";
    ad->Window = canvas;
    ad->Tinted = body;
    ad->TitleText = Label(card, "CarName", "", 46, palette::kInk, TextAnchor::MiddleCenter, {0.5f, 0.5f},
                          {0, -50}, {700, 64});
    ad->PriceText = Label(card, "Price", "", 36, palette::kOrange, TextAnchor::MiddleCenter, {0.5f, 0.5f},
                          {0, -105}, {700, 52});
    Label(card, "Headline", Fa(tuning.headline), 30, palette::kInk, TextAnchor::MiddleCenter, {0.5f, 0.5f},
          {0, -155}, {760, 48});

    GameObject* count = Rect(card, "Countdown", {1.0f, 1.0f}, {-20, -20}, {84, 84});
    CircleImage(count, palette::kInk);
    ad->CountdownText = FillLabel(count, "", 28, palette::kWhite);
    ad->CountdownObj = count;

    ButtonStyle close;
    close.face = {0.75f, 0.20f, 0.15f, 1.0f};
    close.fontSize = 40;
    ad->CloseButton = MakeButton(card, "CloseButton", "\xC3\x97", {0.0f, 1.0f}, {20, -20}, {76, 76}, close);
    ButtonStyle skip;
    skip.face = palette::kTeal;
    skip.fontSize = 32;
    ad->SkipButton = MakeButton(card, "SkipButton", Fa("رد کردن"), {0.5f, 0.0f}, {0, 22}, {240, 66}, skip);
    // The strip has the same anchor and offset as the skip button, so the two must not be visible
    // together.
    GameObject* strip = Rect(card, "RewardStrip", {0.5f, 0.0f}, {0, 22}, {620, 60});
    RoundedImage(strip, palette::kGold, false);
    FillLabel(strip, Fa("تا پایان ببینید و جایزه بگیرید"), 30, palette::kInk);
    ad->RewardedLook = strip;

    ad->RewardedSeconds = tuning.rewardedSeconds;
    ad->InterstitialSkipAfter = tuning.interstitialSkipAfter;
    ad->Offers = Offers(tuning);
    return ad;
}

}  // namespace

// Only a top level that is not an object gives nullopt. A bad field inside it costs just that
// field, and the rest of the tuning is still returned.
std::optional<AdTuning> AdTuning::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        engine::Log::Error("[AdTuning] the asset is not an object");
        return std::nullopt;
    }
    // The nested house-ad object and its list are read by hand; the field readers see the rest.
    nlohmann::json top = json;
    // Removed from a copy, since WarnUnknownFields would otherwise report it; the original is
    // still needed for the lookup below.
    top.erase("houseAd");
    engine::JsonFields f(top, "AdTuning");
    AdTuning t;
    f.Int("LimitCount", t.LimitCount, 0, 1000);
    ReadBool(f, "TimingAd", t.TimingAd);
    f.Int("TimeToShow", t.TimeToShow, 0, 86400);
    f.Int("AdReward_Reward", t.AdReward_Reward, 0, 1000000);
    f.Float("AdReward_Delay", t.AdReward_Delay, 0.0f, 86400.0f);
    f.Int("FreeCoin_Telegram", t.FreeCoin_Telegram, 0, 1000000);
    f.Int("FreeCoin_Instagram", t.FreeCoin_Instagram, 0, 1000000);
    f.Int("FreeCoin_Share", t.FreeCoin_Share, 0, 1000000);
    f.Int("SecondToConfirm", t.SecondToConfirm, 0, 3600);
    f.String("TelegramURL", t.TelegramURL);
    f.String("InstagramURL", t.InstagramURL);
    f.String("marketScheme", t.marketScheme);
    f.WarnUnknownFields();
    if (auto it = json.find("houseAd"); it != json.end()) {
        nlohmann::json house = *it;
        // The list is copied out before it is erased from the house object. The object test comes
        // first because indexing any other kind of value by key would throw. A null here stands
        // for "no list given" and passes without a warning further down.
        nlohmann::json cars = house.is_object() && house.contains("cars") ? house["cars"] : nlohmann::json();
        if (house.is_object()) house.erase("cars");
        engine::JsonFields hf(house, "AdTuning.houseAd");
        if (hf.IsObject()) {
            hf.Float("rewardedSeconds", t.rewardedSeconds, 1.0f, 600.0f);
            hf.Float("interstitialSkipAfter", t.interstitialSkipAfter, 0.0f, 600.0f);
            hf.String("headline", t.headline);
            hf.WarnUnknownFields();
        }
        if (cars.is_array()) {
            for (const nlohmann::json& c : cars)
                if (c.is_string())
                    t.cars.push_back(c.get<std::string>());
                else
                    engine::Log::Warning("[AdTuning] a house ad car that is not a name is ignored");
        } else if (!cars.is_null()) {
            engine::Log::Warning("[AdTuning] houseAd \"cars\" is not a list; no cars promoted");
        }
    }
    return t;
}

// Returns a copy, so callers may keep or change it freely. When the asset cannot be read the
// defaults apply, with an empty car list and empty links.
AdTuning AdTuning::Get() {
    if (const AdTuning* t = engine::Resources::LoadKept<AdTuning>(kAssetPath)) return *t;
    engine::Log::Error("[AdTuning] the ", kAssetPath, " asset could not be read; no ads or channel links");
    return AdTuning{};
}

// Subscribes in Start and not in Awake, so the manager's Instance can be set first. Without a
// manager both counts stay at 0. The callback captures this, so the handle is kept in a member and
// lives as long as the counter.
void AdCounter::Start() {
    InterestialAdManager* ads = InterestialAdManager::Instance();
    if (!ads) return;
    completed_ = ads->OnAdCompleted.Subscribe([this](AdShowResult r, const std::string&) {
        if (r != AdShowResult::Showed && r != AdShowResult::Installed) return;
        ++shown;
        // The flag is read while the event is being raised, so the manager must still hold the
        // finished ad's value at that moment.
        if (const InterestialAdManager* m = InterestialAdManager::Instance(); m && m->currentAdRewarded)
            ++rewarded;
    });
}

void HouseAdPreview::Update() {
#ifndef NDEBUG
    if (!engine::Input::GetKeyDown("I")) return;
    if (InterestialAdManager* m = InterestialAdManager::Instance())
        m->ShowInterstitial(
            [](AdShowResult r, const std::string& name) {
                engine::Log::Info("[HouseAdPreview] ", name, " answered ", static_cast<int>(r));
            },
            "preview", true);
#endif
}

// Instance is cleared only if it is still this counter; a newer one that has already taken the
// place is left alone.
void AdCounter::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void BuildFreePage(GameObject* page) {
    const AdTuning tuning = AdTuning::Get();
    auto* tab = page->AddComponent<CurrencyShop_FreeTab>();
    tab->TelegramURL = tuning.TelegramURL;
    tab->InstagramURL = tuning.InstagramURL;
    tab->SecondToConfirm = tuning.SecondToConfirm;

    // Right to left, as Persian reads: the video, Telegram, Instagram, sharing.
    GameObject* video = Card(page, "Video", 405, "ویدیوی جایزه");
    // This amount is written once, from the tuning; the other cards' amounts start empty and are
    // given to the tab.
    Label(video, "Reward", Fa("سکه") + " " + MathHelper::GetStringWithComma(tuning.AdReward_Reward), 34,
          palette::kInk, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0, 10}, {230, 50});
    GameObject* available = Fill(video, "AdAvailble");
    OnClick(CardButton(available, "WatchButton", "تماشا", palette::kOrange), tab,
            [](CurrencyShop_FreeTab& t) { t.OnClickShowAd(); });
    GameObject* none = Fill(video, "Ad_NotAvailble");
    Label(none, "Text", Fa("ویدیو آماده نیست"), 26, palette::kInk, TextAnchor::MiddleCenter, {0.5f, 0.0f},
          {0, 50}, {230, 44});
    GameObject* timer = Fill(video, "Ad_Timer");
    Label(timer, "Caption", Fa("ویدیوی بعدی"), 24, palette::kInk, TextAnchor::MiddleCenter, {0.5f, 0.0f},
          {0, 88}, {230, 40});
    tab->Ad_TimerText = Label(timer, "Time", "", 34, palette::kOrange, TextAnchor::MiddleCenter, {0.5f, 0.0f},
                              {0, 30}, {230, 56});
    tab->AdAvailble = available;
    tab->Ad_NotAvailble = none;
    tab->Ad_Timer = timer;
    // The three looks lie over one another in the same card, so all start hidden until one is
    // chosen.
    for (GameObject* look : {available, none, timer}) look->SetActive(false);

    GameObject* telegram = Card(page, "Telegram", 135, "کانال تلگرام");
    tab->TelegramCoinTex = Amount(telegram);
    OnClick(CardButton(telegram, "JoinButton", "عضویت", {0.16f, 0.55f, 0.80f, 1.0f}), tab,
            [](CurrencyShop_FreeTab& t) { t.OnTelegramClick(); });
    tab->TelegramTick = Tick(telegram, "Tick", {95, 10});

    GameObject* instagram = Card(page, "Instagram", -135, "صفحه اینستاگرام");
    tab->InstagramCoinText = Amount(instagram);
    OnClick(CardButton(instagram, "FollowButton", "دنبال کردن", {0.78f, 0.25f, 0.50f, 1.0f}), tab,
            [](CurrencyShop_FreeTab& t) { t.OnInstagramClick(); });
    tab->InstagramTick = Tick(instagram, "Tick", {95, 10});

    GameObject* share = Card(page, "Share", -405, "معرفی به دوستان");
    tab->ShareCoinText = Amount(share);
    tab->ShareTick = Tick(share, "Tick", {95, 10});
    for (GameObject* t : {tab->TelegramTick, tab->InstagramTick, tab->ShareTick}) t->SetActive(false);
}

void BuildAds() {
    const AdTuning tuning = AdTuning::Get();
    engine::LinkOpener::SetMarketScheme(tuning.marketScheme);
    // Without the services object or its component, the rewards already in NecessaryInfo stay as
    // they are.
    if (GameObject* services = GameObject::Find("Services"))
        if (auto* info = services->GetComponent<NecessaryInfo>()) {
            info->AdReward_Reward = tuning.AdReward_Reward;
            info->AdReward_Delay = tuning.AdReward_Delay;
            info->FreeCoin_Telegram = tuning.FreeCoin_Telegram;
            info->FreeCoin_Instagram = tuning.FreeCoin_Instagram;
            info->FreeCoin_Share = tuning.FreeCoin_Share;
        }

    GameObject* go = GameObject::Create("Ads");
    go->AddComponent<AdTiming>()->LimitCount = tuning.LimitCount;
    HouseAdSystem* house = BuildHouseAd(go, tuning);
    auto* manager = go->AddComponent<InterestialAdManager>();
    manager->TimingAd = tuning.TimingAd;
    manager->TimeToShow = tuning.TimeToShow;
    // The house ad is the only back-end given to the manager, so it must be built before this
    // line.
    manager->adSystems = {house};
    go->AddComponent<AdCounter>();
    go->AddComponent<HouseAdPreview>();

    // The gem fare's offer sits below the ad code and reaches it through this hook.
    UI_PassengerAd::Ads.IsRewardAdAvailble = [] {
        // The hooks are static and can outlive the scene, so they look the manager up on each
        // call; a captured pointer could be left dangling.
        const InterestialAdManager* m = InterestialAdManager::Instance();
        return m && m->IsRewardAdAvailble();
    };
    UI_PassengerAd::Ads.ShowAd = [](const std::string& place, bool forced,
                                    std::function<void(int)> onResult) {
        InterestialAdManager* m = InterestialAdManager::Instance();
        if (!m) {
            // Answers at once when there is no manager, so a caller waiting for the result is not
            // left hanging. The result travels as a plain int, the type the hook's callback takes.
            if (onResult) onResult(static_cast<int>(AdShowResult::Failed));
            return;
        }
        m->ShowAd(
            [onResult](AdShowResult r, const std::string&) {
                if (onResult) onResult(static_cast<int>(r));
            },
            place, forced);
    };
}

}  // namespace content::control
