/*
 * Builds the fuel page and the marker that points to gas stations, and lets a caller put the car
 * at a station by name or read the stations' state as JSON. BuildStationScreens wires the first
 * two: the page is made first, each GasStation in the city is given it, and the same stations go
 * to the marker. Page and marker share the car's Fuel and take their figures from StationTuning.
 * PlaceCarAtStation and StationsReport hold nothing from that build; they look up the car, the
 * page and the city afresh on each call.
 */
#include "content/control/station_screens.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "content/audio/ui_sounds.h"
#include "content/city/city_builder.h"
#include "content/city/city_stations.h"
#include "content/ui/bind.h"
#include "content/ui/ui_kit.h"
#include "core/DigitCounter.h"
#include "core/NumberFormat.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/object/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "stations/GasStation.h"
#include "stations/GasStationIndicator.h"
#include "stations/RepairGarage.h"
#include "stations/StationTuning.h"
#include "stations/UI_GasStationPage.h"
#include "vehicle/CarController.h"
#include "vehicle/CarModel.h"
#include "vehicle/CarModel_Part.h"
#include "vehicle/Fuel.h"

namespace content::control {

namespace {

using engine::Button;
using engine::GameObject;
using engine::TextAnchor;
using namespace content::ui;

constexpr glm::vec4 kBrass{0.80f, 0.64f, 0.30f, 1}, kBrassDark{0.52f, 0.38f, 0.14f, 1},
    kEnamelBlack{0.12f, 0.11f, 0.10f, 1}, kRed{0.78f, 0.16f, 0.12f, 1}, kBlue{0.16f, 0.36f, 0.62f, 1},
    kGreen{0.18f, 0.52f, 0.34f, 1}, kDigit{0.98f, 0.95f, 0.86f, 1};

engine::RectTransform* RectOf(GameObject* go) {
    return go->GetComponent<engine::RectTransform>();
}

// A pump's hum: a low motor buzz with the meter's tick each quarter second; one second, looped.
std::shared_ptr<const engine::AudioClip> PumpClip() {
    // Built on the first call and kept in a static, so every later call shares the one clip.
    static const std::shared_ptr<const engine::AudioClip> clip = [] {
        constexpr int rate = 22050;
        std::vector<float> s(rate);
        // One second holds exactly 60 and 120 cycles of the two hum tones, so the last sample runs
        // into the first without a click when the clip loops. Tones that don't fit a whole number
        // of cycles would be heard as a knock once a second.
        for (int i = 0; i < rate; ++i) {
            const float t = static_cast<float>(i) / rate;
            const float hum = std::sin(2 * std::numbers::pi_v<float> * 60 * t) +
                              0.4f * std::sin(2 * std::numbers::pi_v<float> * 120 * t);
            const float tickT = std::fmod(t, 0.25f);
            // Each tick lasts 10 ms, or 24 cycles at 2400 Hz, and its strength falls in a straight
            // line from 1 to 0, so it ends without a jump. At 5 ms it is at half strength.
            const float tick = tickT < 0.01f
                                   ? std::sin(2 * std::numbers::pi_v<float> * 2400 * t) * (1 - tickT / 0.01f)
                                   : 0.0f;
            // The weights keep the sum inside the -1 to 1 range: at the very most 0.12 * 1.4 + 0.2
            // = 0.368.
            s[static_cast<std::size_t>(i)] = 0.12f * hum + 0.2f * tick;
        }
        return std::shared_ptr<const engine::AudioClip>(
            engine::AudioClip::Create("pump/hum", std::move(s), 1, rate));
    }();
    return clip;
}

// A mechanical counter: dark enamel drums in a brass window, one cream digit on each.
DigitCounter* Counter(GameObject* parent, const char* name, const std::string& unit, int digits,
                      glm::vec2 pos) {
    constexpr float kCell = 54, kGap = 6;
    // Cells, the gaps between them and 14 units of brass at each end: three digits give 162 + 12 +
    // 28 = 202, four give 216 + 18 + 28 = 262.
    const float w = digits * kCell + (digits - 1) * kGap + 28;
    GameObject* frame = Rect(parent, name, {0.5f, 0.5f}, pos, {w, 96});
    RoundedImage(frame, kBrass);
    auto* counter = frame->AddComponent<DigitCounter>();
    counter->defaultLerpDuration = 0.6f;
    for (int i = 0; i < digits; ++i) {
        // Centre of drum i, measured from the frame's middle. For three digits (w = 202) the drums
        // land at -60, 0 and 60.
        const float x = -w * 0.5f + 14 + kCell * 0.5f + i * (kCell + kGap);
        GameObject* drum = Rect(frame, "Drum", {0.5f, 0.5f}, {x, 0}, {kCell, 78});
        FlatImage(drum, kEnamelBlack)->raycastTarget = false;
        // The drum's curve: a lighter band across its middle.
        FlatImage(Rect(drum, "Shine", {0.5f, 0.5f}, {0, 4}, {kCell, 26}), {0.22f, 0.21f, 0.19f, 1})
            ->raycastTarget = false;
        engine::Text* t = FillLabel(drum, "0", 54, kDigit);
        // Drums are added from left to right, so digitTexts[0] is the leftmost digit.
        counter->digitTexts.push_back(t);
    }
    Label(frame, "Unit", Fa(unit), 30, palette::kInk, TextAnchor::MiddleRight, {0.0f, 0.5f}, {-108, 0},
          {100, 50});
    return counter;
}

Button* PumpButton(GameObject* parent, const char* name, glm::vec2 pos, glm::vec4 face,
                   const std::string& grade, const std::string& price) {
    ButtonStyle st;
    st.face = face;
    st.fontSize = 40;
    // The button's own caption stays empty because the grade and the price are separate labels
    // below.
    Button* b = MakeButton(parent, name, "", {0.5f, 0.5f}, pos, {210, 250}, st);
    GameObject* go = b->gameObject();
    // A nozzle drawn in brass over the grade and its price.
    GameObject* nozzle = Rect(go, "Nozzle", {0.5f, 1.0f}, {0, -62}, {64, 70});
    // The drawn parts take no touches themselves, so a press on the nozzle is left to the button's
    // face.
    RoundedImage(nozzle, kBrass)->raycastTarget = false;
    FlatImage(Rect(nozzle, "Spout", {1.0f, 1.0f}, {18, -10}, {40, 16}), kBrassDark)->raycastTarget = false;
    Label(go, "Grade", Fa(grade), 40, palette::kWhite, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0, -6},
          {200, 56});
    Label(go, "Price", Fa(price), 26, palette::kCream, TextAnchor::MiddleCenter, {0.5f, 0.0f}, {0, 44},
          {200, 44});
    return b;
}

// "2.5" as "۲/۵": the slash is the decimal mark on Tehran's price boards.
std::string PriceText(float price) {
    // The mark is swapped while the text still has its plain dot. Both characters are one byte, so
    // replacing in place leaves the rest of the string intact.
    std::string s = NumberFormat::Amount(price);
    std::replace(s.begin(), s.end(), '.', '/');
    return NumberFormat::PersianDigits(s);
}

std::string PerLitre(float price) {
    return PriceText(price) + " سکه هر لیتر";
}

// The page component and the pump's hum sit on the canvas, while the panel that opens and closes
// is its child, passed on as Obj. Keep them apart: on the panel they would be switched off along
// with it. The tank may be null when there is no car.
UI_GasStationPage* BuildPage(Fuel* tank) {
    const StationTuning& t = StationTuning::Get();
    // Over the drive and its tutorials, under the coin board (the coins stay in sight) and the shop.
    GameObject* canvas = MakeCanvas(kGasStationCanvasName, 26);
    GameObject* pageObj = Fill(canvas, "GasStationPage");
    FlatImage(pageObj, palette::kShade);  // full screen: the drive behind takes no touches
    pageObj->AddComponent<engine::CanvasGroup>();
    auto* anim = pageObj->AddComponent<engine::Animator>();
    // If the controller fails to load, the animator simply stays without one and the rest of the
    // page is still built.
    if (auto c = engine::AnimatorController::Load("Animations/GasStationPage")) anim->SetController(c);

    // Below the coin board, which stays in sight over the page.
    GameObject* card = TitledCard(pageObj, "Card", {0, -55}, {1120, 500}, Fa("پمپ بنزین"), {320, 76}, 44);
    // The counters on the right (read first), the pumps on the left.
    GameObject* meters = Rect(card, "Meters", {1.0f, 0.5f}, {-30, -10}, {380, 360});
    RoundedImage(meters, palette::kCreamDark);
    auto* page = canvas->AddComponent<UI_GasStationPage>();
    page->litreCounter = Counter(meters, "LitreCounter", "لیتر", 3, {55, 90});
    page->costCounter = Counter(meters, "CostCounter", "سکه", 4, {55, -30});
    Label(meters, "Hint", Fa("دکمه‌ی پمپ را نگه دار"), 26, palette::kInk,
          TextAnchor::MiddleCenter, {0.5f, 0.0f}, {0, 40}, {360, 40});

    GameObject* pumps = Rect(card, "Pumps", {0.0f, 0.5f}, {30, -10}, {680, 300});
    // Buttons are 210 wide and set 225 apart, which leaves 15 between them and 660 in all, inside
    // the 680 of the row. The ordinary grade is on the right, where Persian reading starts.
    page->pumpButtonLow = PumpButton(pumps, "PumpLow", {225, 0}, kRed, "معمولی", PerLitre(t.priceLow));
    page->pumpButtonHigh = PumpButton(pumps, "PumpHigh", {0, 0}, kBlue, "سوپر", PerLitre(t.priceHigh));
    page->pumpButtonFree = PumpButton(pumps, "PumpFree", {-225, 0}, kGreen, "مجانی", "رایگان");

    ButtonStyle close;
    close.face = {0.75f, 0.20f, 0.15f, 1.0f};
    close.fontSize = 40;
    Button* closeButton =
        MakeButton(card, "CloseButton", "\xC3\x97", {0.0f, 1.0f}, {20, -20}, {76, 76}, close);
    OnClick(closeButton, page, [](UI_GasStationPage& p) { p.Deactive(); });

    page->Obj = pageObj;
    page->Animator = anim;
    page->CloseObj = closeButton->gameObject();
    // These are the same tuning values already painted on the buttons. The labels are written
    // once, so changing the page's prices later would not repaint them.
    page->priceLow = t.priceLow;
    page->priceHigh = t.priceHigh;
    page->pumpRate = t.pumpRate;
    page->fuel = tank;
    auto* pump = canvas->AddComponent<engine::AudioSource>();
    pump->clip = PumpClip();
    pump->loop = true;
    pump->playOnAwake = false;
    pump->outputAudioMixerGroup = audio::SfxGroup();
    page->_pumpSfx = pump;
    auto* nozzle = pageObj->AddComponent<engine::AudioSource>();
    nozzle->clip = audio::ClickClip();
    nozzle->playOnAwake = false;
    nozzle->outputAudioMixerGroup = audio::SfxGroup();
    page->_nozzleSfx = nozzle;
    return page;
}

// An orange roundel with a pump in cream at the screen's edge, the distance under it.
GasStationIndicator* BuildIndicator(GameObject* gameplayCanvas, Fuel* tank) {
    GameObject* layer = Fill(gameplayCanvas, "GasStationIndicator");
    auto* group = layer->AddComponent<engine::CanvasGroup>();
    // The layer covers the whole gameplay canvas, so it must let touches through to the driving
    // controls beneath.
    group->blocksRaycasts = false;
    group->interactable = false;
    GameObject* marker = Rect(layer, "Marker", {0.5f, 0.5f}, {0, 0}, {92, 92});
    CircleImage(marker, palette::kOrange)->raycastTarget = false;
    FlatImage(Rect(marker, "Pump", {0.5f, 0.5f}, {-6, 4}, {30, 44}), palette::kCream)->raycastTarget = false;
    FlatImage(Rect(marker, "Dial", {0.5f, 0.5f}, {-6, 12}, {18, 12}), palette::kInk)->raycastTarget = false;
    FlatImage(Rect(marker, "Hose", {0.5f, 0.5f}, {16, 0}, {8, 32}), palette::kCream)->raycastTarget = false;
    GameObject* plate = Rect(marker, "Plate", {0.5f, 0.0f}, {0, -22}, {116, 36});
    RoundedImage(plate, palette::kInk, false)->raycastTarget = false;
    engine::Text* distance = Label(plate, "Distance", "", 26, palette::kWhite, TextAnchor::MiddleCenter,
                                   {0.5f, 0.5f}, {0, 0}, {116, 36});
    // The component lives on the layer and gets the marker as a separate object, so hiding the
    // marker does not disable the component.
    auto* ind = layer->AddComponent<GasStationIndicator>();
    const StationTuning& t = StationTuning::Get();
    ind->carFuel = tank;
    ind->indicatorUI = RectOf(marker);
    ind->distanceText = distance;
    ind->lowFuelThreshold = t.lowFuelThreshold;
    ind->screenEdgeBuffer = t.screenEdgeBuffer;
    return ind;
}

}  // namespace

