// The player car as shipped: every car template wired for the car code, and the rig tuned so the
// cars drive like the saloons they are. Prints each car's measured top speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <glm/gtx/string_cast.hpp>

#include "content/cars/car_builder.h"
#include "content/cars/car_models.h"
#include "content/cars/car_paint.h"
#include "content/cars/car_spec.h"
#include "content/control/player_car.h"
#include "core/GameCore.h"
#include "economy/CarDatabase.h"
#include "economy/DataBase_Car.h"
#include "economy/EconomyTestSupport.h"
#include "economy/PlayerCars.h"
#include "menus/CarShower.h"
#include "platform/object/templates.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/shader_library.h"
#include "support/engine_fixture.h"
#include "vehicle/CarController.h"
#include "vehicle/CarModel.h"
#include "vehicle/CarModel_Part.h"
#include "vehicle/WheelGroundFollower.h"

using content::CarPartNames;
using content::CarSpec;
using engine::GameObject;

namespace {

// The fixture registers the car templates before each test, and the tests then make cars in
// several ways: instantiated from a template, built for the line-up, shown by the garage, or
// driven as a full rig. The first three tests inspect wiring and paint, while the speed tests run
// the physics for six seconds and measure the result. Templates, the current store and the layer
// collision matrix are shared state, so each test relies on SetUp having run and on the destructor
// putting the matrix back.
class PlayerCarTest : public testsupport::EngineTest {
  protected:
    // Built with the fixture, before SetUp, and destroyed after the destructor body, so cars added
    // and selected by a test stay within its store scope.
    econtest::StoreScope scope;
    void SetUp() override { content::RegisterCarTemplates(); }
    // The collision matrix is static and outlives the fixture. All 32 by 32 pairs are set back to
    // colliding, or the ignored pair of car parts against the player car would carry over into
    // later tests.
    ~PlayerCarTest() override {
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) engine::Physics::IgnoreLayerCollision(a, b, false);
    }
};

TEST_F(PlayerCarTest, EveryTemplateCarriesItsWiredCarModel) {
    const int partLayer = content::CarPartLayer();
    ASSERT_EQ(engine::LayerMask::LayerToName(partLayer), "CarPart");
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(partLayer, engine::Layers::PlayerCar));
    for (const CarSpec& s : content::CarSpecs()) {
        SCOPED_TRACE(s.name);
        GameObject* car = engine::Templates::Instantiate(content::CarTemplateName(s.name));
        auto* model = car->GetComponent<CarModel>();
        // A failed ASSERT ends the whole test, so the cars after this one go unchecked; the trace
        // above names the car that stopped it.
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(model->Rotate180);
        ASSERT_NE(model->Body, nullptr);
        EXPECT_EQ(model->Body->gameObject()->name(), "Body");
        EXPECT_EQ(model->bodyVisual->parent(), model->Body);
        EXPECT_FALSE(model->Body->gameObject()->CompareTag("PlayerCarBody")) << "only the drive tags it";
        ASSERT_EQ(model->allWheels.size(), 4u);
        ASSERT_EQ(model->frontWheels.size(), 2u);
        ASSERT_EQ(model->rearWheels.size(), 2u);
        for (WheelGroundFollower* w : model->allWheels) {
            EXPECT_EQ(w->Child->gameObject()->name(), "pivot");
            EXPECT_EQ(w->Child->parent(), w->transform());
            EXPECT_FLOAT_EQ(w->wheelRadius, s.wheelRadius);
            EXPECT_EQ(w->groundLayer, engine::LayerMask::GetMask("Crosswalk", "Grass"));
        }
        // The front axle lies at negative z in the model's own space, while the rig drives towards
        // positive z. That is why Rotate180 must be set on every template.
        for (WheelGroundFollower* w : model->frontWheels) EXPECT_LT(w->transform()->localPosition().z, 0.0f);
        // Equal sizes come first because the loop pairs the two lists by index: carParts[i] must
        // be the part named kDetachable[i], in the same order.
        ASSERT_EQ(model->carParts.size(), CarPartNames::kDetachable.size());
        for (std::size_t i = 0; i < model->carParts.size(); ++i) {
            CarModel_Part* p = model->carParts[i];
            EXPECT_EQ(p->gameObject()->name(), CarPartNames::kDetachable[i]);
            EXPECT_EQ(p->gameObject()->layer(), partLayer);
            ASSERT_NE(p->rb, nullptr);
            // A kinematic body is not moved by forces or gravity, so a part stays where the shell
            // carries it until something releases it.
            EXPECT_TRUE(p->rb->isKinematic());
            EXPECT_NE(p->GetComponent<engine::BoxCollider>(), nullptr);
            EXPECT_NE(p->mr, nullptr);
            EXPECT_EQ(p->parent, model->bodyVisual);
        }
        const engine::Transform* smoke = car->transform()->Find(CarPartNames::kHoodSmoke);
        ASSERT_NE(smoke, nullptr);
        // The model keeps the smoke's place as a local position, so it is compared with
        // localPosition and would not match a world position once the car moved.
        EXPECT_EQ(model->hoodSmokePosition, smoke->localPosition());
        engine::Object::DestroyImmediate(car);
    }
    GameObject* smoke = engine::Templates::Instantiate(content::kHoodSmokeTemplate);
    ASSERT_NE(smoke, nullptr);
    EXPECT_NE(smoke->GetComponentInChildren<engine::ParticleSystem>(), nullptr);
}

