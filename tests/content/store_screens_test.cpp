// The driver figures behind the driver store, and the store pages in the built garage menu.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "content/control/control_scene.h"
#include "content/game_content.h"
#include "content/people/figures.h"
#include "core/Base.h"
#include "economy/DriverDatabase.h"
#include "economy/PlayerCars.h"
#include "menus/CarShower.h"
#include "menus/UI_Store_Driver.h"
#include "menus/UI_Store_SpecialItems.h"
#include "platform/assets/resources.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/store/settings_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/window/render_device.h"
#include "street/NpcPawn.h"
#include "support/engine_fixture.h"
#include "support/tap.h"

using engine::GameObject;

namespace {

// Tests the store's drivers and pages at two levels. The first fixture works on data and
// templates: it reads the figure list, expects broken lists to be refused with a reason, and
// instantiates the figure each catalogue driver names. The second runs the garage menu with an
// in-memory store and a null render device, taps through to the store pages and measures what they
// show. Both change shared state, such as the resource root or the current store, and put it back
// afterwards.
class DriverFiguresTest : public testsupport::EngineTest {
  protected:
    void SetUp() override { engine::Resources::SetRoot(TAXI_TEST_ASSET_DIR); }
    void TearDown() override {
        engine::Templates::Clear();
        engine::Resources::SetRoot({});
    }
};

TEST_F(DriverFiguresTest, ABrokenListIsRefusedWithItsReason) {
    // The real index supplies a valid figure name, so the duplicate case is refused for its
    // repeated template and not for an unknown figure.
    const std::optional<content::FigureIndex> index = content::LoadFigureIndex();
    ASSERT_TRUE(index.has_value());
    const std::string known = index->figures.front().name;
    const struct {
        nlohmann::json json;
        const char* reason;
    } cases[] = {
        {nlohmann::json::array(), "no \"drivers\" list"},
        {{{"drivers", {{{"template", "Drivers/A"}}}}}, "needs a \"template\" and a \"figure\""},
        {{{"drivers",
           {{{"template", "Drivers/A"}, {"figure", known}}, {{"template", "Drivers/A"}, {"figure", known}}}}},
         "listed twice"},
        {{{"drivers", {{{"template", "Drivers/A"}, {"figure", "NoSuchFigure"}}}}}, "unknown figure"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(content::ReadDriverFigures(c.json, *index, &error).has_value()) << c.json.dump();
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(DriverFiguresTest, EveryCatalogueDriverHasAFigureOfItsOwn) {
    content::RegisterDriverFigures();
    const DriverDatabase* db = DriverDatabase::Instance();
    ASSERT_NE(db, nullptr);
    ASSERT_FALSE(db->drivers.empty());
    // A set drops repeats: if two of five drivers shared a kind it would hold four entries, and
    // the size check after the loop would fail.
    std::set<std::string> kinds;
    for (const DataBase_Driver& d : db->drivers) {
        ASSERT_TRUE(engine::Templates::Has(d.carModelPrefab)) << d.name;
        GameObject* figure = engine::Templates::Instantiate(d.carModelPrefab);
        ASSERT_NE(figure, nullptr) << d.name;
        const NpcPawn* pawn = figure->GetComponent<NpcPawn>();
        ASSERT_NE(pawn, nullptr) << d.name;
        EXPECT_NE(pawn->_bag, nullptr) << d.name;
        kinds.insert(pawn->kind);
    }
    EXPECT_EQ(kinds.size(), db->drivers.size()) << "two drivers wear the same clothes";
}

class StorePagesSceneTest : public testsupport::EngineTest {
  protected:
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenMemory();
    std::unique_ptr<engine::RenderDevice> device = engine::RenderDevice::CreateNull();

    // Runs before SetUp, so the in-memory store is already current when the game content is
    // registered. The player's cars are reloaded so that they reflect this store.
    StorePagesSceneTest() {
        engine::SettingsStore::SetCurrent(store.get());
        PlayerCars::ReloadFromStore();
    }
    // The destructor body runs before the members are destroyed, so the current-store pointer is
    // cleared while the store still exists. The cars are reloaded last, once that store is no
    // longer current.
    ~StorePagesSceneTest() override {
        engine::RenderSettings::Reset();
        engine::SettingsStore::SetCurrent(nullptr);
        PlayerCars::ReloadFromStore();
    }
    void SetUp() override {
        engine.AddSystem(&device->system());
        content::RegisterGameContent();
    }
    // The engine must let go of the device's system before the device, a member of this fixture,
    // is destroyed.
    void TearDown() override { engine.RemoveSystem(&device->system()); }
    // A failed ASSERT returns from this helper only; the failure is recorded and the calling test
    // goes on.
    static void Tap(const std::string& path) { ASSERT_TRUE(testsupport::Tap(path)); }
};

// The figure stands on the stage beside the car, in the camera's view and clear of the page's card.
TEST_F(StorePagesSceneTest, TheDriverStandsBesideTheCarInView) {
    engine::SceneManager::LoadScene(content::kControlScene);
    // Frames are run between the taps so that a page has time to come up before the next button is
    // looked for by its path.
    Frames(40);
    Tap("MenuCanvas/Splash/StartButton");
    Frames(30);
    Tap("MenuCanvas/Main/ShopButton");
    Frames(30);
    Frames(2);
    Tap("MenuCanvas/StoreConsole/DriverTab");
    Frames(30);
    Menu::UI_Store_Driver* page = Menu::Base::Instance()->ui_store_driver;
    ASSERT_NE(page, nullptr);
    GameObject* figure = page->tempDriver.get();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(page->_driverName->text(), DriverDatabase::Instance()->drivers[0].farsiName);

    GameObject* car = Menu::Base::Instance()->GetCarShower()->currentCar();
    ASSERT_NE(car, nullptr);
    const float apart = glm::distance(figure->transform()->position(), car->transform()->position());
    EXPECT_GT(apart, 1.5f);
    EXPECT_LT(apart, 3.2f);  // on the plinth

    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    // A viewport z above 0 puts the point in front of the camera, and x and y from 0 to 1 span the
    // view, so the limits below keep a margin of 5 percent on each side. The point lies 1.2 m
    // above the figure's origin.
    const glm::vec3 head = cam->WorldToViewportPoint(figure->transform()->position() + glm::vec3(0, 1.2f, 0));
    EXPECT_GT(head.z, 0.0f);
    EXPECT_GT(head.x, 0.05f);
    EXPECT_LT(head.x, 0.95f);
    EXPECT_GT(head.y, 0.05f);
    EXPECT_LT(head.y, 0.95f);
    // Nothing of the page is drawn over the figure's chest.
    const glm::vec3 chest = cam->WorldToScreenPoint(figure->transform()->position() + glm::vec3(0, 1.0f, 0));
    GameObject* over = testsupport::TopmostDrawnAt({chest.x, chest.y});
    // The path is evaluated only when the check fails, and over is not null then.
    EXPECT_EQ(over, nullptr) << over->Path();

    // Moving on replaces the figure and the name; every driver's lines fit the card on one line each
    // (a wrapped right-to-left line would read from its end).
    const auto& drivers = DriverDatabase::Instance()->drivers;
    const int spawned = page->spawnCount();
    for (std::size_t i = 1; i <= drivers.size(); ++i) {
        Tap("MenuCanvas/StoreDriver/Card/RightButton");
        Frames(2);
        // The last step wraps round: with three drivers the taps lead to indices 1, 2 and 0, so
        // the loop ends on the driver it began with.
        const std::size_t at = i % drivers.size();
        EXPECT_EQ(page->driverIndex, static_cast<int>(at));
        EXPECT_EQ(page->_driverName->text(), drivers[at].farsiName);
        EXPECT_NE(page->tempDriver.get(), nullptr);
        for (engine::Text* label : {page->_infoText, page->_driverName}) {
            const glm::vec2 box = label->GetComponent<engine::RectTransform>()->rect().size;
            EXPECT_LE(label->preferredWidth(), box.x) << drivers[at].name << ": " << label->text();
            EXPECT_LE(label->preferredHeight(), box.y) << drivers[at].name << ": " << label->text();
        }
    }
    // The total rises by one figure per tap, the wrap back to the first driver included.
    EXPECT_EQ(page->spawnCount(), spawned + static_cast<int>(drivers.size()));

    // The same for the special items' names and descriptions (a label too low for its line shows nothing).
    Tap("MenuCanvas/StoreConsole/ItemsTab");
    Frames(30);
    Menu::UI_Store_SpecialItems* items = Menu::Base::Instance()->ui_store_specialItems;
    ASSERT_NE(items, nullptr);
    // Looks at the item on show and then moves on, so the fourth tap comes after the last check.
    for (int i = 0; i < 4; ++i) {
        for (engine::Text* label : {items->_itemDesc, items->_itemName}) {
            const glm::vec2 box = label->GetComponent<engine::RectTransform>()->rect().size;
            EXPECT_LE(label->preferredWidth(), box.x) << label->text();
            EXPECT_LE(label->preferredHeight(), box.y) << label->text();
        }
        EXPECT_EQ(items->_selecText->text(), Menu::UI_Store_SpecialItems::kPurchasedText);
        Tap("MenuCanvas/StoreSpecialItems/Card/RightButton");
        Frames(2);
    }
}

}  // namespace