// Moves the car to the nearest station of the kind named and stops it there. An unknown name
// returns false without a log; a known name with no car or no matching station returns false with
// a warning.
bool PlaceCarAtStation(std::string_view where) {
    const bool gas = where == "gas_station" || where == "gas_pump";
    const bool repair = where == "repair_garage" || where == "repair_bay";
    if (!gas && !repair) return false;
    CarController* car = CarController::Instance();
    const std::vector<StationPlace> places = CityStationPlaces(GameObject::Find(kCityRootName));
    const StationPlace* best = nullptr;
    float bestD = std::numeric_limits<float>::infinity();
    for (const StationPlace& p : places) {
        // With no car every place is skipped, so best stays null and the function returns below
        // before car is used. When gas is false, this keeps every place that is not a gas station.
        if ((p.kind == StationPlace::Kind::GasStation) != gas || !car) continue;
        const float d = glm::distance(car->GetPos(), p.entry);
        if (d < bestD) {
            bestD = d;
            // Points into places, so that vector must stay alive and unchanged until the last use
            // of best.
            best = &p;
        }
    }
    if (!best) {
        engine::Log::Warning("[place] no ", gas ? "gas station" : "repair garage", " to place the car at");
        return false;
    }
    glm::vec3 at = best->entry;
    float heading = best->entryHeading;
    // Only the pump and bay names move the car on from the entry. The bay keeps the entry's
    // heading and stops 6 units short of the service point along z.
    if (where == "gas_pump") {
        at = best->service;
        heading = 270.0f;  // along the lane, west, the way the forecourt is driven
    } else if (where == "repair_bay") {
        at = best->service - glm::vec3(0.0f, 0.0f, 6.0f);  // in the doorway's approach
    }
    car->CleanInput();
    engine::Rigidbody* rb = car->GetMotor();
    // At the body's own height above the ground there: set into the ground it would bounce out.
    const float lift = rb ? std::max(rb->transform()->position().y, 0.0f) : 0.0f;
    car->SetPosition({at.x, at.y + lift, at.z}, {0.0f, heading, 0.0f});
    // Moving a body does not stop it, so without this it would carry its old speed away from the
    // new spot. The controller's own currentSpeed is cleared below for the same reason.
    if (rb) {
        rb->SetVelocity(glm::vec3(0.0f));
        rb->SetAngularVelocity(glm::vec3(0.0f));
    }
    car->currentSpeed = 0.0f;
    return true;
}