// The colour the car paint shader gives the face holding the highest point of the body shell (the
// taxi's roof sign), from the renderer's block and the face's slot, as the shader picks.
engine::Color TopOfShellColour(GameObject* car) {
    engine::Transform* visual =
        car->transform()->Find(std::string(CarPartNames::kBody) + "/" + CarPartNames::kBodyVisual);
    auto* r = visual ? visual->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
    // Minus one in each channel stands for "no colour found". It can never pass the white check,
    // so a missing shell or mesh fails the test instead of slipping through.
    if (!r || !r->mesh()) return engine::Color(-1.0f);
    const engine::Mesh& mesh = *r->mesh();
    // Count is not a real slot; it marks that no triangle vertex has been seen yet.
    content::CarPaintSlot top = content::CarPaintSlot::Count;
    float highest = -1e9f;
    // Only vertices used by a triangle are visited. The comparison is strict, so among equally
    // high vertices the first one met decides the slot: heights 1.2, 1.5, 1.5 keep the second.
    for (int sub = 0; sub < mesh.SubMeshCount(); ++sub)
        for (std::uint32_t i : mesh.GetTriangles(sub))
            if (mesh.vertices[i].y > highest)
                highest = mesh.vertices[i].y, top = content::CarPaint::SlotOf(mesh, i);
    if (top == content::CarPaintSlot::Count) return engine::Color(-1.0f);
    engine::MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    return content::CarPaint::PaintOf(top, block);
}

// The taxi's sign is white wherever the taxi stands: in the line-up's factory paint, in the garage
// with the catalogue's paint (whose second colour is dark) and in every paint the player can buy.
TEST_F(PlayerCarTest, TheTaxiRoofSignIsWhiteInTheGarageAsInTheLineup) {
    // Blue may be a little lower than red and green, so a warm white such as 0.95, 0.95, 0.88
    // passes, while the minus one fallback fails on red.
    auto white = [](engine::Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.85f; };
    for (const char* name : {"Peykan", "Peykan_Fly"}) {
        SCOPED_TRACE(name);
        const CarSpec* params = content::FindCarSpec(name);
        ASSERT_NE(params, nullptr);
        GameObject* lineup = content::CarBuilder::Build(*params);
        EXPECT_TRUE(white(TopOfShellColour(lineup))) << glm::to_string(TopOfShellColour(lineup));
        engine::Object::DestroyImmediate(lineup);
    }
    auto* stage = GameObject::Create("Stage");
    auto* shower = stage->AddComponent<Menu::CarShower>();
    shower->spawnPoint = stage->transform();
    shower->ShowDatabaseCar(CarEnum::Peykan);
    ASSERT_NE(shower->currentCar(), nullptr);
    const engine::Color preview = TopOfShellColour(shower->currentCar());
    EXPECT_TRUE(white(preview)) << "garage preview: " << glm::to_string(preview);
    // AddNewCar returns what SelectCar needs, and the selection must be made before
    // ShowPlayerCurrentCar, which takes no car and shows the selected one.
    PlayerCars::SelectCar(PlayerCars::AddNewCar(CarEnum::Peykan));
    shower->ShowPlayerCurrentCar();
    ASSERT_NE(shower->currentCar(), nullptr);
    CarModel* model = shower->currentCar()->GetComponent<CarModel>();
    ASSERT_NE(model, nullptr);
    // The same window colour goes with each body paint, so only the body paint differs from one
    // round to the next.
    for (const BodyColorPreset& paint : PlayerCars::GetCurrentCarModel()->bodyColorPresets) {
        model->ApplyColors(paint, PlayerCars::GetCurrentCarModel()->windowColorPresets.front());
        const engine::Color c = TopOfShellColour(shower->currentCar());
        EXPECT_TRUE(white(c)) << paint.name << ": " << glm::to_string(c);
    }
}

