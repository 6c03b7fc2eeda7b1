// Every stored key of the game, pinned by its exact text and default. The texts are the format of
// players' saved progress: renaming one silently loses that progress, so each row writes through the
// key's owner and reads the store by the literal, and reads a fresh store through the owner.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AudioCore.h"
#include "core/BaseLoading.h"
#include "core/PlayerSave.h"
#include "core/QualityManager.h"
#include "core/TutorialPage.h"
#include "economy/CarUnlockHelper.h"
#include "economy/CoinSystem.h"
#include "economy/DataBase_Driver.h"
#include "economy/DriverDatabase.h"
#include "economy/HornItem.h"
#include "economy/MusicItem.h"
#include "economy/PlayerCars.h"
#include "economy/UtilityDatabase.h"
#include "platform/assets/resources.h"
#include "platform/object/game_object.h"
#include "platform/store/settings_store.h"
#include "stations/UI_FuelPage.h"
#include "stations/UI_NitroPage.h"
#include "support/engine_fixture.h"
#include "vehicle/CarConsumablesSettings.h"
#include "vehicle/CarController.h"
#include "vehicle/CarModel_Part.h"
#include "vehicle/PlayerReserves.h"

using engine::GameObject;
using engine::SettingsStore;

namespace {

// The store as a saved file holds it: "missing", or the kind and the value.
std::string RawInt(const std::string& key) {
    // HasKey is asked first because GetInt alone would turn an absent key into its fallback
    // number. The kind in front makes a key that moved from int to float fail even when the number
    // is equal.
    SettingsStore& s = SettingsStore::Current();
    return s.HasKey(key) ? "int " + std::to_string(s.GetInt(key, INT_MIN)) : "missing";
}
// %g drops trailing zeros, so 42.0f reads as "float 42" and 12.5f as "float 12.5", the form in
// which the table's expected texts are written.
std::string RawFloat(const std::string& key) {
    SettingsStore& s = SettingsStore::Current();
    if (!s.HasKey(key)) return "missing";
    char buf[32];
    std::snprintf(buf, sizeof buf, "float %g", static_cast<double>(s.GetFloat(key, -1.0f)));
    return buf;
}
// The prefix with its space is seven characters long. The PlayerCars row cuts it off by that
// length, so the two must change together.
std::string RawString(const std::string& key) {
    SettingsStore& s = SettingsStore::Current();
    return s.HasKey(key) ? "string " + s.GetString(key, "") : "missing";
}
// Formats like RawFloat but without the kind, for values that come from an owner: 65.0 gives "65",
// where std::to_string would give "65.000000".
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// One row holds two separate checks: write followed by raw pins the text and kind, read pins the
// default. The steps are kept as callables because the table is built once, while each step has to
// act on the store that is current when its row runs.
struct StoredKey {
    // Used only as the label in a failure trace. The text that is really looked up is the literal
    // inside raw, which is why this may be a pattern such as "Car_<id>_Wire" or carry a note such
    // as "(page)".
    std::string key;                    // as players' stores hold it
    std::function<void()> write;        // through the owner
    std::function<std::string()> raw;   // the store read by the literal text
    std::string written;                // what raw must give after write
    std::function<std::string()> read;  // through the owner, on a fresh store
    // Where a row reads the raw store instead of asking an owner, as for PlayCounter, this is
    // "missing": the key must not appear before something writes it.
    std::string fresh;                  // what read must give
};

// Keeps one in-memory store installed as the current one and lets a test replace it as often as it
// needs.
class StoredKeysTest : public testsupport::EngineTest {
  protected:
    // Owns the store, while SettingsStore::Current() works through the plain pointer taken from
    // it. The pointer must therefore be detached before this is replaced or destroyed.
    std::unique_ptr<SettingsStore> store;

