// The car model on its own: stored part state across drives, smoke thresholds, paint, and the
// authoring tools.
#include <gtest/gtest.h>

#include "core/PlayerSave.h"
#include "economy/CarDatabase.h"
#include "economy/CarUnlockHelper.h"
#include "platform/log.h"
#include "platform/render/material.h"
#include "vehicle/car_fixture.h"

using cartest::CarTest;
using engine::GameObject;
using engine::Transform;

namespace {

// Checks car models spawned from one template under different save ids, and the authoring tools on
// objects built by hand. Spawn calls Init with an id, and the id selects the stored wear, missing
// parts and paint, so two models with one id stand for two drives of the same car. Tests therefore
// write the store first and spawn afterwards, or spawn again to see what the earlier model left
// behind. The authoring tests skip Init and start from a bare CarModel on an empty object.
class CarModelTest : public CarTest {
  protected:
    CarModel* Spawn(const std::string& id) {
        GameObject* go = engine::Templates::Instantiate("Cars/Peykan");
        auto* model = go->GetComponent<CarModel>();
        model->Init(id, CarEnum::Peykan);
        return model;
    }
    // Gives the first match in carParts, or null if there is none.
    static CarModel_Part* Part(CarModel* m, const std::string& name) {
        for (CarModel_Part* p : m->carParts)
            if (p->gameObject()->name() == name) return p;
        return nullptr;
    }
};

}  // namespace

TEST_F(CarModelTest, APartKnockedOffInOneDriveIsMissingAtTheNextUntilRepaired) {
    CarModel* first = Spawn("Peykan_abc");
    CarModel_Part* hood = Part(first, "Hood");
    // Taken before the jump, since the flying part leaves its place and Repair has to bring it
    // back exactly here.
    const glm::vec3 home = hood->transform()->localPosition();
    hood->JumpWithVelocity({0, 3, 0});
    Steps(10);
    // The key is built from the car id and the part's object name, so renaming a part would lose
    // its stored state.
    EXPECT_TRUE(PlayerSave::GetBool("Car_Peykan_abc_Part_Hood_Dropped", false));

    // The first model still exists, so the missing hood has to come from the store and not from
    // the part that flew off.
    CarModel* next = Spawn("Peykan_abc");  // the next drive's model
    EXPECT_FALSE(Part(next, "Hood")->gameObject()->activeSelf());
    EXPECT_TRUE(Part(next, "Trunk")->gameObject()->activeSelf());
    EXPECT_TRUE(Part(Spawn("Peykan_other"), "Hood")->gameObject()->activeSelf()) << "stored per car";

    first->Repair();
    EXPECT_EQ(hood->transform()->parent(), hood->parent);
    EXPECT_EQ(hood->transform()->localPosition(), home);
    EXPECT_TRUE(hood->rb->isKinematic());
    // The second argument is what comes back when the key is missing. A stored false would return
    // false here, so true shows that Repair removed the entry.
    EXPECT_TRUE(PlayerSave::GetBool("Car_Peykan_abc_Part_Hood_Dropped", true)) << "deleted, not set false";
    // Drop hides the part where it is, unlike JumpWithVelocity, which sends it flying. Both leave
    // the part missing at the next spawn.
    next->Drop(Part(next, "Trunk"));
    EXPECT_FALSE(Part(next, "Trunk")->gameObject()->activeSelf());
    CarModel* third = Spawn("Peykan_abc");
    EXPECT_FALSE(Part(third, "Trunk")->gameObject()->activeSelf());
    // The hood shows again because the repair was made through the store, although it was another
    // model that was repaired.
    EXPECT_TRUE(Part(third, "Hood")->gameObject()->activeSelf());
}

TEST_F(CarModelTest, SmokeShowsAtAFifthStaysUpToHalfAndGoesAboveIt) {
    CarModel* m = Spawn("Peykan_smoke");
    struct Step {
        float body;
        bool smoke;
    };
    // The same 0.4 gives no smoke on the way down but keeps it on the way up, so the result
    // depends on the state before it and the order of the steps matters. Both limits are
    // inclusive: 0.2 starts the smoke, 0.5 still keeps it and 0.51 ends it.
    for (const Step& s : {Step{0.4f, false}, Step{0.2f, true}, Step{0.4f, true}, Step{0.5f, true},
                          Step{0.51f, false}, Step{0.1f, true}}) {
        SCOPED_TRACE(s.body);
        m->GetSettings()->body = s.body;
        m->Refresh(false);
        EXPECT_EQ(m->activeSmoke != nullptr, s.smoke);
    }
    // The last step left the body at 0.1, so a smoke is present here.
    GameObject* smoke = m->activeSmoke;
    EXPECT_EQ(smoke->transform()->parent(), m->transform());
    EXPECT_NEAR(
        glm::distance(smoke->transform()->position(), m->transform()->TransformPoint(m->hoodSmokePosition)),
        0.0f, 1e-4f);
    EXPECT_TRUE(smoke->GetComponent<engine::ParticleSystem>()->isPlaying());
    m->Refresh(false);
    EXPECT_EQ(m->activeSmoke, smoke) << "one smoke at a time";
}

