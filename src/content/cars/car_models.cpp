/*
 * Registers one factory per car spec: the factory has CarBuilder make the object tree, then puts a
 * CarModel on its root and fills it by looking children up by name. The names in CarPartNames are
 * therefore the contract between builder and wiring, and a name that is not found leaves a null
 * pointer or a skipped entry instead of stopping the build. Detachable parts also get a kinematic
 * rigidbody, a box collider and a layer that ignores the player car.
 */
#include "content/cars/car_models.h"

#include "content/cars/car_builder.h"
#include "content/cars/car_spec.h"
#include "content/cars/hood_smoke.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/object/templates.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/CarModel.h"
#include "vehicle/CarModel_Part.h"
#include "vehicle/WheelGroundFollower.h"

namespace content {

namespace {

// The first free layer after the game's own gets the parts.
constexpr int kCarPartLayerIndex = 16;

// Looks at direct children only and returns the first match. A null parent gives null, so lookups
// can be chained without a check at each step, as Body and bodyVisual are below.
engine::Transform* ChildNamed(engine::Transform* t, const std::string& name) {
    if (!t) return nullptr;
    for (engine::Transform* c : t->children())
        if (c->gameObject()->name() == name) return c;
    return nullptr;
}

// A part drops as a small box that lands and rolls; it rides kinematic on the car until then.
void MakeDetachable(engine::GameObject* part) {
    part->SetLayer(CarPartLayer());
    auto* rb = part->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetMass(8.0f);
    rb->SetDrag(0.2f);
    auto* box = part->AddComponent<engine::BoxCollider>();
    const auto* r = part->GetComponent<engine::MeshRenderer>();
    if (r && r->mesh()) {
        const engine::Bounds b = r->mesh()->bounds;
        box->SetCenter(b.center);
        // Each side is raised to at least 5 cm so a thin panel keeps some volume: 1.2 x 0.4 x 0.01
        // becomes 1.2 x 0.4 x 0.05.
        box->SetSize(glm::max(b.size(), glm::vec3(0.05f)));
    } else {
        box->SetSize(glm::vec3(0.3f));
    }
}

void WireCarModel(engine::GameObject* root, const CarSpec& car) {
    auto* model = root->AddComponent<CarModel>();
    model->Rotate180 = kCarTemplatesRotate180;
    model->Body = ChildNamed(root->transform(), CarPartNames::kBody);
    model->bodyVisual = ChildNamed(model->Body, CarPartNames::kBodyVisual);
    model->bodyRenderer =
        model->bodyVisual ? model->bodyVisual->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
    const std::uint32_t ground = engine::LayerMask::GetMask("Crosswalk", "Grass");
    for (const char* side : CarPartNames::kWheelSides) {
        engine::Transform* outer = ChildNamed(root->transform(), std::string("Tire_") + side + "_Pivot");
        if (!outer) continue;
        auto* follower = outer->gameObject()->AddComponent<WheelGroundFollower>();
        follower->Child = ChildNamed(outer, CarPartNames::kPivotChild);
        follower->wheelRadius = car.wheelRadius;
        follower->groundLayer = ground;
        // Each follower goes into allWheels and into one axle list, chosen by the side's first
        // letter: F is front, anything else rear.
        model->allWheels.push_back(follower);
        (side[0] == 'F' ? model->frontWheels : model->rearWheels).push_back(follower);
    }
    for (const char* name : CarPartNames::kDetachable) {
        engine::Transform* t = ChildNamed(model->bodyVisual, name);
        if (!t) continue;
        MakeDetachable(t->gameObject());
        model->carParts.push_back(t->gameObject()->AddComponent<CarModel_Part>());
    }
    if (engine::Transform* smoke = ChildNamed(root->transform(), CarPartNames::kHoodSmoke))
        model->hoodSmokePosition = smoke->localPosition();
    // The smoke rises straight up from the bonnet: point the effect's forward at the sky.
    model->hoodSmokeEulerAngles = {-90.0f, 0.0f, 0.0f};
}

}  // namespace

std::string CarTemplateName(const char* carName) {
    return std::string(kCarTemplatePrefix) + carName;
}

int CarPartLayer() {
    int layer = engine::LayerMask::NameToLayer(kCarPartLayerName);
    if (layer < 0 && engine::LayerMask::SetLayerName(kCarPartLayerIndex, kCarPartLayerName))
        layer = kCarPartLayerIndex;
    // With no layer to claim, parts share Default and the call below is skipped, as it would stop
    // everything on Default from colliding with the player car.
    if (layer < 0) return engine::Layers::Default;
    engine::Physics::IgnoreLayerCollision(layer, engine::Layers::PlayerCar);
    return layer;
}

// The factories keep a reference to their spec, which stays valid because CarSpecs returns a table
// with static storage. Build has to run before WireCarModel, which searches the tree it made.
void RegisterCarTemplates() {
    CarPaint::RegisterShader();
    for (const CarSpec& car : CarSpecs())
        engine::Templates::Register(CarTemplateName(car.name), [&car] {
            engine::GameObject* root = CarBuilder::Build(car);
            WireCarModel(root, car);
            return root;
        });
    RegisterHoodSmokeTemplate();
}

}  // namespace content