// Every way the game paints a car leaves blocks of the shader's per-instance colours only (anything
// else in a block keeps the renderer out of instanced batches), with the colours the writer meant.
TEST_F(PlayerCarTest, EveryPaintBlockHoldsOnlyTheInstanceColours) {
    const engine::ShaderSource* shader = engine::ShaderLibrary::Find(content::CarPaint::kShader);
    ASSERT_NE(shader, nullptr);
    // The order matters below: index 0 is compared with the primary colour, 1 with the secondary
    // and 2 with the glass.
    const std::vector<std::string>& instanced = shader->instanceProperties;
    ASSERT_EQ(instanced.size(), 3u);
    std::vector<std::string> others{"_WindowColor", "_Color", "_MainTex", "_Region", "_Gloss", "_Emission"};
    // Every shader property that is not per-instance joins the names listed by hand, so a property
    // added to the shader later is covered without touching this test.
    for (const std::string& p : shader->properties)
        if (std::find(instanced.begin(), instanced.end(), p) == instanced.end()) others.push_back(p);
    // A failed ASSERT in here leaves only the lambda, so the test goes on with the next way of
    // painting.
    auto check = [&](GameObject* car, const content::CarColors& want) {
        ASSERT_NE(car, nullptr);
        int painted = 0;
        for (engine::MeshRenderer* r : car->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            // Renderers without a block are passed over here; the count at the end catches a shell
            // or part that should have had one.
            if (!r->HasPropertyBlock()) continue;
            ++painted;
            engine::MaterialPropertyBlock b;
            r->GetPropertyBlock(b);
            for (const std::string& o : others)
                EXPECT_FALSE(b.HasProperty(o)) << r->gameObject()->name() << " " << o;
            EXPECT_EQ(b.GetColor(instanced[0]), want.primary) << r->gameObject()->name();
            EXPECT_EQ(b.GetColor(instanced[1]), want.secondary) << r->gameObject()->name();
            EXPECT_EQ(b.GetColor(instanced[2]), want.glass) << r->gameObject()->name();
        }
        // One block for the shell plus one for each detachable part. A smaller count means an
        // unpainted piece, a larger one a block on something like a wheel.
        EXPECT_EQ(painted, 1 + static_cast<int>(CarPartNames::kDetachable.size()))
            << "the shell and its parts";
    };
    auto* stage = GameObject::Create("Stage");
    auto* shower = stage->AddComponent<Menu::CarShower>();
    shower->spawnPoint = stage->transform();
    // All three colours differ from each other, so swapped slots show up as a failure.
    const content::CarColors fresh{{0.1f, 0.9f, 0.2f, 1}, {0.3f, 0.2f, 0.8f, 1}, {0.5f, 0.5f, 0.1f, 1}};
    for (const CarSpec& s : content::CarSpecs()) {
        SCOPED_TRACE(s.name);
        const auto e = static_cast<CarEnum>(s.carEnum);
        const DataBase_Car* rec =
            CarDatabase::Instance() ? CarDatabase::Instance()->GetCarByEnum(e) : nullptr;
        ASSERT_NE(rec, nullptr);
        // preset(1, 1) reads index 1 of both lists, so each needs at least two entries.
        ASSERT_GE(rec->bodyColorPresets.size(), 2u);
        ASSERT_GE(rec->windowColorPresets.size(), 2u);
        auto preset = [&](int body, int window) {
            const BodyColorPreset& b = rec->bodyColorPresets[static_cast<std::size_t>(body)];
            return content::CarColors{b.primary, b.secondary,
                                      rec->windowColorPresets[static_cast<std::size_t>(window)].color};
        };
        // The line-up's factory paint, and a repaint of it.
        GameObject* lineup = content::CarBuilder::Build(s);
        check(lineup, s.factory);
        // Painting over a car that already has blocks must replace all three colours, not just add
        // to them.
        content::CarBuilder::Paint(lineup, fresh);
        check(lineup, fresh);
        engine::Object::DestroyImmediate(lineup);
        // The model binding itself to a car id paints the shell and every part.
        GameObject* drive = engine::Templates::Instantiate(content::CarTemplateName(s.name));
        // The id is made from the car's name and so differs for each car; a newly bound id is
        // expected to start with the first body and window presets.
        drive->GetComponent<CarModel>()->Init(std::string(s.name) + "_paint", e);
        check(drive, preset(0, 0));
        // Index 1 is used because Init has just applied index 0, so colours left over from Init
        // would be noticed.
        drive->GetComponent<CarModel>()->ApplyColors(rec->bodyColorPresets[1], rec->windowColorPresets[1]);
        check(drive, preset(1, 1));
        engine::Object::DestroyImmediate(drive);
        // The garage preview.
        shower->ShowDatabaseCar(e);
        check(shower->currentCar(), preset(0, 0));
        shower->Clear();
    }
}

// Drives one car of the catalogue on a flat slab at full throttle (or in reverse) and gives its
// steady real speed in m/s.
class TopSpeedTest : public PlayerCarTest {
  protected:
    static constexpr float kStep = 0.02f;
    static constexpr int kSteps = 300;  // six seconds: long past the speed's rise