// Returns JSON null when there is no page. A missing city, car, model or tank does not stop the
// report: its entries fall back to false or 0.
nlohmann::json StationsReport() {
    const UI_GasStationPage* page = UI_GasStationPage::Instance();
    if (!page) return nullptr;
    // True if at least one garage is repairing, inactive garages included.
    bool repairing = false;
    if (GameObject* city = GameObject::Find(kCityRootName))
        for (const RepairGarage* g : city->GetComponentsInChildren<RepairGarage>(true))
            repairing |= g->isRepairing;
    const CarController* car = CarController::Instance();
    // Counts parts whose own active flag is off, so a part hidden only through its parent is not
    // counted. Null entries are skipped: two parts off and one null give 2.
    int missing = 0;
    if (car && car->_carModel)
        for (const CarModel_Part* p : car->_carModel->carParts)
            missing += p && !p->gameObject()->activeSelf();
    // A braced list of pairs that each start with a string becomes a JSON object. The page counts
    // as open only when its flag is set and its panel is active too.
    return {{"pump_page_open", page->isActive && page->Obj && page->Obj->activeSelf()},
            {"pumping", page->IsPumping()},
            {"litres", page->totalLitres},
            {"cost", page->totalCost},
            {"tank", car && car->_fuel ? car->_fuel->currentFuel : 0.0f},
            {"repairing", repairing},
            {"car_held", car && car->isRepairing},
            {"missing_parts", missing}};
}

// Each argument may be null. Without a car the tank is null, without a city the station list is
// empty, and without the gameplay canvas no marker is built; the page is made in every case.
StationScreens BuildStationScreens(GameObject* city, GameObject* car, GameObject* gameplayCanvas) {
    StationScreens out;
    Fuel* tank = car ? car->GetComponent<Fuel>() : nullptr;
    out.page = BuildPage(tank);
    std::vector<engine::Transform*> stations;
    // Inactive stations are included, so one switched on later already has its page.
    if (city)
        for (GasStation* g : city->GetComponentsInChildren<GasStation>(true)) {
            g->Page = out.page;
            stations.push_back(g->transform());
        }
    if (gameplayCanvas) {
        out.indicator = BuildIndicator(gameplayCanvas, tank);
        out.indicator->gasStations = stations;
    }
    return out;
}

}  // namespace content::control