TEST_F(CarModelTest, PaintGoesThroughPropertyBlocksAndSkipsPartsWithoutRenderer) {
    const std::string id = PlayerCars::GetCurrentCar();
    // The choice is stored per car id and read at spawn, so both indexes must be set before Spawn.
    CarUnlockHelper::SetEquippedBodyColorIndex(id, 2);
    CarUnlockHelper::SetEquippedWindowColorIndex(id, 1);
    CarModel* m = Spawn(id);
    const DataBase_Car* rec = CarDatabase::Instance()->GetCarByEnum(CarEnum::Peykan);
    const BodyColorPreset& body = rec->bodyColorPresets[2];
    const engine::Color glass = rec->windowColorPresets[1].color;

    engine::MaterialPropertyBlock b;
    m->bodyRenderer->GetPropertyBlock(b);
    EXPECT_EQ(b.GetColor("_PrimaryColor"), body.primary);
    EXPECT_EQ(b.GetColor("_SecondaryColor"), body.secondary);
    EXPECT_EQ(b.GetColor("_GlassColor"), glass);
    // Parts take the glass colour under the name the car shader reads, so they batch with the body.
    Part(m, "Hood")->mr->GetPropertyBlock(b);
    EXPECT_EQ(b.GetColor("_PrimaryColor"), body.primary);
    EXPECT_EQ(b.GetColor("_SecondaryColor"), body.secondary);
    EXPECT_EQ(b.GetColor("_GlassColor"), glass);
    EXPECT_FALSE(b.HasProperty("_WindowColor"));
    // This part has no renderer, so the spawn above has already shown that painting passes over
    // it.
    EXPECT_EQ(Part(m, "Mirror_L")->mr, nullptr);

    // An index the catalogue does not have falls back to the factory paint.
    CarUnlockHelper::SetEquippedBodyColorIndex(id, 99);
    // Starts just before the spawn, so the single warning counted below belongs to the bad index.
    // The window index is still 1 and valid.
    engine::LogCapture log;
    m = Spawn(id);
    m->bodyRenderer->GetPropertyBlock(b);
    EXPECT_EQ(b.GetColor("_PrimaryColor"), rec->bodyColorPresets[0].primary);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(CarModelTest, WearRecordIsLoadedFromTheStore) {
    // Only the tyre value is stored; the body has no entry and must come up as new, 1. 0.25 has an
    // exact float form, so plain equality works.
    PlayerSave::SetFloat("Car_Peykan_w_Tire", 0.25f);
    CarModel* m = Spawn("Peykan_w");
    EXPECT_EQ(m->GetSettings()->tire, 0.25f);
    EXPECT_EQ(m->GetSettings()->body, 1.0f);
    // The preview id of a car not owned is never written, so it always shows new.
    CarModel* preview = Spawn("Peykan_Preview");
    EXPECT_EQ(preview->GetSettings()->tire, 1.0f);
}

TEST_F(CarModelTest, ArrangeCarStructureBuildsWheelsBodyAndParts) {
    GameObject* raw = GameObject::Create("Raw");
    auto* model = raw->AddComponent<CarModel>();
    // Places an object at a local position, under the raw root unless another parent is given.
    auto place = [&](const char* name, glm::vec3 p, Transform* parent = nullptr) {
        GameObject* g = GameObject::Create(name, parent ? parent : raw->transform());
        g->transform()->SetLocalPosition(p);
        return g;
    };
    // Wheels are found by "wheel" or "tire" in either case, and their position decides the corner:
    // negative z is the front and negative x the left. So wheel_a at (-0.7, -1.2) becomes FL and
    // tire_c at (-0.7, 1.2) becomes RL.
    place("wheel_a", {-0.7f, 0.3f, -1.2f});
    place("WHEEL_b", {0.7f, 0.3f, -1.2f});
    place("tire_c", {-0.7f, 0.3f, 1.2f});
    place("tire_d", {0.7f, 0.3f, 1.2f});
    GameObject* shell = place("car_body", {0, 0.5f, 0});
    // Already inside the shell, while the hood and the mirror start beside it; all three must end
    // up as parts, with the seat first in the list.
    place("Seat", {0, 0.6f, 0}, shell->transform());
    place("hood", {0, 0.9f, -1.6f});
    place("Mirror_L", {-0.9f, 1.0f, -0.6f});
    place("antenna", {0, 1.5f, 1.0f});

    engine::LogCapture log;
    model->ArrangeCarStructure();
    // Fatal, because the checks below index into these lists.
    ASSERT_EQ(model->allWheels.size(), 4u);
    ASSERT_EQ(model->frontWheels.size(), 2u);
    EXPECT_EQ(model->frontWheels[0]->gameObject()->name(), "Tire_FL_Pivot");
    EXPECT_EQ(model->frontWheels[1]->gameObject()->name(), "Tire_FR_Pivot");
    EXPECT_EQ(model->rearWheels[0]->gameObject()->name(), "Tire_RL_Pivot");
    // Each wheel becomes a chain of holder, "pivot" and the original mesh, so the pivot can move
    // without touching the holder.
    EXPECT_EQ(model->frontWheels[0]->Child->gameObject()->name(), "pivot");
    EXPECT_EQ(model->frontWheels[0]->Child->GetChild(0)->gameObject()->name(), "wheel_a");
    EXPECT_NEAR(model->frontWheels[0]->Child->GetChild(0)->position().x, -0.7f, 1e-5f) << "kept in place";
    EXPECT_EQ(model->frontWheels[0]->groundLayer, engine::LayerMask::GetMask("Crosswalk", "Grass"));
    ASSERT_NE(model->bodyVisual, nullptr);
    EXPECT_EQ(model->bodyVisual->gameObject()->name(), "BodyVisual");
    // The finished order is root, Body, BodyVisual.
    EXPECT_EQ(model->bodyVisual->parent(), model->Body);
    EXPECT_EQ(model->Body->parent(), raw->transform());
    std::vector<std::string> parts;
    for (CarModel_Part* p : model->carParts) parts.push_back(p->gameObject()->name());
    EXPECT_EQ(parts, (std::vector<std::string>{"Seat", "hood", "Mirror_L"}));
    EXPECT_EQ(raw->transform()->Find("antenna")->parent(), raw->transform()) << "not a part";
    EXPECT_TRUE(log.Contains("Car model structure arranged successfully."));
    EXPECT_TRUE(log.Contains("Added CarModel_Part to: hood"));
}

TEST_F(CarModelTest, ArrangeCarStructureWithoutABodyOnlySetsUpTheWheelsAndWarns) {
    GameObject* raw = GameObject::Create("Raw");
    auto* model = raw->AddComponent<CarModel>();
    // A single wheel is enough: x 0.7 and z 1.2 put it at the rear right.
    GameObject::Create("Tire", raw->transform())->transform()->SetLocalPosition({0.7f, 0.3f, 1.2f});
    GameObject::Create("hood", raw->transform());
    engine::LogCapture log;
    model->ArrangeCarStructure();
    EXPECT_EQ(model->rearWheels.size(), 1u);
    EXPECT_EQ(model->rearWheels[0]->gameObject()->name(), "Tire_RR_Pivot");
    EXPECT_EQ(model->bodyVisual, nullptr);
    EXPECT_TRUE(model->carParts.empty());
    EXPECT_TRUE(log.Contains("No existing body found to convert to BodyVisual."));
    // With no body to hang it on, the hood must stay where it was.
    EXPECT_EQ(raw->transform()->Find("hood")->parent(), raw->transform());
    // Called by itself it needs bodyVisual, and without one it logs and returns.
    model->InitializeCarPartsFromBodyVisual();
    EXPECT_TRUE(log.Contains("bodyVisual not set. Cannot initialize car parts."));
}

TEST_F(CarModelTest, RotateAllChildrenHalfATurnAboutTheCentre) {
    GameObject* raw = GameObject::Create("Raw");
    raw->transform()->SetPosition({5, 0, 5});
    auto* model = raw->AddComponent<CarModel>();
    GameObject* a = GameObject::Create("A", raw->transform());
    a->transform()->SetLocalPosition({1, 0.5f, -2});
    model->RotateAllChildren180AroundCenter();
    // The child starts at (6, 0.5, 3) in the world. Half a turn about the root makes its offset
    // (1, -2) into (-1, 2), which gives (4, 0.5, 7); the height does not change.
    EXPECT_NEAR(glm::distance(a->transform()->position(), glm::vec3(4, 0.5f, 7)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(a->transform()->forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-5f);
}

TEST_F(CarModelTest, WheelsSettleOnTheGroundBelowThem) {
    GameObject* ground = GameObject::Create("Grass");
    ground->SetLayer(engine::Layers::Grass);
    ground->transform()->SetPosition({50, -0.55f, 50});  // top at -0.05: five centimetres low
    ground->AddComponent<engine::BoxCollider>()->SetSize({4, 1, 4});
    GameObject* holder = GameObject::Create("Wheel");
    // With a radius of 0.3 at height 0.3 the wheel's lowest point is at 0, so it must sink 0.05 to
    // meet the ground.
    holder->transform()->SetPosition({50, 0.3f, 50});
    GameObject* pivot = GameObject::Create("pivot", holder->transform());
    auto* w = holder->AddComponent<WheelGroundFollower>();
    w->Child = pivot->transform();
    w->wheelRadius = 0.3f;
    // Only this layer counts as ground, so the box above must be on it to be found.
    w->groundLayer = engine::LayerMask::GetMask("Grass");
    // Gives the pivot time to settle; only the pivot moves, and the holder keeps its height.
    Steps(60);
    EXPECT_NEAR(pivot->transform()->localPosition().y, -0.05f, 2e-3f);
    EXPECT_NEAR(w->GetYForTire().y, -0.05f, 2e-3f);
    // The box reaches 2 m from its centre at 50, so nothing lies below the wheel at 80.
    holder->transform()->SetPosition({80, 0.3f, 80});  // off the grass: back to the rest pose
    Steps(60);
    EXPECT_NEAR(pivot->transform()->localPosition().y, 0.0f, 2e-3f);
}
