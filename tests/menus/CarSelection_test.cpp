// The car selection screen with its condition panel, and the car store page, on a small garage stage
// whose car templates carry a car model with one detachable part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GlobalData.h"
#include "economy/CarDatabase.h"
#include "economy/CoinSystem.h"
#include "economy/EconomyTestSupport.h"
#include "economy/PlayerCars.h"
#include "economy/WalletTestScene.h"
#include "menus/CarShower.h"
#include "menus/PlayerCarHelper.h"
#include "menus/UI_CarPanel.h"
#include "menus/UI_SelectCar.h"
#include "menus/UI_Store_Car.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "support/engine_fixture.h"
#include "vehicle/CarConsumablesSettings.h"
#include "vehicle/CarModel.h"
#include "vehicle/CarModel_Part.h"

using engine::GameObject;
using Menu::UI_CarPanel_Item;

namespace {

// Acts as the template factory for every catalogue car in these tests. The part has to be listed
// in carParts by hand, and the body repair test relies on it being entry 0.
GameObject* ModelCar(const std::string& name) {
    GameObject* root = GameObject::Create(name);
    auto* model = root->AddComponent<CarModel>();
    GameObject* bumper = GameObject::Create("Bumper", root->transform());
    model->carParts.push_back(bumper->AddComponent<CarModel_Part>());
    return root;
}

// Wires the stage, the selection screen and the condition panel by hand, in place of a scene file.
// Tests first call Garage() to decide which cars exist, then Activate() to open the screen, and
// then press buttons through the handler methods.
class CarSelectionTest : public testsupport::EngineTest {
  protected:
    // Declared ahead of the wallet scene, so the settings store is in place before the wallet's
    // components are created and goes away after the scene struct.
    econtest::StoreScope scope;
    econtest::WalletScene wallet;
    Menu::CarShower* shower = nullptr;
    // Held by value while the screen keeps only a pointer to it, so tests can change its list and
    // indices directly and the screen sees the change.
    Menu::PlayerCarHelper helper;
    Menu::UI_SelectCar* select = nullptr;
    Menu::UI_CarPanel* panel = nullptr;
    std::vector<UI_CarPanel_Item*> items;
    const CarDatabase* db = nullptr;
    // The cost of one repair, read from the game's own data so that the coin checks do not depend
    // on a copied number.
    int price = 0;

    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use db
    // without checking it again.
    void SetUp() override {
        db = CarDatabase::Instance();
        ASSERT_NE(db, nullptr);
        // Templates are registered under the prefab path but create an object named after the car.
        // The name is copied into the lambda, since the factory runs long after this loop has
        // ended.
        for (const DataBase_Car& car : db->cars)
            engine::Templates::Register(car.carModelPrefab, [n = car.carName] { return ModelCar(n); });
        GameObject* stage = GameObject::Create("Stage");
        shower = stage->AddComponent<Menu::CarShower>();
        shower->spawnPoint = GameObject::Create("Spawn", stage->transform())->transform();

        GameObject* screen = GameObject::Create("SelectCar");
        // The group is added first, so it is already on the object when the screen component is
        // created.
        screen->AddComponent<engine::CanvasGroup>();
        select = screen->AddComponent<Menu::UI_SelectCar>();
        select->helper = &helper;
        select->_carShower = shower;
        select->_counterText =
            GameObject::Create("Counter", screen->transform())->AddComponent<engine::Text>();
        GameObject* card = GameObject::Create("CarPanel", screen->transform());
        panel = card->AddComponent<Menu::UI_CarPanel>();
        panel->_carName = GameObject::Create("Name", card->transform())->AddComponent<engine::Text>();
        // One row per consumable. Tests find a row through Item() by its type, so this order
        // carries no meaning for them.
        for (ConsumableType t : {ConsumableType::Wire, ConsumableType::Tire, ConsumableType::Oil,
                                 ConsumableType::Brake, ConsumableType::Body}) {
            GameObject* row = GameObject::Create("Row", card->transform());
            auto* item = row->AddComponent<UI_CarPanel_Item>();
            item->type = t;
            // The link is needed both ways: the row points to its panel here, and the panel
            // receives the full list of rows after the loop.
            item->parentPanel = panel;
            item->slider = GameObject::Create("Gauge", row->transform())->AddComponent<engine::Slider>();
            item->fillImage = GameObject::Create("Fill", row->transform())->AddComponent<engine::UiImage>();
            item->repairButton =
                GameObject::Create("Repair", row->transform())->AddComponent<engine::Button>();
            item->priceText = GameObject::Create("Price", row->transform())->AddComponent<engine::Text>();
            items.push_back(item);
        }
        panel->itemUIs = items;
        select->_panel = panel;
        price = GlobalData::Instance()->Car_Consumables_Price;
    }
    // The car templates registered here would stand in for missing ones in later tests.
    void TearDown() override { engine::Templates::Clear(); }

