/*
 * Checks how CarShower puts owned and catalogue cars on a stage, replaces them, paints them and
 * plays a particle burst. Owned cars are shown under their garage id and take the paint indices
 * stored for that id, while catalogue cars use a preview id and the first presets. Tests store the
 * indices through CarUnlockHelper, call the shower, and then read the colours back from the
 * property block of each renderer. Where a test asks whether an old car is really gone, it runs
 * one frame first, because destruction takes effect only then.
 */
#include <gtest/gtest.h>

#include "economy/CarDatabase.h"
#include "economy/CarUnlockHelper.h"
#include "economy/EconomyTestSupport.h"
#include "economy/PlayerCars.h"
#include "menus/CarShower.h"
#include "menus/PlayerCarHelper.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using engine::LogCapture;
using engine::MeshRenderer;
using Menu::CarShower;

namespace {

// A body with one wheel below it: the paint must reach renderers of the whole tree.
GameObject* TinyCar(const char* name) {
    // ExpectPaint counts on exactly the two renderers made here, so adding another part means
    // changing the number there as well.
    GameObject* root = GameObject::Create(name);
    root->AddComponent<MeshRenderer>();
    GameObject* wheel = GameObject::Create("Wheel", root->transform());
    wheel->AddComponent<MeshRenderer>();
    return root;
}

class CarShowerTest : public testsupport::EngineTest {
  protected:
    econtest::StoreScope scope;
    CarShower* shower = nullptr;
    engine::ParticleSystem* burst = nullptr;
    const CarDatabase* db = nullptr;

    void SetUp() override {
        // Just these three cars have a template, and the missing template test depends on Dodge
        // not being among them. The lambda copies a pointer to a string literal, which stays valid
        // after the loop.
        for (const char* name : {"Peykan", "FireBird", "Blazer"})
            engine::Templates::Register(std::string("Cars/") + name, [name] { return TinyCar(name); });
        GameObject* stage = GameObject::Create("Stage");
        shower = stage->AddComponent<CarShower>();
        GameObject* spawn = GameObject::Create("SpawnPoint", stage->transform());
        // The spawn point is away from the origin and turned by 90 degrees, so a car left at its
        // default pose cannot pass the placement check.
        spawn->transform()->SetPosition({3.0f, 0.5f, -2.0f});
        spawn->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
        shower->spawnPoint = spawn->transform();
        GameObject* fx = GameObject::Create("Burst", stage->transform());
        burst = fx->AddComponent<engine::ParticleSystem>();
        // The burst has to start out silent, or the checks that no burst was played would fail
        // before the shower did anything.
        burst->playOnAwake = false;
        burst->Stop(true);
        shower->color = burst;
        db = CarDatabase::Instance();
        ASSERT_NE(db, nullptr);
    }

    // Every renderer of the shown car carries these three colours.
    void ExpectPaint(const BodyColorPreset& body, const WindowColorPreset& glass) {
        // An ASSERT here leaves only this helper, not the test that called it; the failure is
        // still recorded.
        ASSERT_NE(shower->currentCar(), nullptr);
        const auto renderers = shower->currentCar()->GetComponentsInChildren<engine::Renderer>(true);
        ASSERT_EQ(renderers.size(), 2u);
        for (engine::Renderer* r : renderers) {
            // A new block for each renderer, so colours read from one cannot hide a renderer that
            // was never painted.
            engine::MaterialPropertyBlock b;
            r->GetPropertyBlock(b);
            EXPECT_EQ(b.GetColor("_PrimaryColor"), body.primary);
            EXPECT_EQ(b.GetColor("_SecondaryColor"), body.secondary);
            EXPECT_EQ(b.GetColor("_GlassColor"), glass.color);
        }
    }
    // Dereferences the lookup directly, so it may be used only for cars the catalogue contains.
    const DataBase_Car& Car(CarEnum e) { return *db->GetCarByEnum(e); }
};

TEST_F(CarShowerTest, CurrentCarStandsOnTheStageDetachedAndInItsPaint) {
    const std::string id = PlayerCars::GetCurrentCar();
    // Stored before the car is shown, and different from 0, so the factory paint could not pass
    // for the equipped one.
    CarUnlockHelper::SetEquippedBodyColorIndex(id, 2);
    CarUnlockHelper::SetEquippedWindowColorIndex(id, 1);
    shower->ShowPlayerCurrentCar();
    GameObject* car = shower->currentCar();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(shower->currentCarId(), id);
    EXPECT_EQ(car->name(), "Peykan");
    EXPECT_EQ(car->transform()->parent(), nullptr) << "detached from the spawn point";
    const glm::vec3 p = car->transform()->position();
    EXPECT_NEAR(glm::distance(p, shower->spawnPoint->position()), 0.0f, 1e-5f);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(car->transform()->rotation(), shower->spawnPoint->rotation())), 1.0f,
                1e-5f);
    ExpectPaint(Car(CarEnum::Peykan).bodyColorPresets[2], Car(CarEnum::Peykan).windowColorPresets[1]);
}

// The current car and the car at index 0 are the same one, so both ways of asking must end at the
// object already on the stage.
TEST_F(CarShowerTest, TheSameIdIsNotSpawnedTwice) {
    shower->ShowPlayerCurrentCar();
    GameObject* first = shower->currentCar();
    LogCapture log;
    shower->ShowPlayerCurrentCar();
    shower->ShowPlayerCarByIndex(0);
    EXPECT_EQ(shower->currentCar(), first);
    EXPECT_TRUE(log.Contains("Same car already spawned. Skipping spawn."));
    // A frame passes so that a wrongly requested destruction would show.
    Frames(1);
    EXPECT_TRUE(first->IsAlive());
}