    // The current pointer is cleared first because assigning to store destroys the old one, which
    // would leave the pointer dangling until the next line. PlayerCars is reloaded last, when the
    // new store is in place, so that cars from an earlier row do not carry over.
    void FreshStore() {
        SettingsStore::SetCurrent(nullptr);
        store = SettingsStore::OpenMemory();
        SettingsStore::SetCurrent(store.get());
        PlayerCars::ReloadFromStore();
    }
    // The cache is cleared after the root is set, so the databases are loaded from the test assets
    // and not taken from what an earlier test left behind.
    StoredKeysTest() {
        engine::Resources::SetRoot(TAXI_TEST_ASSET_DIR);
        engine::Resources::ClearCache();
        FreshStore();
    }
    // The body runs before the members are destroyed, so the store is detached while it still
    // exists.
    ~StoredKeysTest() override {
        SettingsStore::SetCurrent(nullptr);
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }
};

// Runs the whole table in one test. The objects made here are shared by the rows, while the store
// is replaced for every check.
TEST_F(StoredKeysTest, EveryKeyKeepsItsTextAndItsDefault) {
    const UtilityDatabase* utility = UtilityDatabase::Instance();
    // These stop the test at once, because the rows below use the database, need a track to pick
    // and refer to the horn at index 1.
    ASSERT_NE(utility, nullptr);
    ASSERT_FALSE(utility->musicItems.empty());
    ASSERT_GE(utility->hornItems.size(), 2u);
    const HornItem& secondHorn = utility->hornItems[1];

    AudioCore* audio = GameObject::Create("Audio")->AddComponent<AudioCore>();
    TutorialPage* tutorial = GameObject::Create("Tutorial")->AddComponent<TutorialPage>();
    // The name becomes the end of the key, giving "Tutorial-Gas".
    tutorial->NameSave = "Gas";
    tutorial->_obj = GameObject::Create("TutorialObj");
    // The Tutorial- row reads this flag, and its read runs before its write, so the expected "0"
    // is the state set here.
    tutorial->_obj->SetActive(false);
    // The object's name is the part's name in the key, so this one is stored under "Part_Hood".
    CarModel_Part* hood = GameObject::Create("Hood")->AddComponent<CarModel_Part>();

    // Items made by hand need only a name, since the key is a prefix plus that name. The space in
    // "Radio Tehran" shows that names go into the key unescaped.
    MusicItem music;
    music.name = "Radio Tehran";
    HornItem horn;
    horn.name = "Classic";
    DataBase_Driver driver;
    driver.name = "Hasan";
    // Any string serves as a car id in the per-car keys; this car is not added to PlayerCars.
    const std::string car = "Peykan_0a1b";

    // Makes the row for one consumable of the car. The inner lambdas copy what they use because t
    // and suffix are gone once this returns, long before the row runs. Write has to call Save to
    // reach the store, and read starts from a new object with its own Load, so the value can only
    // come from the store or the default.
    auto wear = [&](ConsumableType t, const char* suffix) {
        return StoredKey{std::string("Car_<id>_") + suffix,
                         [=] {
                             CarConsumablesSettings s(car);
                             s.ChangeConsumable(t, 0.25f);
                             s.Save();
                         },
                         [=] { return RawFloat("Car_" + car + "_" + suffix); },
                         "float 0.25",
                         [=] {
                             CarConsumablesSettings s(car);
                             s.Load();
                             return Num(s.GetConsumable(t));
                         },
                         "1"};
    };

    // The rows capture local variables by reference, which holds because the table is used up
    // inside this same function. Written values differ from the defaults, as 1234 against 3000 for
    // Coin, so one cannot be taken for the other.
    std::vector<StoredKey> rows = {
        {"Coin", [] { CoinSystem::SetCoin(1234); }, [] { return RawInt("Coin"); }, "int 1234",
         [] { return std::to_string(CoinSystem::Coin()); }, "3000"},
        {"Gem", [] { CoinSystem::SetGem(17); }, [] { return RawInt("Gem"); }, "int 17",
         [] { return std::to_string(CoinSystem::Gem()); }, "6"},
        {"CurrentDriver", [] { DriverDatabase::SetCurrent(3); }, [] { return RawInt("CurrentDriver"); },
         "int 3", [] { return std::to_string(DriverDatabase::Current()); }, "0"},
        {"Driver-", [&] { driver.SetIsPurchased(true); }, [] { return RawInt("Driver-Hasan"); }, "int 1",
         [&] { return std::to_string(driver.IsPurchased()); }, "0"},
        {"MusicItem-", [&] { music.SetIsPurchased(true); }, [] { return RawInt("MusicItem-Radio Tehran"); },
         "int 1", [&] { return std::to_string(music.IsPurchased()); }, "0"},
        {"HornItem-", [&] { horn.SetIsPurchased(true); }, [] { return RawInt("HornItem-Classic"); }, "int 1",
         [&] { return std::to_string(horn.IsPurchased()); }, "0"},
        {"SpecialItem-", [&] { utility->PurchaseSpecialItem(SpecialItemType::HandBrake); },
         [] { return RawInt("SpecialItem-HandBrake"); }, "int 1",
         [] { return RawInt("SpecialItem-HandBrake"); }, "missing"},
        {"LastPlayedMusic", [&] { utility->GetRandomUnlockedMusic(); },
         [&] {
             // The pick is random, so no single name can be expected. Any name from the database
             // is folded into one fixed text, and anything else is returned as it is to show up in
             // the failure message.
             const std::string v = RawString("LastPlayedMusic");
             for (const MusicItem& m : utility->musicItems)
                 if (v == "string " + m.name) return std::string("a track's name");
             return v;
         },
         "a track's name", [] { return RawString("LastPlayedMusic"); }, "missing"},
        {"CurrentHorn",
         [&] {
             secondHorn.SetIsPurchased(true);  // only an available horn can be chosen
             // The second horn is chosen because the first is what an empty store falls back to,
             // and storing that one would not prove that the choice was kept.
             utility->SetCurrentHorn(secondHorn);
         },
         [] { return RawString("CurrentHorn"); }, "string " + secondHorn.name,
         [&] {
             // Nothing stored: the first available horn, which is then stored.
             const HornItem* h = utility->GetCurrentHorn();
             // The horn is fetched before the store is read because fetching is what stores it.
             // The null test comes first and protects h->name.
             return h && RawString("CurrentHorn") == "string " + h->name ? "first horn, stored" : "?";
         },
         "first horn, stored"},
        {"AudioVolume_Musics", [&] { audio->SetAudioVolume_Musics(0.25f); },
         [] { return RawFloat("AudioVolume_Musics"); }, "float 0.25",
         [&] { return Num(audio->AudioVolume_Musics()); }, "1"},
        {"AudioVolume_Dialogues", [&] { audio->SetAudioVolume_Dialogues(0.5f); },
         [] { return RawFloat("AudioVolume_Dialogues"); }, "float 0.5",
         [&] { return Num(audio->AudioVolume_Dialogues()); }, "1"},
        {"AudioVolume_Sfxs", [&] { audio->SetAudioVolume_Sfxs(0.75f); },
         [] { return RawFloat("AudioVolume_Sfxs"); }, "float 0.75",
         [&] { return Num(audio->AudioVolume_Sfxs()); }, "1"},
        // Written directly to the store by its owner's scene flow; its reader is the owner's API.
        {"Quality", [] { SettingsStore::Current().SetInt(QualityManager::kQualityKey, 0); },
         [] { return RawInt("Quality"); }, "int 0", [] { return std::to_string(QualityManager::Saved()); },
         "2"},
        {"PlayCounter", [] { SettingsStore::Current().SetInt(BaseLoading::kPlayCounterKey, 4); },
         [] { return RawInt("PlayCounter"); }, "int 4", [] { return RawInt("PlayCounter"); }, "missing"},
        {"Tutorial-", [&] { tutorial->Active(); }, [] { return RawInt("Tutorial-Gas"); }, "int 1",
         [&] { return std::to_string(tutorial->_obj->activeSelf()); }, "0"},
        {"FuelValue", [] { PlayerReserves::SetFuel(12.5f); }, [] { return RawFloat("FuelValue"); },
         "float 12.5", [] { return Num(PlayerReserves::Fuel()); }, "0"},
        {"FuelValue (page)", [] { UI_FuelPage::SetFuel(3.5f); }, [] { return RawFloat("FuelValue"); },
         "float 3.5", [] { return Num(UI_FuelPage::Fuel()); }, "0"},
        {"NitroValue", [] { PlayerReserves::SetNitro(42); }, [] { return RawFloat("NitroValue"); },
         "float 42", [] { return Num(PlayerReserves::Nitro()); }, "65"},
        {"NitroValue (page)", [] { UI_NitroPage::SetNitro(7.5f); }, [] { return RawFloat("NitroValue"); },
         "float 7.5", [] { return Num(UI_NitroPage::Nitro()); }, "65"},
        {"NitroValue (car)", [] { CarController::SetCurrentNitro(9); }, [] { return RawFloat("NitroValue"); },
         "float 9", [] { return Num(CarController::currentNitro()); }, "65"},
        {"Car_<id>_Part_<part>_Dropped", [&] { hood->Drop(car); },
         [&] { return RawInt("Car_" + car + "_Part_Hood_Dropped"); }, "int 1",
         [&] {
             // Dropping first gives the repair a flag to delete. Without it, "missing" would be
             // true of any fresh store and prove nothing.
             hood->Drop(car);
             hood->Repair(car);  // a repaired part's flag is deleted, so the default applies again
             return RawInt("Car_" + car + "_Part_Hood_Dropped");
         },
         "missing"},
        {"Car_<id>_BodyColorUnlocked_<i>", [&] { CarUnlockHelper::UnlockBodyColor(car, 2); },
         [&] { return RawInt("Car_" + car + "_BodyColorUnlocked_2"); }, "int 1",
         [&] { return std::to_string(CarUnlockHelper::IsBodyColorUnlocked(car, 2)); }, "0"},
        {"Car_<id>_BodyColorEquipped", [&] { CarUnlockHelper::SetEquippedBodyColorIndex(car, 3); },
         [&] { return RawInt("Car_" + car + "_BodyColorEquipped"); }, "int 3",
         [&] { return std::to_string(CarUnlockHelper::GetEquippedBodyColorIndex(car)); }, "0"},
        {"Car_<id>_WindowColorUnlocked_<i>", [&] { CarUnlockHelper::UnlockWindowColor(car, 1); },
         [&] { return RawInt("Car_" + car + "_WindowColorUnlocked_1"); }, "int 1",
         [&] { return std::to_string(CarUnlockHelper::IsWindowColorUnlocked(car, 1)); }, "0"},
        {"Car_<id>_WindowColorEquipped", [&] { CarUnlockHelper::SetEquippedWindowColorIndex(car, 4); },
         [&] { return RawInt("Car_" + car + "_WindowColorEquipped"); }, "int 4",
         [&] { return std::to_string(CarUnlockHelper::GetEquippedWindowColorIndex(car)); }, "0"},
        {"PlayerCars_AllKeys, PlayerCar_<id>, PlayerCar_Current",
         [] {
             // AddNewCar makes up the id, so the raw step below has to recover it from the store
             // instead of comparing with a fixed text.
             const std::string id = PlayerCars::AddNewCar(CarEnum::Dyane);
             PlayerCars::SelectCar(id);
         },
         [] {
             const std::string list = RawString("PlayerCars_AllKeys");
             const std::string current = RawString("PlayerCar_Current");
             // rfind with position 0 looks only at the start of the text, so this asks whether the
             // id begins with "Dyane_". On a mismatch the label in the returned text tells which
             // of the three keys was wrong.
             if (current.rfind("string Dyane_", 0) != 0) return "current: " + current;
             // Leaves the bare id, which must be in the list and also names the car's own key.
             const std::string id = current.substr(7);
             if (list.find(id) == std::string::npos) return "list: " + list;
             return RawString("PlayerCar_" + id);
         },
         "string Dyane",
         [] {
             // A fresh store gives the first default car, recorded under the same three keys.
             const std::string id = PlayerCars::GetCurrentCar();
             // GetCurrentCar has to come first, since it is the call that records the default car
             // under the three keys checked here.
             return RawString("PlayerCar_Current") == "string " + id &&
                            RawString("PlayerCars_AllKeys").find(id) != std::string::npos &&
                            RawString("PlayerCar_" + id) != "missing"
                        ? "default car recorded"
                        : "?";
         },
         "default car recorded"},
        {"PlayerSave_AllKeys", [] { PlayerSave::SetInt("Coin", 1); },
         [] { return RawString("PlayerSave_AllKeys"); }, "string ;Coin",
         [] { return RawString("PlayerSave_AllKeys"); }, "missing"},
    };
    // The suffixes are spelled out and not derived from the enumerators, so renaming an enumerator
    // leaves the expected keys as they are.
    const std::pair<ConsumableType, const char*> consumables[] = {
        {ConsumableType::Wire, "Wire"},   {ConsumableType::Tire, "Tire"}, {ConsumableType::Oil, "Oil"},
        {ConsumableType::Brake, "Brake"}, {ConsumableType::Body, "Body"}, {ConsumableType::Gas, "Gas"}};
    // Adds six rows such as "Car_Peykan_0a1b_Wire", one for each consumable listed above.
    for (const auto& [type, suffix] : consumables) rows.push_back(wear(type, suffix));

    for (const StoredKey& row : rows) {
        // Names the row in any failure. The checks below are EXPECT, so one broken key does not
        // hide the rows after it.
        SCOPED_TRACE(row.key);
        FreshStore();
        EXPECT_EQ(row.read(), row.fresh) << "default on a fresh store";
        // A second fresh store is needed because reading can write: asking for the current horn or
        // car stores a default, which would then be there before the write is tested.
        FreshStore();
        row.write();
        EXPECT_EQ(row.raw(), row.written) << "the text under which it is stored";
    }
}

}  // namespace
