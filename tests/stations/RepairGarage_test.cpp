// The repair garage with the player's car on a slab: pricing the wear, the door, holding the car for
// the repair, putting it out new with its knocked-off parts back, and one attempt per visit.
#include <gtest/gtest.h>

#include "core/PlayerSave.h"
#include "economy/CoinSystem.h"
#include "economy/CurrencyShop.h"
#include "economy/WalletTestScene.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/log.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "stations/RepairGarage.h"
#include "support/log_lines.h"
#include "vehicle/car_fixture.h"

using engine::GameObject;

namespace {

// Builds a garage with a door, a trigger bay and an exit, next to the car and drive set up by the
// base fixture. The tests call the garage's trigger callbacks by hand with a collider of the car,
// so the order of Enter, Stay and Exit is theirs to keep: an Enter opens a visit, a Stay with the
// car in the bay may start the repair, and the visit lasts until an Exit has come for each
// collider that entered.
class RepairGarageTest : public cartest::CarTest {
  protected:
    econtest::WalletScene wallet;
    RepairGarage* garage = nullptr;
    engine::Animator* door = nullptr;
    engine::Transform* exitPoint = nullptr;
    engine::BoxCollider* carBox = nullptr;

    void SetUp() override {
        CarTest::SetUp();
        StartDrive();
        GameObject* g = GameObject::Create("Garage");
        // Off the world origin, so a mix-up of local and world points shows: the local point (0,
        // 0, 12) is z = 52 in the world, and the exit at local z = -9 is z = 31.
        g->transform()->SetPosition({0, 0, 40});
        door = g->AddComponent<engine::Animator>();
        GameObject::Create("Door", g->transform());
        door->SetController(engine::AnimatorController::Load("Animations/GarageDoor"));
        GameObject* bay = GameObject::Create("Bay", g->transform());
        auto* bayBox = bay->AddComponent<engine::BoxCollider>();
        bayBox->SetIsTrigger(true);
        // Seven long along z, so a car at local z = 12 is well clear of it while one at the
        // garage's origin is inside.
        bayBox->SetSize({4, 3, 7});
        GameObject* exit = GameObject::Create("Exit", g->transform());
        exit->transform()->SetLocalPosition({0, 0, -9});
        // The exit looks opposite to the garage, which lets the test tell a car turned to face out
        // from one that kept its heading.
        exit->transform()->SetLocalEulerAngles({0, 180, 0});
        exitPoint = exit->transform();
        garage = g->AddComponent<RepairGarage>();
        garage->doorAnimator = door;
        garage->innerTrigger = bayBox;
        garage->carExitPoint = exitPoint;
        carBox = motor->GetComponent<engine::BoxCollider>();
        // The shop starts switched off, so when ShopOpen() later turns true it was the garage that
        // opened it.
        wallet.shop->gameObject()->SetActive(false);
        Steps(1);
    }

    void Wear(float tire, float oil, float body) {
        // The qualifier is needed: this Wear hides the base's function of the same name, and a
        // bare Wear() would not compile. The result is a reference, so the assignments reach the
        // car's own settings. Wire and brake are left as they were.
        CarConsumablesSettings& w = CarTest::Wear();
        w.tire = tire;
        w.oil = oil;
        w.body = body;
    }
    // The car at a point of the garage's frame, the trigger told that it is there.
    void ArriveAt(glm::vec3 local) {
        // The car is moved and stepped before the callbacks, since the garage judges by where the
        // car is and not only by which callback came.
        car->SetPosition(garage->transform()->TransformPoint(local), {0, 0, 0});
        Steps(1);
        garage->OnTriggerEnter(*carBox);
        garage->OnTriggerStay(*carBox);
    }
    // Adding a half before the cast rounds to the nearest step. Without it a quotient of 89.9999
    // would become 89 steps instead of 90. Meant for times of zero or more.
    void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }
    bool DoorOpen() { return door->GetBool("Open"); }
    bool ShopOpen() const { return wallet.shop->IsOpen(); }
    static CarModel_Part* Part(CarModel* m, const std::string& name) {
        // Searches by object name and returns the first match, or nullptr when there is none. The
        // callers use the result unchecked, so the name must be one the model has.
        for (CarModel_Part* p : m->carParts)
            if (p->gameObject()->name() == name) return p;
        return nullptr;
    }
};

}  // namespace