    // A garage of the default car and these, with `current` (an index) selected.
    std::vector<std::string> Garage(std::vector<CarEnum> more, int current) {
        // Asking for the current car first puts the default car at index 0, before others are
        // added. The returned ids follow garage order: Garage({Dyane, BMW}, 2) gives three ids and
        // selects the BMW.
        std::vector<std::string> ids{PlayerCars::GetCurrentCar()};
        for (CarEnum e : more) ids.push_back(PlayerCars::AddNewCar(e));
        // The index is not checked, so it must lie between 0 and the number of added cars.
        PlayerCars::SelectCar(ids[static_cast<std::size_t>(current)]);
        // Reset comes last, so that the helper picks up both the new cars and the new selection.
        helper.Reset();
        return ids;
    }
    // Gives null for a type without a row. The tests use the result unchecked, which holds because
    // SetUp makes a row for each type they ask for.
    UI_CarPanel_Item* Item(ConsumableType t) {
        for (UI_CarPanel_Item* i : items)
            if (i->type == t) return i;
        return nullptr;
    }
    std::string Counter() const { return select->_counterText->text(); }
};

// The counter shows the index plus one. Starting at index 1 of five, three steps right reach index
// 4 ("5/5"), the next wraps to 0, and a step left from 0 wraps back to 4.
TEST_F(CarSelectionTest, PagingWrapsBothWaysAndTheCounterFollows) {
    const auto ids = Garage({CarEnum::Dyane, CarEnum::BMW, CarEnum::Dodge, CarEnum::Volks}, 1);
    select->Activate();
    EXPECT_EQ(Counter(), "2/5");
    EXPECT_EQ(shower->currentCarId(), ids[1]);
    for (int i = 0; i < 3; ++i) select->OnRightClick();
    EXPECT_EQ(Counter(), "5/5");
    select->OnRightClick();
    EXPECT_EQ(Counter(), "1/5");
    EXPECT_EQ(shower->currentCarId(), ids[0]);
    select->OnLeftClick();
    EXPECT_EQ(Counter(), "5/5");
    EXPECT_EQ(shower->currentCarId(), ids[4]);
    // After all that paging the panel must hold the model now on the stage, not one from a car
    // shown earlier.
    EXPECT_EQ(panel->currentCarModel(), shower->GetCurrentModel());
    EXPECT_EQ(panel->_carName->text(), db->GetCarByEnum(CarEnum::Volks)->persianName);
}

TEST_F(CarSelectionTest, OpeningShowsTheCurrentCarOrTheFirstWhenItIsNotListed) {
    const auto ids = Garage({CarEnum::Dyane, CarEnum::BMW}, 2);
    select->Activate();
    EXPECT_EQ(Counter(), "3/3");
    EXPECT_EQ(shower->currentCarId(), ids[2]);

    // A current id the garage no longer lists: the list opens at its first car.
    helper.playerCarIds.erase(helper.playerCarIds.begin() + 2);
    // Both indices are set by hand because Reset() would load the garage again and bring the
    // erased car back. PlayerCars still names ids[2] as current, which is exactly the id the list
    // no longer has.
    helper.currentPlayerCarIndex = helper.tempCarIndex = 0;
    select->Activate();
    EXPECT_EQ(Counter(), "1/2");
    EXPECT_EQ(shower->currentCarId(), ids[0]);
}

// Browsing moves only the helper's temporary index and the car on the stage. Going back must undo
// both and leave the saved selection as it was, without raising the submit event.
TEST_F(CarSelectionTest, BackRestoresTheCurrentCarWithoutSelectingTheBrowsedOne) {
    const auto ids = Garage({CarEnum::Dyane, CarEnum::BMW}, 0);
    select->Activate();
    // Declared before the subscriptions, because the lambdas hold references to these counters.
    int backs = 0, submits = 0;
    auto b = select->OnBackClickEvent.Subscribe([&] { ++backs; });
    auto s = select->OnSubmitClickEvent.Subscribe([&] { ++submits; });
    select->OnRightClick();
    select->OnRightClick();
    EXPECT_EQ(shower->currentCarId(), ids[2]);
    select->OnBackClick();
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(submits, 0);
    EXPECT_EQ(PlayerCars::GetCurrentCar(), ids[0]);
    EXPECT_EQ(shower->currentCarId(), ids[0]);
    // The browsing index went from 0 to 2, and has to return to the car that is really selected.
    EXPECT_EQ(helper.tempCarIndex, 0);
}

// In a list of two, one step left from index 0 wraps to index 1. Customize raises its event while
// the saved car is still ids[0]; only submit makes ids[1] current.
TEST_F(CarSelectionTest, SubmitSelectsTheBrowsedCarAndCustomizeOnlyAsks) {
    const auto ids = Garage({CarEnum::Dyane}, 0);
    select->Activate();
    int submits = 0, customizes = 0;
    auto s = select->OnSubmitClickEvent.Subscribe([&] { ++submits; });
    auto c = select->OnCustomizeClickEvent.Subscribe([&] { ++customizes; });
    select->OnLeftClick();
    select->OnCustomizeCarClick();
    EXPECT_EQ(customizes, 1);
    EXPECT_EQ(PlayerCars::GetCurrentCar(), ids[0]);
    select->OnSubmitClick();
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(PlayerCars::GetCurrentCar(), ids[1]);
    // The helper's index must move along with the saved car, or the next opening would start from
    // the old one.
    EXPECT_EQ(helper.currentPlayerCarIndex, 1);
    EXPECT_EQ(shower->currentCarId(), ids[1]);
}

TEST_F(CarSelectionTest, ShowingTheSameCarAgainKeepsItsObject) {
    Garage({}, 0);
    select->Activate();
    GameObject* first = shower->currentCar();
    // Opened after the first Activate(), so the message can only come from the second.
    engine::LogCapture log;
    select->Activate();
    EXPECT_EQ(shower->currentCar(), first);
    EXPECT_TRUE(log.Contains("Same car already spawned. Skipping spawn."));
}

// The screen is never activated here, so the handlers meet an empty list directly. With no cars
// there is no index to wrap to and no id to select, so each handler has to leave everything as it
// is.
TEST_F(CarSelectionTest, PagingAnEmptyListDoesNothing) {
    helper.playerCarIds.clear();
    helper.tempCarIndex = 0;
    select->OnRightClick();
    select->OnLeftClick();
    select->OnSubmitClick();
    EXPECT_EQ(helper.tempCarIndex, 0);
    EXPECT_EQ(shower->currentCar(), nullptr);
}

// Needs no fixture, since GaugeColor is static and works from the value alone. The colour runs
// from red at 0 through yellow at 0.5 to green at 1, blending evenly within each half.
TEST(CarPanelGauge, ColourRunsGreenYellowRed) {
    const glm::vec4 yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    struct Case {
        float value;
        glm::vec4 colour;
    } cases[] = {
        {1.0f, {0, 1, 0, 1}},  {0.75f, (glm::vec4{0, 1, 0, 1} + yellow) * 0.5f},
        {0.5f, yellow},        {0.25f, (yellow + glm::vec4{1, 0, 0, 1}) * 0.5f},
        {0.0f, {1, 0, 0, 1}},  {1.5f, {0, 1, 0, 1}},
        {-1.0f, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const glm::vec4 got = UI_CarPanel_Item::GaugeColor(c.value);
        // The blends are computed in floats, so channels are compared with a small tolerance and
        // not for equality.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.colour[i], 1e-5) << c.value << " channel " << i;
    }
}

TEST_F(CarSelectionTest, GaugesShowTheConditionWithPriceAndRepairOnlyBelowNew) {
    const std::string id = Garage({}, 0)[0];
    CarConsumablesSettings wear(id);
    // Loading first keeps the stored values of the other consumables, which Save() would otherwise
    // overwrite with whatever a new object holds.
    wear.Load();
    wear.ChangeConsumable(ConsumableType::Oil, 0.5f);
    // Saved before the screen opens, because the car on the stage gets its wear from the store and
    // not from this local object.
    wear.Save();
    select->Activate();
    UI_CarPanel_Item* oil = Item(ConsumableType::Oil);
    UI_CarPanel_Item* tire = Item(ConsumableType::Tire);
    EXPECT_FLOAT_EQ(oil->slider->value(), 0.5f);
    EXPECT_TRUE(oil->repairButton->interactable);
    // A half-worn part sits exactly at the yellow midpoint, so its green channel is 235/255.
    EXPECT_NEAR(oil->fillImage->color.g, 235.0f / 255.0f, 1e-5);
    // The tire was never touched, so it counts as new: full gauge, green fill, and a repair button
    // that cannot be pressed.
    EXPECT_FLOAT_EQ(tire->slider->value(), 1.0f);
    EXPECT_FALSE(tire->repairButton->interactable);
    EXPECT_EQ(tire->fillImage->color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(oil->priceText->text(), "80");
}

TEST_F(CarSelectionTest, RepairPaysForOnePartAndStoresIt) {
    const std::string id = Garage({}, 0)[0];
    CarConsumablesSettings wear(id);
    wear.Load();
    wear.ChangeConsumable(ConsumableType::Tire, 0.2f);
    // The amount is the new condition and not a difference: the brake reads 0.3 again below, where
    // taking 0.3 off a new part would have left 0.7.
    wear.ChangeConsumable(ConsumableType::Brake, 0.3f);
    wear.Save();
    select->Activate();
    const int coins = CoinSystem::Coin();
    Item(ConsumableType::Tire)->OnRepairClicked();
    // The full price is charged for a tire at 0.2, once, although the brake is worn as well.
    EXPECT_EQ(CoinSystem::Coin(), coins - price);
    EXPECT_FLOAT_EQ(Item(ConsumableType::Tire)->slider->value(), 1.0f);
    EXPECT_FALSE(Item(ConsumableType::Tire)->repairButton->interactable);
    EXPECT_FLOAT_EQ(Item(ConsumableType::Brake)->slider->value(), 0.3f);
    // A second settings object reads the store afresh, which shows that the repair was saved and
    // not just applied to the car on screen. The brake must still be at 0.3 there.
    CarConsumablesSettings stored(id);
    stored.Load();
    EXPECT_FLOAT_EQ(stored.tire, 1.0f);
    EXPECT_FLOAT_EQ(stored.brake, 0.3f);
}

TEST_F(CarSelectionTest, BodyRepairPutsBackKnockedOffParts) {
    const std::string id = Garage({}, 0)[0];
    CarConsumablesSettings wear(id);
    wear.Load();
    wear.ChangeConsumable(ConsumableType::Body, 0.1f);
    wear.Save();
    select->Activate();
    CarModel* model = shower->GetCurrentModel();
    ASSERT_NE(model, nullptr);
    CarModel_Part* bumper = model->carParts[0];
    // The part is dropped through its model, the way a knocked-off part would be, after the screen
    // has already put the car on the stage.
    model->Drop(bumper);
    // Makes sure the bumper really came off; otherwise the check after the repair would pass
    // without proving anything.
    ASSERT_TRUE(bumper->IsDropped());
    Item(ConsumableType::Body)->OnRepairClicked();
    EXPECT_FALSE(bumper->IsDropped());
    EXPECT_TRUE(bumper->gameObject()->activeSelf());
    // The model's own settings must change too, since they belong to the car that is already on
    // the stage.
    EXPECT_FLOAT_EQ(model->GetSettings()->body, 1.0f);
}

TEST_F(CarSelectionTest, TooFewCoinsRepairNothingAndOpenTheCoinPage) {
    const std::string id = Garage({}, 0)[0];
    CarConsumablesSettings wear(id);
    wear.Load();
    wear.ChangeConsumable(ConsumableType::Wire, 0.0f);
    wear.Save();
    // One coin short, the closest balance that must still be refused.
    CoinSystem::SetCoin(price - 1);
    // Leaves the shop closed and on another page, so finding it open on the coin page can only be
    // the work of the refused repair.
    wallet.shop->ShowTab(CurrencyShop::Tab::Chest);
    wallet.shop->OnCloseClick();
    select->Activate();
    Item(ConsumableType::Wire)->OnRepairClicked();
    EXPECT_EQ(CoinSystem::Coin(), price - 1);
    EXPECT_FLOAT_EQ(Item(ConsumableType::Wire)->slider->value(), 0.0f);
    EXPECT_TRUE(wallet.shop->IsOpen());
    EXPECT_EQ(wallet.shop->CurrentTab(), CurrencyShop::Tab::Coin);
    // Read back from the store, to show that the refusal did not save a repaired value either.
    CarConsumablesSettings stored(id);
    stored.Load();
    EXPECT_FLOAT_EQ(stored.wire, 0.0f);
}

// Adds the store page to the stage of the base fixture. In these tests store is that page, not the
// settings store.
class StoreCarTest : public CarSelectionTest {
  protected:
    Menu::UI_Store_Car* store = nullptr;
    void SetUp() override {
        // Runs first because the page below takes over the shower created there.
        CarSelectionTest::SetUp();
        GameObject* page = GameObject::Create("StoreCar");
        page->AddComponent<engine::CanvasGroup>();
        store = page->AddComponent<Menu::UI_Store_Car>();
        store->_carShower = shower;
        store->_carName = GameObject::Create("Name", page->transform())->AddComponent<engine::Text>();
        store->_carPrice = GameObject::Create("Price", page->transform())->AddComponent<engine::Text>();
        store->_coinObj = GameObject::Create("Coin", page->transform());
        store->_gemObj = GameObject::Create("Gem", page->transform());
    }
};

// The car before Dyane is Peykan_Fly, so one step left and one step right cross the same border in
// both directions. The two also differ in currency, which makes the coin and gem icons swap.
TEST_F(StoreCarTest, PagesTheWholeCatalogueWrappingWithNamePriceAndIcon) {
    store->carShop = CarEnum::Dyane;
    store->Activate();
    // Catalogue cars go on the stage under the enum name plus "_Preview", which keeps them apart
    // from the ids of owned cars.
    EXPECT_EQ(shower->currentCarId(), "Dyane_Preview");
    EXPECT_EQ(store->_carPrice->text(), "8,000");
    EXPECT_TRUE(store->_coinObj->activeSelf());
    EXPECT_FALSE(store->_gemObj->activeSelf());
    store->OnLeftClick();
    EXPECT_EQ(store->carShop, CarEnum::Peykan_Fly);
    EXPECT_EQ(store->_carName->text(), db->GetCarByEnum(CarEnum::Peykan_Fly)->persianName);
    EXPECT_EQ(store->_carPrice->text(), "500");
    EXPECT_FALSE(store->_coinObj->activeSelf());
    EXPECT_TRUE(store->_gemObj->activeSelf());
    EXPECT_EQ(shower->currentCarId(), "Peykan_Fly_Preview");
    store->OnRightClick();
    EXPECT_EQ(store->carShop, CarEnum::Dyane);
    // As many steps as there are cars must end on the starting car, so the walk can neither skip
    // an entry nor stop at the end.
    for (int i = 0; i < kCarEnumCount; ++i) store->OnRightClick();
    EXPECT_EQ(store->carShop, CarEnum::Dyane);
}

TEST_F(StoreCarTest, BuyingAnOwnedModelAddsASecondCarAndSelectsIt) {
    const std::string first = PlayerCars::GetCurrentCar();
    // The test is about buying a model twice, so it makes sense only if the default car is the
    // same model as the one bought.
    ASSERT_EQ(PlayerCars::GetCarEnum(first), CarEnum::Peykan);
    store->carShop = CarEnum::Peykan;
    store->Activate();
    int purchases = 0;
    auto sub = store->OnPurchaseCar.Subscribe([&] { ++purchases; });
    const int coins = CoinSystem::Coin();
    // The balance is raised by exactly the price: ending on the old amount means that 5000 was
    // taken, and taken once.
    CoinSystem::SetCoin(coins + 5000);
    store->OnShopClick();
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(CoinSystem::Coin(), coins);
    const auto cars = PlayerCars::GetAllCars();
    ASSERT_EQ(cars.size(), 2u);
    EXPECT_EQ(cars[1].second, CarEnum::Peykan);
    // Two cars of one model need separate ids, because wear and paint are stored per id.
    EXPECT_NE(cars[1].first, first);
    EXPECT_EQ(PlayerCars::GetCurrentCar(), cars[1].first);
    // The helper does not follow purchases by itself in this test; Reset() loads the new list and
    // finds the bought car at index 1.
    helper.Reset();
    EXPECT_EQ(helper.playerCarIds.size(), 2u);
    EXPECT_EQ(helper.currentPlayerCarIndex, 1);
}

// Covers a car priced in coins and one priced in gems, neither of which the starting balance can
// pay for. Only the coin refusal opens the shop; the gem refusal leaves it closed.
TEST_F(StoreCarTest, RefusalGrantsNothing) {
    struct Case {
        CarEnum car;
        bool coinPage;
    } cases[] = {{CarEnum::FireBird, true}, {CarEnum::Peykan_Fly, false}};
    for (const Case& c : cases) {
        // Repeated for each case, since the first one leaves the shop open on the coin page.
        wallet.shop->ShowTab(CurrencyShop::Tab::Chest);
        wallet.shop->OnCloseClick();
        const int coins = CoinSystem::Coin(), gems = CoinSystem::Gem();
        const std::string current = PlayerCars::GetCurrentCar();
        int purchases = 0;
        auto sub = store->OnPurchaseCar.Subscribe([&] { ++purchases; });
        store->carShop = c.car;
        store->Activate();
        store->OnShopClick();
        EXPECT_EQ(purchases, 0) << CarEnumName(c.car);
        EXPECT_EQ(CoinSystem::Coin(), coins);
        EXPECT_EQ(CoinSystem::Gem(), gems);
        // Just the default car is in the garage, so the refused one was not added.
        EXPECT_EQ(PlayerCars::GetAllCars().size(), 1u);
        EXPECT_EQ(PlayerCars::GetCurrentCar(), current);
        EXPECT_EQ(wallet.shop->IsOpen(), c.coinPage) << CarEnumName(c.car);
        if (c.coinPage) {
            EXPECT_EQ(wallet.shop->CurrentTab(), CurrencyShop::Tab::Coin);
        }
    }
}

TEST_F(StoreCarTest, GemCarIsPaidInGems) {
    // The car costs 500 gems, so 600 leaves 100, and the coins must not move.
    CoinSystem::SetGem(600);
    const int coins = CoinSystem::Coin();
    store->carShop = CarEnum::Peykan_Fly;
    // The page was not activated here: the purchase goes by carShop alone and does not need the
    // car to be on show.
    store->OnShopClick();
    EXPECT_EQ(CoinSystem::Gem(), 100);
    EXPECT_EQ(CoinSystem::Coin(), coins);
    EXPECT_EQ(PlayerCars::GetCarEnum(PlayerCars::GetCurrentCar()), CarEnum::Peykan_Fly);
}

}  // namespace
