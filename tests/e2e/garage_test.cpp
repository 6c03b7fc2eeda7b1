// The garage on the built game, through scripted taps that go through the event system's hit test:
// buying a second car in the car store (and being refused without the coins), selecting it and
// driving it, and repairing a worn car part by part on the selection screen.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "core/GlobalData.h"
#include "economy/CoinSystem.h"
#include "economy/DriverDatabase.h"
#include "economy/PlayerCars.h"
#include "platform/assets/resources.h"
#include "platform/store/settings_store.h"
#include "support/game_runner.h"
#include "vehicle/CarConsumablesSettings.h"

namespace {

using nlohmann::json;

// The run's saved progress, opened here so the classes that own its keys read and write it.
class Profile {
  public:
    // Order matters: the store becomes current and the asset root is set before PlayerCars
    // reloads, so the reload works against this run's save and not whatever the test process held
    // before. These are process-wide settings, so only one Profile should be open at a time.
    explicit Profile(const fs::path& data) : store_(engine::SettingsStore::Open(data)) {
        engine::SettingsStore::SetCurrent(store_.get());
        engine::Resources::SetRoot(TAXI_TEST_ASSET_DIR);
        engine::Resources::ClearCache();
        PlayerCars::ReloadFromStore();
    }
    // Commits first, so that a game started afterwards finds the changes on disk. The
    // current-store pointer is cleared before store_ itself is destroyed, which happens after this
    // body, and the last reload makes PlayerCars let go of this profile's cars.
    ~Profile() {
        store_->Commit();
        engine::SettingsStore::SetCurrent(nullptr);
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
        PlayerCars::ReloadFromStore();
    }
    // A copy's destructor would reset the process-wide store and asset root while the other object
    // was still using them.
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