TEST(RepairGaragePrice, EightyForEachWornOneOfWireTyresOilBrakesAndBody) {
    econtest::StoreScope scope;
    RepairGarage garage;
    struct Case {
        float wire, tire, oil, brake, body, gas;
        int price;
    } cases[] = {
        {1, 0.5f, 0.2f, 1, 0.7f, 1, 240},  // tyres, oil and a dented body
        {1, 1, 1, 1, 1, 0.3f, 0},          // only a part-empty tank: nothing to do
        {0.999f, 1, 1, 1, 1, 1, 0},        // 0.999 counts as new
        {0.9989f, 1, 1, 1, 1, 1, 80},      // anything below it is worn
        {0, 0, 0, 0, 0, 0, 400},
    };
    for (const Case& c : cases) {
        // Every field the price could depend on is overwritten from the row on the next line, so
        // nothing stored under this id affects the result.
        CarConsumablesSettings r("Peykan_test");
        r.wire = c.wire, r.tire = c.tire, r.oil = c.oil, r.brake = c.brake, r.body = c.body, r.gas = c.gas;
        EXPECT_EQ(garage.PriceFor(r), c.price) << c.wire << " " << c.tire << " " << c.oil << " " << c.body;
    }
}

TEST_F(RepairGarageTest, AWornCarInTheBayIsChargedHeldAndPutOutNewWithItsPartsBack) {
    // Tyre, oil and body are worn, so the price is 3 x 80 = 240 and 760 must remain.
    CoinSystem::SetCoin(1000);
    Wear(0.5f, 0.2f, 0.7f);
    CarModel* model = car->_carModel;
    for (const char* name : {"Hood", "Trunk"}) Part(model, name)->JumpWithVelocity({0, 3, 0});
    Steps(10);
    // The loss of the hood must be in the save before the repair. Otherwise the fresh model built
    // at the end would have its hood whatever the repair did.
    ASSERT_TRUE(PlayerSave::GetBool("Car_" + car->_carID + "_Part_Hood_Dropped", false));

    ArriveAt({0, 0, 12});  // in the approach, outside the bay
    EXPECT_TRUE(DoorOpen()) << "the door opens as the car comes near";
    EXPECT_EQ(CoinSystem::Coin(), 1000) << "nothing until the car is in the bay";

    // Capture starts after the approach, so the count below covers just the step that starts the
    // repair.
    engine::LogCapture log;
    car->SetPosition(garage->transform()->position(), {0, 0, 0});
    Steps(1);
    // Only a Stay is sent, because the car's Enter already came during the approach; a second
    // Enter would count the same collider twice.
    garage->OnTriggerStay(*carBox);
    EXPECT_EQ(CoinSystem::Coin(), 760);
    EXPECT_EQ(testsupport::CountLines(log, "RepairProcess"), 1u);
    EXPECT_TRUE(garage->isRepairing);
    EXPECT_FALSE(DoorOpen()) << "shut during the repair";
    EXPECT_TRUE(car->isRepairing) << "the car is held";
    // The throttle is held down through the whole repair, so staying within half a unit of the bay
    // proves the car is held and not merely at rest.
    car->Acc(true);
    Seconds(1.8f);
    EXPECT_LT(glm::distance(car->GetPos(), garage->transform()->position()), 0.5f) << "held in the bay";
    EXPECT_LT(model->GetSettings()->tire, 1.0f) << "not yet repaired";
    // This makes 2.5 seconds since the start. The release comes between here and 3.2 seconds,
    // after the next wait.
    Seconds(0.7f);
    EXPECT_TRUE(car->isRepairing) << "out at the exit but held for the last second";
    EXPECT_FALSE(DoorOpen());
    Seconds(0.7f);
    EXPECT_FALSE(garage->isRepairing);
    EXPECT_FALSE(car->isRepairing);
    EXPECT_TRUE(DoorOpen());
    car->Acc(false);
    EXPECT_LT(glm::distance(car->GetPos(), exitPoint->position()), 0.6f) << "put at the exit";
    // Both are unit vectors, so a dot product within 0.001 of 1 allows a heading error of about
    // 2.6 degrees.
    EXPECT_NEAR(glm::dot(car->transform()->forward(), exitPoint->forward()), 1.0f, 1e-3f) << "facing out";
    for (ConsumableType t : {ConsumableType::Wire, ConsumableType::Tire, ConsumableType::Oil,
                             ConsumableType::Brake, ConsumableType::Body})
        EXPECT_FLOAT_EQ(model->GetSettings()->GetConsumable(t), 1.0f) << ConsumableTypeName(t);
    for (const char* name : {"Hood", "Trunk"}) {
        CarModel_Part* p = Part(model, name);
        EXPECT_TRUE(p->gameObject()->activeSelf()) << name;
        // Being active is not enough: a knocked-off part must also hang under its recorded parent
        // again, or it would not move with the car.
        EXPECT_EQ(p->transform()->parent(), p->parent) << name;
    }
    // The next drive's model is built whole and new from the store.
    GameObject* next = engine::Templates::Instantiate("Cars/Peykan");
    auto* nextModel = next->GetComponent<CarModel>();
    // The same car id makes the new model read the state the repair saved, so a repair done only
    // on the live model would fail here.
    nextModel->Init(car->_carID, CarEnum::Peykan);
    for (const char* name : {"Hood", "Trunk"})
        EXPECT_TRUE(Part(nextModel, name)->gameObject()->activeSelf()) << name;
    EXPECT_FLOAT_EQ(nextModel->GetSettings()->tire, 1.0f);

    // Still in the trigger after the repair: no second one.
    garage->OnTriggerStay(*carBox);
    EXPECT_FALSE(garage->isRepairing);
    EXPECT_EQ(CoinSystem::Coin(), 760);
}

