// A player paints and tints the car in the garage, with taps on the screen through the event
// system's hit test, and drives off in it.
#include <nlohmann/json.hpp>

#include <string>

#include "economy/CarDatabase.h"
#include "platform/store/settings_store.h"
#include "support/game_runner.h"

namespace {

using nlohmann::json;

// Each helper appends to one script, which is played in a single run; the reports it asks for are
// read only after that run ends.
class PaintTest : public GameRunTest {
  protected:
    // Shared by the game run and the store opened at the end, so the test reads back what the game
    // saved.
    fs::path data() const { return dir / "data"; }
    double t = 4.0;  // the loader hands over to the city within a second or two
    std::string script;

    void Tap(const std::string& path, double gap = 0.6) { Line(gap, "click " + path); }
    void Report(const std::string& name) { Line(0.2, "report " + (dir / (name + ".json")).string()); }
    // Gaps add up: t moves on before the line is written, so a first tap with gap 0.0 lands at 4.0
    // and the next, at the default 0.6, at 4.6.
    void Line(double gap, const std::string& action) {
        t += gap;
        script += std::to_string(t) + " " + action + "\n";
    }
    json Read(const std::string& name) const {
        const fs::path p = dir / (name + ".json");
        if (!fs::exists(p)) return json::object();
        return json::parse(Slurp(p));
    }
    // The ASSERT leaves only this helper, not the calling test; it keeps the loop from indexing
    // something that is not a four-part colour.
    static void ExpectColor(const json& got, const engine::Color& want, const char* what) {
        ASSERT_TRUE(got.is_array() && got.size() == 4) << what << ": " << got;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i].get<double>(), want[i], 1e-5) << what << " [" << i << "]";
    }
};

TEST_F(PaintTest, APaintAndATintBoughtInTheGarageShowOnTheStageAndOnTheDrivesCar) {
    // The expected colours come from the catalogue, so repainting a preset there does not break
    // the test.
    const std::optional<CarDatabase> db = CarDatabase::FromJson(
        json::parse(Slurp(fs::path(TAXI_TEST_ASSET_DIR) / "Databases/CarDatabase.json")));
    ASSERT_TRUE(db.has_value());
    const DataBase_Car& peykan = db->cars[static_cast<std::size_t>(CarEnum::Peykan)];
    // Index 1 goes with the tap on Color1 and the _1 key checked in the store; the tint's 2 pairs
    // with Color2 in the same way. Change them together.
    const BodyColorPreset& paint = peykan.bodyColorPresets.at(1);
    const WindowColorPreset& tint = peykan.windowColorPresets.at(2);
    // The coin checks below rest on these prices: 2000 left after the paint means 3000 before it,
    // and the tint then takes the rest.
    ASSERT_EQ(paint.Price, (PurchasePrice{1000, CurrencyType::Coin}));
    ASSERT_EQ(tint.Price, (PurchasePrice{2000, CurrencyType::Coin}));

    Tap("MenuCanvas/Splash/StartButton", 0.0);
    Tap("MenuCanvas/Main/SelectCarButton");
    Tap("MenuCanvas/SelectCar/CustomizeButton");
    Report("choice");
    Tap("MenuCanvas/CustomizeCar/BodyColorButton");
    Tap("MenuCanvas/BodyColor/Colors/Color1");
    Report("painted");
    Tap("MenuCanvas/BodyColor/BackButton");
    Tap("MenuCanvas/CustomizeCar/WindowColorButton");
    Tap("MenuCanvas/WindowColor/Colors/Color2");
    Report("tinted");
    // Three Backs climb from the tint page through the customize and car pages to Main, where
    // PlayButton is.
    Tap("MenuCanvas/WindowColor/BackButton");
    Tap("MenuCanvas/CustomizeCar/BackButton");
    Tap("MenuCanvas/SelectCar/BackButton");
    Tap("MenuCanvas/Main/PlayButton");
    // The longer gap gives the drive time to start and put up the tutorial card.
    Tap("TutorialCanvas/PassengerTutorial/Card/CloseButton", 4.0);
    Line(1.0, "report " + (dir / "drive.json").string());
    script += std::to_string(t + 0.5) + " quit\n";

    const fs::path path = dir / "script.txt";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the game starts.
    std::ofstream(path) << script;
    const RunResult r = Run("--headless --seed 5 --data-dir '" + data().string() + "' --input-script '" +
                            path.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;

    const json choice = Read("choice"), painted = Read("painted"), tinted = Read("tinted"),
               drive = Read("drive");
    EXPECT_EQ(choice["menu_state"], "CarSelect_Customize");
    ASSERT_TRUE(painted["paint"]["preview"].is_object()) << painted["paint"];
    // The store keys and the drive's check need this id, which is known only from the report.
    const std::string car = painted["paint"]["preview"]["car"];
    EXPECT_EQ(painted["menu_state"], "CarSelect_Customize_BodyColor");
    EXPECT_EQ(painted["coins"], 2000);
    ExpectColor(painted["paint"]["preview"]["primary"], paint.primary, "stage paint");
    ExpectColor(painted["paint"]["preview"]["secondary"], paint.secondary, "stage second paint");
    // Preset 0 is still on the glass: buying paint must leave the tint alone.
    ExpectColor(painted["paint"]["preview"]["glass"], peykan.windowColorPresets[0].color,
                "stage factory glass");

    EXPECT_EQ(tinted["menu_state"], "CarSelect_Customize_WindowColor");
    EXPECT_EQ(tinted["coins"], 0);
    ExpectColor(tinted["paint"]["preview"]["glass"], tint.color, "stage glass");
    ExpectColor(tinted["paint"]["preview"]["primary"], paint.primary, "stage paint kept");

    EXPECT_EQ(drive["is_game_started"], true);
    ASSERT_TRUE(drive["paint"]["drive"].is_object()) << drive["paint"];
    EXPECT_EQ(drive["paint"]["drive"]["car"], car);
    ExpectColor(drive["paint"]["drive"]["primary"], paint.primary, "drive paint");
    ExpectColor(drive["paint"]["drive"]["secondary"], paint.secondary, "drive second paint");
    ExpectColor(drive["paint"]["drive"]["glass"], tint.color, "drive glass");
    EXPECT_EQ(drive["log"]["error"], 0);

    // Opened only once the game has exited. The defaults differ from the expected values, so a key
    // that was never saved fails too.
    auto store = engine::SettingsStore::Open(data());
    EXPECT_EQ(store->GetInt("Car_" + car + "_BodyColorUnlocked_1", 0), 1);
    EXPECT_EQ(store->GetInt("Car_" + car + "_BodyColorEquipped", -1), 1);
    EXPECT_EQ(store->GetInt("Car_" + car + "_WindowColorUnlocked_2", 0), 1);
    EXPECT_EQ(store->GetInt("Car_" + car + "_WindowColorEquipped", -1), 2);
}

}  // namespace