  private:
    std::unique_ptr<engine::SettingsStore> store_;
};

// Tests seed a save through a Profile, run the game as a separate step on the same data() folder,
// then check the reports it wrote and, where needed, the save it left. A seeding Profile sits in
// its own block so that it has committed and closed before RunScript starts the game.
class GarageTest : public GameRunTest {
  protected:
    fs::path data() const { return dir / "data"; }
    fs::path ReportPath(const std::string& name) const { return dir / (name + ".json"); }
    static std::string ReportLine(double at, const fs::path& file) {
        return std::to_string(at) + " report " + file.string() + "\n";
    }
    json Read(const std::string& name) const {
        const fs::path p = ReportPath(name);
        // ADD_FAILURE is used because gtest's ASSERT macros can return only from void functions,
        // and this one must return a value.
        if (!fs::exists(p)) {
            ADD_FAILURE() << "no report " << name << " (the run stopped before it)";
            return json::object();
        }
        return json::parse(Slurp(p));
    }
    void RunScript(const std::string& script) {
        const fs::path path = dir / "script.txt";
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before the game opens it.
        std::ofstream(path) << script;
        RunResult r = Run("--headless --seed 5 --data-dir '" + data().string() + "' --input-script '" +
                          path.string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
    }
};

// These prefixes end in a slash and are wrapped in std::string where they are used, since two C
// strings cannot be joined with +.
constexpr const char* kStore = "MenuCanvas/StoreCar/";
constexpr const char* kRows = "MenuCanvas/SelectCar/CarPanel/";

TEST_F(GarageTest, BuyASecondCarSelectItAndDriveItOnItsOwnRecord) {
    std::string first;
    {
        Profile p(data());
        first = PlayerCars::GetCurrentCar();
        CarConsumablesSettings wear(first);
        wear.Load();
        // The second argument is the part's new level, not an amount to take off: the end of the
        // test expects to read 0.3 back.
        wear.ChangeConsumable(ConsumableType::Wire, 0.3f);
        wear.Save();
        CoinSystem::SetCoin(50000);
    }
    std::string s =
        "4 click MenuCanvas/Splash/StartButton\n"
        "5 click MenuCanvas/Main/ShopButton\n";
    // The store opens on the Dyane, so two steps to the right reach the BMW.
    s += std::string("5.6 click ") + kStore + "RightButton\n";  // Peugeot 504
    s += std::string("6.2 click ") + kStore + "RightButton\n";  // BMW
    s += std::string("6.8 click ") + kStore + "SaleCard/BuyButton\n";
    s += ReportLine(7.4, ReportPath("bought"));
    // Buying has already led to the car selection page with the BMW as current, so no tap is
    // needed to get there.
    s += "7.6 click MenuCanvas/SelectCar/SelectButton\n";
    s += ReportLine(8.2, ReportPath("selected"));
    s += "8.4 click MenuCanvas/Main/PlayButton\n"
         "12.5 click TutorialCanvas/PassengerTutorial/Card/CloseButton\n";
    s += ReportLine(13.5, ReportPath("drive"));
    s += "14 quit\n";
    RunScript(s);

    const json bought = Read("bought");
    EXPECT_EQ(bought["menu_state"], "CarSelect");
    EXPECT_EQ(bought["coins"], 50000 - 45000);
    EXPECT_EQ(bought["garage"]["owned"], json::array({"Peykan", "BMW"}));
    EXPECT_EQ(bought["garage"]["current"], "BMW");
    EXPECT_EQ(Read("selected")["menu_state"], "Main");

    const json drive = Read("drive");
    // Stops here if there is no car, because the checks below index into it by key.
    ASSERT_TRUE(drive["car"].is_object()) << drive["car"];
    EXPECT_NE(drive["car"]["id"], first);
    EXPECT_EQ(drive["car"]["model"], "BMW");
    EXPECT_NEAR(drive["car"]["acc_speed"].get<double>(), 145.0, 0.5);  // the catalogue's, as new
    // A drive that took over the first car's record would show 0.3 here.
    EXPECT_NEAR(drive["car"]["wear"]["wire"].get<double>(), 1.0, 1e-3);

    // Opened again after the run, to check what the game saved and not only what it reported.
    Profile p(data());
    EXPECT_EQ(PlayerCars::GetCurrentCar(), drive["car"]["id"].get<std::string>());
    CarConsumablesSettings old(first);
    old.Load();
    EXPECT_NEAR(old.wire, 0.3f, 1e-5) << "the first car's record is its own";
}

// No profile is seeded, so the run starts as a new player with 3000 coins, 6 gems and the Peykan.
TEST_F(GarageTest, TooFewCoinsBuyNothingAndOpenTheCoinPage) {
    std::string s =
        "4 click MenuCanvas/Splash/StartButton\n"
        "5 click MenuCanvas/Main/ShopButton\n";
    s += std::string("5.6 click ") + kStore + "SaleCard/BuyButton\n";  // the Dyane, 8,000 of 3,000
    s += ReportLine(6.2, ReportPath("refused"));
    // Only a shown coin page has this button to press; a new player's gems buy nothing with it.
    s += "6.4 click CurrencyShopCanvas/CurrencyShop/Frame/CoinTab/Item0/BuyButton\n"
         "7 click CurrencyShopCanvas/CurrencyShop/Frame/CloseButton\n"
         "7.6 click MenuCanvas/StoreConsole/BackButton\n";
    s += ReportLine(8.2, ReportPath("left"));
    s += "8.5 quit\n";
    RunScript(s);

    const json refused = Read("refused");
    // The coin page lies over the store without changing the menu's state.
    EXPECT_EQ(refused["menu_state"], "Store_Car");
    EXPECT_EQ(refused["coins"], 3000);
    EXPECT_EQ(refused["garage"]["owned"], json::array({"Peykan"}));
    const json left = Read("left");
    EXPECT_EQ(left["menu_state"], "Main");
    EXPECT_EQ(left["coins"], 3000);
    EXPECT_EQ(left["gems"], 6);
}

TEST_F(GarageTest, RepairAWornCarPartByPart) {
    std::string id;
    int price = 0;
    {
        Profile p(data());
        id = PlayerCars::GetCurrentCar();
        CarConsumablesSettings wear(id);
        wear.Load();
        wear.ChangeConsumable(ConsumableType::Tire, 0.2f);
        wear.ChangeConsumable(ConsumableType::Oil, 0.4f);
        wear.ChangeConsumable(ConsumableType::Brake, 0.6f);
        wear.Save();
        // Read from the game's own data, so the expected coins below follow the price if it
        // changes.
        price = GlobalData::Instance()->Car_Consumables_Price;
    }
    std::string s =
        "4 click MenuCanvas/Splash/StartButton\n"
        "5 click MenuCanvas/Main/SelectCarButton\n";
    s += std::string("5.6 click ") + kRows + "Tire/RepairButton\n";
    // Reported between the two repairs, to show that the first one pays for the tire alone and
    // leaves the oil at 0.4.
    s += ReportLine(6.0, ReportPath("tire"));
    s += std::string("6.2 click ") + kRows + "Oil/RepairButton\n";
    s += std::string("6.8 click ") + kRows + "Body/RepairButton\n";  // as new: its button does nothing
    s += ReportLine(7.4, ReportPath("done"));
    s += "7.6 quit\n";
    RunScript(s);

    const json tire = Read("tire");
    EXPECT_EQ(tire["coins"], 3000 - price);
    EXPECT_NEAR(tire["garage"]["gauges"]["Tire"].get<double>(), 1.0, 1e-6);
    // The level is stored as a float, and 0.4f widened to double is about 0.400000006, hence the
    // tolerance.
    EXPECT_NEAR(tire["garage"]["gauges"]["Oil"].get<double>(), 0.4, 1e-6);
    const json done = Read("done");
    // Three repair buttons were pressed but only two are charged: the body was already as new.
    EXPECT_EQ(done["coins"], 3000 - 2 * price);
    EXPECT_EQ(done["menu_state"], "CarSelect");
    EXPECT_NEAR(done["garage"]["gauges"]["Oil"].get<double>(), 1.0, 1e-6);
    // The brake was worn but never tapped, so it must keep its level.
    EXPECT_NEAR(done["garage"]["gauges"]["Brake"].get<double>(), 0.6, 1e-6);
    const json& g = done["garage"];
    EXPECT_EQ(g["current"], "Peykan");
    EXPECT_TRUE(g["driver"].is_string()) << g;
    EXPECT_TRUE(g["horn"].is_string()) << g;
    EXPECT_TRUE(g["tracks"].is_array()) << g;
    EXPECT_TRUE(g["volumes"].is_object() && g["volumes"].contains("music")) << g;
    EXPECT_TRUE(g["quality"].is_number_integer()) << g;

    Profile p(data());
    CarConsumablesSettings wear(id);
    wear.Load();
    EXPECT_FLOAT_EQ(wear.tire, 1.0f);
    EXPECT_FLOAT_EQ(wear.oil, 1.0f);
    EXPECT_FLOAT_EQ(wear.brake, 0.6f);
    EXPECT_FLOAT_EQ(wear.body, 1.0f);
    // The report's driver is compared with the one the database gives while the saved profile is
    // open; the check above only proved that it is a string.
    EXPECT_EQ(g["driver"], DriverDatabase::Instance()->GetCurrent()->name);
}

}  // namespace