TEST_F(RepairGarageTest, TooFewCoinsOpensTheShopOnceAndOnlyANewVisitTriesAgain) {
    // Less than the 240 this wear costs, so the attempt must fail without taking a coin.
    CoinSystem::SetCoin(100);
    Wear(0.5f, 0.2f, 0.7f);
    ArriveAt({0, 0, 0});
    EXPECT_TRUE(ShopOpen());
    EXPECT_EQ(CoinSystem::Coin(), 100);
    EXPECT_FALSE(garage->isRepairing);
    // Closed again by hand, so a second opening during the stays below would be seen.
    wallet.shop->gameObject()->SetActive(false);
    CoinSystem::SetCoin(1000);  // even with the coins now there, staying does not retry
    for (int i = 0; i < 20; ++i) {
        Steps(1);
        garage->OnTriggerStay(*carBox);
    }
    EXPECT_FALSE(ShopOpen());
    EXPECT_EQ(CoinSystem::Coin(), 1000);
    EXPECT_FALSE(garage->isRepairing);

    // Out and back in: the car has several colliders, and it has left only when the last is out.
    GameObject* body = car->_carModel->Body->gameObject();
    auto* bodyBox = body->GetComponent<engine::BoxCollider>();
    // The body's collider enters before the first one leaves, so the count of colliders inside
    // never reaches zero and the visit goes on. With 1000 coins in hand, a retry at the next Stay
    // would show as 760.
    garage->OnTriggerEnter(*bodyBox);
    garage->OnTriggerExit(*carBox);
    garage->OnTriggerStay(*bodyBox);
    EXPECT_EQ(CoinSystem::Coin(), 1000) << "one collider out is not the car gone";
    // The last collider leaves here, which ends the visit, shuts the door and allows another
    // attempt.
    garage->OnTriggerExit(*bodyBox);
    EXPECT_FALSE(DoorOpen());
    ArriveAt({0, 0, 0});
    EXPECT_EQ(CoinSystem::Coin(), 760);
    EXPECT_TRUE(garage->isRepairing);
}

TEST_F(RepairGarageTest, ANewCarDrivesThroughAndOtherCollidersAreIgnored) {
    CoinSystem::SetCoin(1000);
    // With nothing worn the price is 0, so the door opens but the car is neither held nor charged.
    Wear(1, 1, 1);
    GameObject* npc = GameObject::Create("Npc");
    npc->SetTag("NpcCar");
    auto* npcBox = npc->AddComponent<engine::BoxCollider>();
    // Sent before the player's car arrives, so the state of the door answers for this collider
    // alone.
    garage->OnTriggerEnter(*npcBox);
    EXPECT_FALSE(DoorOpen());
    ArriveAt({0, 0, 0});
    EXPECT_TRUE(DoorOpen());
    EXPECT_FALSE(garage->isRepairing);
    EXPECT_FALSE(car->isRepairing);
    EXPECT_EQ(CoinSystem::Coin(), 1000);
}