TEST_F(CarShowerTest, CatalogueCarsShowUnderTheirPreviewIdInFactoryPaint) {
    shower->ShowPlayerCurrentCar();
    // The reference turns false once its object is destroyed, which a plain pointer could not
    // tell.
    engine::Ref<GameObject> owned = shower->currentCar();
    // Paint stored under a preview id would be a bug elsewhere; the preview still shows preset 0
    // only because nothing is stored there.
    shower->ShowDatabaseCar(CarEnum::FireBird);
    EXPECT_EQ(shower->currentCarId(), "FireBird_Preview");
    ExpectPaint(Car(CarEnum::FireBird).bodyColorPresets[0], Car(CarEnum::FireBird).windowColorPresets[0]);
    Frames(1);
    EXPECT_FALSE(owned) << "the previous car is gone";
    // With an empty id, the shower makes up the preview id from the enum name.
    shower->SpawnCarModel(CarEnum::Blazer, "");
    EXPECT_EQ(shower->currentCarId(), "Blazer_Preview");
}

TEST_F(CarShowerTest, MissingTemplateLeavesTheStageEmptyWithAnError) {
    // A car is shown first, so the failed one has to clear the old object and id and not merely
    // leave an empty stage empty.
    shower->ShowDatabaseCar(CarEnum::FireBird);
    LogCapture log;
    shower->ShowDatabaseCar(CarEnum::Dodge);  // no "Cars/Dodge" template in this test
    EXPECT_EQ(shower->currentCar(), nullptr);
    EXPECT_EQ(shower->currentCarId(), "");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.ContainsSubstring("Cars/Dodge"));
}

TEST_F(CarShowerTest, OwnedCarsByIndexAndOutOfRange) {
    // Called for its effect: the default car takes index 0, so the Blazer added next is at index
    // 1.
    PlayerCars::GetCurrentCar();
    const std::string blazer = PlayerCars::AddNewCar(CarEnum::Blazer);
    shower->ShowPlayerCarByIndex(1);
    EXPECT_EQ(shower->currentCarId(), blazer);
    // With two cars, 2 is the first index past the end and -1 the first below the start.
    for (int bad : {2, -1}) {
        LogCapture log;
        shower->ShowPlayerCarByIndex(bad);
        EXPECT_TRUE(log.Contains("Player car index out of range."));
        EXPECT_EQ(shower->currentCarId(), blazer) << "nothing else happens";
    }
}

// The flag tells a window change (true) from a body change (false). Either way both stored colours
// are applied again; only the body change plays the burst, tinted with the new primary colour.
TEST_F(CarShowerTest, RefreshAppliesStoredPaintAndBurstsOnlyForTheBody) {
    const std::string id = PlayerCars::GetCurrentCar();
    shower->ShowPlayerCurrentCar();
    const DataBase_Car& peykan = Car(CarEnum::Peykan);

    CarUnlockHelper::SetEquippedWindowColorIndex(id, 2);
    shower->RefreshCurrentCar(true);
    ExpectPaint(peykan.bodyColorPresets[0], peykan.windowColorPresets[2]);
    EXPECT_FALSE(burst->isPlaying()) << "a tint change plays no burst";

    CarUnlockHelper::SetEquippedBodyColorIndex(id, 4);
    shower->RefreshCurrentCar(false);
    ExpectPaint(peykan.bodyColorPresets[4], peykan.windowColorPresets[2]);
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_EQ(burst->startColor, peykan.bodyColorPresets[4].primary);

    // An index the catalogue does not have shows the factory paint instead of reading past it.
    CarUnlockHelper::SetEquippedBodyColorIndex(id, 99);
    LogCapture log;
    shower->RefreshCurrentCar(true);
    // Just the body falls back to preset 0; the window index 2 is valid and stays in effect.
    ExpectPaint(peykan.bodyColorPresets[0], peykan.windowColorPresets[2]);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(CarShowerTest, RefreshIgnoresPreviewsAndAnEmptyStage) {
    shower->RefreshCurrentCar(false);  // nothing shown
    shower->ShowDatabaseCar(CarEnum::Blazer);
    // An index is stored under the preview id on purpose. The refresh has to ignore it, so the
    // colours stay at preset 0 and the burst stays silent even with the body flag.
    CarUnlockHelper::SetEquippedBodyColorIndex("Blazer_Preview", 3);
    shower->RefreshCurrentCar(false);
    EXPECT_FALSE(burst->isPlaying());
    ExpectPaint(Car(CarEnum::Blazer).bodyColorPresets[0], Car(CarEnum::Blazer).windowColorPresets[0]);
}

TEST_F(CarShowerTest, PurchaseBurstIsWhite) {
    // Starts from a colour other than white, so the check shows that the purchase set it. No car
    // needs to be on the stage for this.
    burst->startColor = engine::Color(0.2f, 0.3f, 0.4f, 0.5f);
    shower->OnCarPurchased();
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_EQ(burst->startColor, engine::Color(1.0f));
}

TEST_F(CarShowerTest, ClearForgetsTheCar) {
    shower->ShowPlayerCurrentCar();
    // The pointer and the id are emptied at once, but the object itself goes only with the next
    // frame, so a reference to it is kept to see that happen.
    engine::Ref<GameObject> car = shower->currentCar();
    shower->Clear();
    EXPECT_EQ(shower->currentCar(), nullptr);
    EXPECT_EQ(shower->currentCarId(), "");
    Frames(1);
    EXPECT_FALSE(car);
}

}  // namespace