    // Builds a whole drive, holds the pedal for kSteps frames and returns the speed along the
    // car's heading, positive in both directions. It works through singletons, so everything it
    // made is destroyed before it returns and the next call starts afresh. A kerb of zero means
    // flat ground.
    float Drive(CarEnum e, bool reverse, float kerb = 0) {
        GameObject* ground = GameObject::Create("Ground");
        // A slab one metre thick centred at -0.5 has its top at exactly y = 0, the height the
        // checks below measure from.
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({3000, 1, 3000});
        if (kerb > 0) {  // a pavement from 8 m ahead on
            auto* step = ground->AddComponent<engine::BoxCollider>();
            // The centre is relative to the ground object at y = -0.5. For a kerb of 0.15 it is
            // 0.575, or 0.075 in the world, so the box spans 0 to 0.15. Along z it runs from 508 -
            // 500 = 8 to 1008 m, further than six seconds can take a car.
            step->SetCenter({0, 0.5f + 0.5f * kerb, 508});
            step->SetSize({3000, kerb, 1000});
        }
        auto* core = GameObject::Create("GameCore")->AddComponent<GameCore>();
        // BuildPlayerCar is given no car, so the choice has to be in place before the rig is
        // built.
        PlayerCars::SelectCar(PlayerCars::AddNewCar(e));
        GameObject* rig = content::control::BuildPlayerCar({0, 0, 0}, 0.0f);
        // One frame lets the new objects start before the event is raised; a listener that had not
        // subscribed yet would miss it.
        Frames(1, kStep);
        core->OnStartGame.Raise();
        Frames(8, kStep);
        CarController* car = CarController::Instance();
        EXPECT_TRUE(car && car->isInited);
        if (!car) return 0;
        (reverse ? car->Rev(true) : car->Acc(true));
        float highest = 0;
        for (int i = 0; i < kSteps; ++i) {
            Frames(1, kStep);
            // The absolute height catches a car that sinks as well as one that hops, at any step
            // of the run.
            highest = std::max(highest, std::abs(car->GetPos().y));
        }
        // The dot product keeps the sign and drops sideways motion: it is negative in reverse,
        // which the return statement turns round.
        const float v = glm::dot(car->GetVelocity(), car->transform()->forward());
        if (kerb > 0)
            EXPECT_NEAR(car->GetPos().y, kerb, 0.02f) << "up on the pavement";
        else
            EXPECT_LT(highest, 0.02f) << "it stays on the ground";
        // The motor's object is listed beside the rig because it has to go as well.
        for (GameObject* g : {ground, core->gameObject(), rig, car->_motor->gameObject()})
            engine::Object::Destroy(g);
        // Destroy is not immediate, so one more frame lets it finish before another drive looks
        // for its CarController.
        Frames(1, kStep);
        return reverse ? -v : v;
    }
};

TEST_F(TopSpeedTest, SaloonsTopOutLikeSaloonsAndReverseAtAThird) {
    std::printf("%-18s %8s %8s %8s\n", "car", "accSpeed", "m/s", "km/h");
    float fastest = 0, peykan = 0;
    for (const CarSpec& s : content::CarSpecs()) {
        const auto e = static_cast<CarEnum>(s.carEnum);
        const float v = Drive(e, false);
        // Drive left this car selected, so the current model's accSpeed belongs to the speed just
        // measured.
        std::printf("%-18s %8.0f %8.2f %8.1f\n", s.name, PlayerCars::GetCurrentCarModel()->accSpeed, v,
                    v * 3.6f);
        fastest = std::max(fastest, v);
        if (e == CarEnum::Peykan) peykan = v;
    }
    const float back = Drive(CarEnum::Peykan, true);
    std::printf("%-18s %8s %8.2f %8.1f\n", "Peykan reverse", "", back, back * 3.6f);
    // Speeds come in m/s, and a factor of 3.6 gives km/h: 80 to 90 km/h is about 22.2 to 25 m/s.
    EXPECT_GE(peykan * 3.6f, 80.0f);
    EXPECT_LE(peykan * 3.6f, 90.0f);
    EXPECT_GE(fastest * 3.6f, 120.0f);
    EXPECT_LE(fastest * 3.6f, 140.0f);
    // The ratio may lie between about 0.273 and 0.393. For a forward speed of 24 m/s, reverse must
    // come out between roughly 6.6 and 9.4 m/s.
    EXPECT_NEAR(back / peykan, 1.0f / 3.0f, 0.06f);
}

TEST_F(TopSpeedTest, AKerbDoesNotStopTheCar) {
    // Drive itself also checks that the car ends up at the height of the 0.15 m kerb, so a car
    // that kept its speed by missing the step would fail.
    const float v = Drive(CarEnum::Dyane, false, 0.15f);
    EXPECT_GT(v * 3.6f, 60.0f);
}

}  // namespace
