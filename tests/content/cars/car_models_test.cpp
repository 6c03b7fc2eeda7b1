// The twelve car templates: the tree the car code walks, the paint regions, sizes and budgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "content/cars/car_builder.h"
#include "content/cars/car_lineup_scene.h"
#include "content/cars/car_models.h"
#include "content/cars/car_paint.h"
#include "content/cars/car_spec.h"
#include "platform/object/scene_manager.h"
#include "platform/object/templates.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/window/render_device.h"
#include "support/engine_fixture.h"
#include "vehicle/CarModel.h"
#include "vehicle/CarModel_Part.h"
#include "vehicle/WheelGroundFollower.h"

using namespace engine;
using content::CarBuilder;
using content::CarPaint;
using content::CarPaintSlot;
using content::CarPartNames;
using content::CarSpec;

namespace {

// Triangles a car may cost, four wheels included.
constexpr std::size_t kTriangleBudget = 1200;

// Searches direct children only and returns the first match. Null in gives null out, so lookups
// can be nested and a missing level shows up as null at the end of the chain instead of a crash.
GameObject* Child(GameObject* go, const std::string& name) {
    if (!go) return nullptr;
    for (Transform* t : go->transform()->children())
        if (t->gameObject()->name() == name) return t->gameObject();
    return nullptr;
}

// World-space box around every renderer of a tree.
Bounds TreeBounds(GameObject* root) {
    Bounds b;
    // The first box replaces the default one. Encapsulating into a default box would count that
    // box too and could stretch the result towards the origin. A tree without renderers returns
    // the default box.
    bool first = true;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
        if (first) {
            b = r->bounds();
            first = false;
        } else {
            b.Encapsulate(r->bounds());
        }
    }
    return b;
}

class CarModelsTest : public testsupport::EngineTest {
  protected:
    void SetUp() override { content::RegisterCarTemplates(); }
    GameObject* Make(const CarSpec& s) { return Templates::Instantiate(content::CarTemplateName(s.name)); }
};

TEST_F(CarModelsTest, EveryCarIsRegisteredUnderItsEnumName) {
    const auto& specs = content::CarSpecs();
    ASSERT_EQ(specs.size(), 12u);
    const char* names[] = {
        "Dyane",    "Peugeot_504",      "BMW",       "Dodge", "Volks", "Peykan", "Buyuk", "Blazer", "Vanet",
        "FireBird", "FireBird_Special", "Peykan_Fly"};
    // List position, enum value and template name must agree: index 5 is "Peykan", has carEnum 5
    // and is registered as "Cars/Peykan". Moving an entry in the list alone breaks this.
    for (int i = 0; i < 12; ++i) {
        EXPECT_STREQ(specs[static_cast<std::size_t>(i)].name, names[i]);
        EXPECT_EQ(specs[static_cast<std::size_t>(i)].carEnum, i);
        EXPECT_TRUE(Templates::Has(std::string("Cars/") + names[i])) << names[i];
    }
    // The lookup returns a pointer into the shared list, not a copy, and wants the exact spelling;
    // a near miss gives null.
    EXPECT_EQ(content::FindCarSpec("Peykan"), &specs[5]);
    EXPECT_EQ(content::FindCarSpec("Paykan"), nullptr);
}

TEST_F(CarModelsTest, TreeCarriesTheBodyPartsAndWheelsTheCarCodeLooksFor) {
    for (const CarSpec& s : content::CarSpecs()) {
        SCOPED_TRACE(s.name);
        GameObject* car = Make(s);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->name(), s.name);
        GameObject* body = Child(car, CarPartNames::kBody);
        // Child passes null along, so a missing body also ends in the assertion below.
        GameObject* visual = Child(body, CarPartNames::kBodyVisual);
        ASSERT_NE(visual, nullptr);
        auto* bodyRenderer = visual->GetComponent<MeshRenderer>();
        ASSERT_NE(bodyRenderer, nullptr);

        // Every object under the body shell becomes a detachable part, so it holds exactly these,
        // each its own mesh and none with children of its own.
        std::set<std::string> under;
        for (Transform* t : visual->transform()->children()) {
            // The set ignores order, and it would merge two children of the same name into one.
            under.insert(t->gameObject()->name());
            EXPECT_TRUE(t->children().empty()) << t->gameObject()->name();
            auto* r = t->gameObject()->GetComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr) << t->gameObject()->name();
            ASSERT_NE(r->mesh(), nullptr);
            EXPECT_NE(r->mesh(), bodyRenderer->mesh());
            EXPECT_GT(r->mesh()->TriangleCount(), 0u);
        }
        // Set equality works both ways: a missing part fails, and so does an extra object under
        // the shell.
        EXPECT_EQ(under,
                  std::set<std::string>(CarPartNames::kDetachable.begin(), CarPartNames::kDetachable.end()));

        // The body collider spans the car; the car controller adds physics of its own.
        auto* box = body->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        // The car's length runs along z and its width along x.
        EXPECT_NEAR(box->size().z, s.length, 0.1f);
        EXPECT_NEAR(box->size().x, s.width, 0.05f);
        EXPECT_GT(box->center().y - 0.5f * box->size().y, 0.1f);  // clear of the road
        // The only bodies are the detachable parts', riding kinematic until a crash knocks one off.
        for (Rigidbody* rb : car->GetComponentsInChildren<Rigidbody>(true)) {
            // Any rigidbody whose parent is not the body shell fails here, which also rules out
            // one on the car's root.
            EXPECT_EQ(rb->gameObject()->transform()->parent(), visual->transform())
                << rb->gameObject()->name();
            EXPECT_TRUE(rb->isKinematic()) << rb->gameObject()->name();
        }

        // Wheels: templates face -z, so front pivots sit at z < 0 and left ones at x < 0; each tyre
        // hangs under its "pivot" and touches the ground.
        for (const char* side : CarPartNames::kWheelSides) {
            SCOPED_TRACE(side);
            const std::string sideName(side);
            // A wheel is three levels deep: the outer pivot named after its side, the inner pivot,
            // then the tyre with the mesh.
            GameObject* outer = Child(car, "Tire_" + sideName + "_Pivot");
            GameObject* pivot = Child(outer, CarPartNames::kPivotChild);
            GameObject* tyre = Child(pivot, "Tire_" + sideName);
            ASSERT_NE(tyre, nullptr);
            ASSERT_NE(tyre->GetComponent<MeshRenderer>(), nullptr);
            const glm::vec3 p = outer->transform()->localPosition();
            // Comparing two truth values checks both directions. A side starting with "FL" must
            // have z and x below zero, while a rear wheel found at negative z fails just like a
            // front wheel at positive z.
            EXPECT_EQ(p.z < 0.0f, sideName[0] == 'F');
            EXPECT_EQ(p.x < 0.0f, sideName[1] == 'L');
            // Renderer bounds are in world space and the car stands at height 0, so the lowest
            // point of the tyre has to be at y = 0, give or take 0.02.
            EXPECT_NEAR(tyre->GetComponent<MeshRenderer>()->bounds().min().y, 0.0f, 0.02f);
        }
        EXPECT_NE(Child(car, CarPartNames::kHoodSmoke), nullptr);
        EXPECT_TRUE(content::kCarTemplatesRotate180);
        Object::DestroyImmediate(car);
    }
}

// Traffic clones a built car rather than building each one: the clone's model must drive the clone's
// body, wheels and parts, not the original's.
TEST_F(CarModelsTest, CloneOfACarPointsAtItsOwnBodyWheelsAndParts) {
    // Climbs the parent chain from the transform itself, so the root counts as within its own
    // tree; running out of parents means it belongs elsewhere.
    auto within = [](const Transform* t, const GameObject* root) {
        for (; t; t = t->parent())
            if (t == root->transform()) return true;
        return false;
    };
    GameObject* car = Make(content::CarSpecs()[5]);
    ASSERT_NE(car, nullptr);
    engine::LogCapture capture;
    // The original stays alive beside the clone, so a reference left pointing at it would still
    // work. Only comparing identities, as below, can tell the two apart.
    GameObject* clone = engine::Instantiate(car, glm::vec3(10, 0, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(clone, nullptr);
    for (const auto& line : capture.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    auto* original = car->GetComponent<CarModel>();
    auto* model = clone->GetComponent<CarModel>();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->Body, nullptr);
    // The expected objects are looked up by name in the clone's own tree, independently of what
    // its CarModel says.
    EXPECT_EQ(model->Body, Child(clone, CarPartNames::kBody)->transform());
    EXPECT_EQ(model->bodyVisual, Child(model->Body->gameObject(), CarPartNames::kBodyVisual)->transform());
    EXPECT_EQ(model->bodyRenderer, model->bodyVisual->gameObject()->GetComponent<MeshRenderer>());
    EXPECT_EQ(original->Body, Child(car, CarPartNames::kBody)->transform()) << "the original keeps its own";

    ASSERT_EQ(model->allWheels.size(), 4u);
    // Comparing the vectors checks the order as well as the members: the model must list the
    // wheels as the clone's tree yields them.
    EXPECT_EQ(model->allWheels, clone->GetComponentsInChildren<WheelGroundFollower>(true));
    ASSERT_EQ(model->frontWheels.size(), 2u);
    ASSERT_EQ(model->rearWheels.size(), 2u);
    for (auto* w : model->frontWheels) EXPECT_TRUE(within(w->transform(), clone));
    for (auto* w : model->rearWheels) EXPECT_TRUE(within(w->transform(), clone));
    for (auto* w : model->allWheels) {
        ASSERT_NE(w->Child, nullptr);
        // The wheel keeps its own reference to its child, which has to hang under this same wheel
        // and not under the original's.
        EXPECT_EQ(w->Child->parent(), w->transform());
    }
    ASSERT_EQ(model->carParts.size(), CarPartNames::kDetachable.size());
    EXPECT_EQ(model->carParts, clone->GetComponentsInChildren<CarModel_Part>(true));
    for (auto* part : model->carParts) {
        // Parts carry references of their own. Renderer and rigidbody must sit on the part itself,
        // and the parent must be the clone's shell.
        EXPECT_EQ(part->mr, part->GetComponent<MeshRenderer>());
        EXPECT_EQ(part->rb, part->GetComponent<Rigidbody>());
        EXPECT_EQ(part->parent, model->bodyVisual);
    }
}

TEST_F(CarModelsTest, EveryMeshIsOneCarPaintDrawAndEveryFaceKnowsItsSlot) {
    for (const CarSpec& s : content::CarSpecs()) {
        SCOPED_TRACE(s.name);
        const content::CarMeshSet& m = CarBuilder::MeshesFor(s);
        // The slots the faces of a mesh use.
        auto check = [](const content::CarMesh& cm) {
            std::set<CarPaintSlot> used;
            std::string why;
            EXPECT_TRUE(cm.mesh->Validate(&why)) << cm.mesh->name << ": " << why;
            EXPECT_EQ(cm.mesh->SubMeshCount(), 1) << cm.mesh->name;
            // Comparing shared pointers asks for the very same material object, not an equal one;
            // cars can't be drawn together if their materials differ.
            EXPECT_EQ(cm.materials, (std::vector<std::shared_ptr<Material>>{CarPaint::Material()}));
            const auto& idx = cm.mesh->GetTriangles(0);
            EXPECT_FALSE(idx.empty());
            // Indices come in threes, one triangle per step; the bound keeps i + 2 inside the
            // list.
            for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
                const CarPaintSlot slot = CarPaint::SlotOf(*cm.mesh, idx[i]);
                EXPECT_NE(slot, CarPaintSlot::Count);
                // A face is one slot: its corners agree.
                EXPECT_EQ(CarPaint::SlotOf(*cm.mesh, idx[i + 1]), slot);
                EXPECT_EQ(CarPaint::SlotOf(*cm.mesh, idx[i + 2]), slot);
                used.insert(slot);
            }
            // The set is sorted by enum value, so this also requires the mesh to list its slots in
            // that order, without repeats and without slots that no face uses.
            EXPECT_EQ(std::vector<CarPaintSlot>(used.begin(), used.end()), cm.slots) << cm.mesh->name;
            return used;
        };
        const std::set<CarPaintSlot> body = check(m.body);
        const std::set<CarPaintSlot> wheel = check(m.wheel);
        // The slots of the parts are not needed afterwards; the call is made for the checks inside
        // it.
        for (const auto& p : m.parts) check(p);
        // The shell has paint, glass and lamps; the tyres are fixed colours only.
        for (CarPaintSlot slot :
             {CarPaintSlot::Primary, CarPaintSlot::Glass, CarPaintSlot::Headlight, CarPaintSlot::Taillight})
            EXPECT_TRUE(body.count(slot)) << static_cast<int>(slot);
        for (CarPaintSlot slot : wheel) EXPECT_EQ(CarPaint::RegionOf(slot), 3.0f);
    }
    const ShaderSource* shader = ShaderLibrary::Find(CarPaint::kShader);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->instancing);
    EXPECT_EQ(shader->instanceProperties,
              (std::vector<std::string>{"_PrimaryColor", "_SecondaryColor", "_GlassColor"}));
    // What it reads as uniforms in a plain draw is exactly what a batch hands it per instance.
    EXPECT_EQ(shader->properties, shader->instanceProperties);
}

TEST_F(CarModelsTest, SizesAreLifelikeAndTheBigOnesAreBig) {
    std::map<std::string, glm::vec3> size;
    for (const CarSpec& s : content::CarSpecs()) {
        SCOPED_TRACE(s.name);
        GameObject* car = Make(s);
        const Bounds b = TreeBounds(car);
        const glm::vec3 sz = b.size();
        // Sizes are collected first and compared after the loop, because the comparisons need all
        // the cars measured.
        size[s.name] = sz;
        EXPECT_GT(sz.z, 3.6f);
        EXPECT_LT(sz.z, 6.2f);
        EXPECT_GT(sz.x, 1.35f);
        // Wings count towards the width, so a winged car may be up to 3.8 wide where the others
        // must stay below 2.3.
        EXPECT_LT(sz.x, s.wings ? 3.8f : 2.3f);
        EXPECT_GT(sz.y, 1.2f);
        EXPECT_LT(sz.y, 2.0f);
        EXPECT_NEAR(b.min().y, 0.0f, 0.02f);  // standing on its tyres
        // The middle of the car lies near its origin along z, so it is placed by its centre and
        // not by a bumper.
        EXPECT_NEAR(b.center.z, 0.0f, 0.3f);
        const std::size_t tris = CarBuilder::MeshesFor(s).TriangleCount();
        EXPECT_LT(tris, kTriangleBudget);
        EXPECT_GT(tris, 300u);
        Object::DestroyImmediate(car);
    }
    EXPECT_NEAR(size["Peykan"].z, 4.3f, 0.1f);  // bumper to bumper
    for (const auto& [name, sz] : size) {
        // A car isn't longer than itself, so the strict comparison has to leave Buyuk out.
        if (name != "Buyuk") {
            EXPECT_GT(size["Buyuk"].z, sz.z) << name;
        }
        // Dyane and Volks are the two shortest; neither is compared with the other, so which of
        // them is shorter stays open.
        if (name != "Dyane" && name != "Volks") {
            EXPECT_GT(sz.z, size["Dyane"].z) << name;
            EXPECT_GT(sz.z, size["Volks"].z) << name;
        }
    }
    EXPECT_GT(size["Blazer"].y, size["Peugeot_504"].y + 0.3f);  // the SUV towers over the saloons
    EXPECT_LT(size["FireBird"].y, size["Peykan"].y);
}

TEST_F(CarModelsTest, OneBlockRepaintsEveryBodyRendererAndLeavesTheWheelsBatched) {
    for (const CarSpec& s : content::CarSpecs()) {
        SCOPED_TRACE(s.name);
        GameObject* car = Make(s);
        // Runs on the spot and gives the shell's renderer followed by those of its children. The
        // path starts with the car's name, so it relies on the previous car having been destroyed.
        auto painted = [&] {
            std::vector<MeshRenderer*> out;
            GameObject* visual = GameObject::Find(std::string(s.name) + "/Body/BodyVisual");
            out.push_back(visual->GetComponent<MeshRenderer>());
            for (Transform* t : visual->transform()->children())
                out.push_back(t->gameObject()->GetComponent<MeshRenderer>());
            return out;
        }();
        // Comes out in its factory paint.
        for (MeshRenderer* r : painted) {
            // A new block for each renderer, so a colour read from the one before can't make this
            // check pass.
            MaterialPropertyBlock b;
            r->GetPropertyBlock(b);
            EXPECT_EQ(b.GetColor(CarPaint::kPrimary), s.factory.primary) << r->gameObject()->name();
        }
        // Three clearly different colours: if two of them were swapped on the way to the block,
        // the comparisons below would show it.
        const content::CarColors fresh{{0.1f, 0.9f, 0.2f, 1}, {0.3f, 0.2f, 0.8f, 1}, {0.5f, 0.5f, 0.1f, 1}};
        CarBuilder::Paint(car, fresh);
        for (MeshRenderer* r : painted) {
            MaterialPropertyBlock b;
            r->GetPropertyBlock(b);
            EXPECT_EQ(b.GetColor(CarPaint::kPrimary), fresh.primary) << r->gameObject()->name();
            EXPECT_EQ(b.GetColor(CarPaint::kSecondary), fresh.secondary);
            EXPECT_EQ(b.GetColor(CarPaint::kGlass), fresh.glass);
        }
        // rfind with position 0 matches only at the start of the name, so this picks the renderers
        // whose names begin with "Tire_". They must stay without a block even after Paint, so that
        // tyres of differently painted cars can share a draw.
        for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true))
            if (r->gameObject()->name().rfind("Tire_", 0) == 0) {
                EXPECT_FALSE(r->HasPropertyBlock());
            }
        Object::DestroyImmediate(car);
    }
    CarBuilder::Paint(nullptr, {});  // nothing to paint, nothing to crash
}

TEST_F(CarModelsTest, CopiesShareMeshesButNotPaint) {
    const CarSpec& taxi = *content::FindCarSpec("Peykan");
    GameObject* a = Make(taxi);
    GameObject* b = Make(taxi);
    auto* ra = Child(Child(a, "Body"), "BodyVisual")->GetComponent<MeshRenderer>();
    auto* rb = Child(Child(b, "Body"), "BodyVisual")->GetComponent<MeshRenderer>();
    // Equal pointers mean one mesh serves both cars, so the paint can't be stored in it; it has to
    // live in each renderer's block.
    EXPECT_EQ(ra->mesh(), rb->mesh());
    CarBuilder::Paint(a, {{1, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}});
    MaterialPropertyBlock pb;
    // Car b was not repainted, so it must still show the factory colour after a has turned red.
    rb->GetPropertyBlock(pb);
    EXPECT_EQ(pb.GetColor(CarPaint::kPrimary), taxi.factory.primary);
}

TEST(CarMeshBuilderTest, FacesPointOutwardsWhateverOrderTheCornersCameIn) {
    content::CarMeshBuilder b;
    const glm::vec3 c(0.3f, 1.0f, -2.0f);
    // Box and cylinder share the centre c and bulge outwards from it, which is what lets the loop
    // below use the direction away from c as the outside.
    b.BevelBox(c, {1.0f, 0.5f, 2.0f}, 0.1f, CarPaintSlot::Primary);
    b.CylinderX(c, 0.4f, 0.3f, 12, CarPaintSlot::Tyre, CarPaintSlot::Chrome);
    // The same square both ways round comes out facing the same way.
    b.Poly({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, 1, 0}, CarPaintSlot::Trim);
    // Reversing the corners flips the winding, so the builder must go by the normal it is given
    // and turn the face round where needed.
    b.Poly({{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}}, {0, 1, 0}, CarPaintSlot::Trim);
    b.Poly({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 0}, CarPaintSlot::Trim);  // no area: dropped
    const content::CarMesh m = b.Finish("test");
    // The slots used, in slot order; faces grouped by slot in one sub-mesh.
    ASSERT_EQ(m.slots, (std::vector<CarPaintSlot>{CarPaintSlot::Primary, CarPaintSlot::Chrome,
                                                  CarPaintSlot::Tyre, CarPaintSlot::Trim}));
    ASSERT_EQ(m.mesh->SubMeshCount(), 1);
    // Both counts must agree, so the dropped face may not be counted by the builder either.
    EXPECT_EQ(m.mesh->TriangleCount(), b.TriangleCount());
    const auto& idx = m.mesh->GetTriangles(0);
    std::map<CarPaintSlot, int> faces;
    CarPaintSlot last = CarPaintSlot::Primary;
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        const CarPaintSlot slot = CarPaint::SlotOf(*m.mesh, idx[i]);
        // The slot may not fall from one triangle to the next, which proves that the faces are
        // grouped. Starting from Primary works because it comes first among the slots used here.
        EXPECT_GE(slot, last) << "triangle " << i / 3;
        last = slot;
        ++faces[slot];
        const glm::vec3 p0 = m.mesh->vertices[idx[i]], p1 = m.mesh->vertices[idx[i + 1]],
                        p2 = m.mesh->vertices[idx[i + 2]];
        // The cross product of two edges points to the side from which the corners run
        // counter-clockwise, the side taken as the front.
        const glm::vec3 front = glm::cross(p1 - p0, p2 - p0);
        const glm::vec3 mid = (p0 + p1 + p2) / 3.0f;
        // The trim squares are flat and were given an upward normal, so up is their outside; the
        // other faces are judged by their direction from c.
        const glm::vec3 away = slot == CarPaintSlot::Trim ? glm::vec3(0, 1, 0) : mid - c;
        EXPECT_GT(glm::dot(front, away), 0.0f) << "triangle " << i / 3;
        // The stored normal must lie on the same side as the winding, or a face would be lit from
        // behind.
        EXPECT_GT(glm::dot(front, m.mesh->normals[idx[i]]), 0.0f);
    }
    // Two squares of two triangles each; the three corners in a line add nothing.
    EXPECT_EQ(faces[CarPaintSlot::Trim], 4);
    EXPECT_EQ(faces[CarPaintSlot::Chrome], 2 * 10);  // the cylinder's two 12-sided caps
}

class CarPaintPixelsTest : public testsupport::EngineTest {
  protected:
    void TearDown() override { RenderSettings::Reset(); }
};

// The shader really reads the block: repainting the taxi changes the colour GL draws its flank in,
// while the tyres keep theirs.
TEST_F(CarPaintPixelsTest, PropertyBlockColoursReachThePixels) {
    std::string why;
    auto device = RenderDevice::CreateOffscreen({160, 120}, &why);
    // Skips before the device's system is added to the engine, so there is nothing to take out
    // again.
    if (!device) GTEST_SKIP() << "no offscreen GL ES context on this machine: " << why;
    engine.AddSystem(&device->system());
    content::RegisterCarTemplates();
    GameObject* car = Templates::Instantiate("Cars/Peykan");
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform()->SetPosition({-6.0f, 0.7f, 0.0f});  // square on to the left flank
    camGo->transform()->LookAt(glm::vec3(0.0f, 0.6f, 0.0f));
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = {0, 0, 1, 1};
    // Projects a point on the door to the screen once. Car and camera stay where they are, so the
    // same pixel serves both samples.
    const glm::vec3 door = cam->WorldToScreenPoint({-0.82f, 0.55f, 0.3f});
    auto sample = [&](glm::vec3 px) {
        // Frames have to run before the screenshot, or it would still show the old paint.
        Frames(2);
        Image img;
        EXPECT_TRUE(device->system().Screenshot(img));
        // Screen y counts up from the bottom and image rows count down from the top, so y is
        // flipped: in a 120-row picture, y = 0 reads row 119.
        return glm::ivec4(img.At(static_cast<int>(px.x), img.height - 1 - static_cast<int>(px.y)));
    };
    const glm::ivec4 orange = sample(door);
    // The background is pure blue, so a sample that missed the car would fail too. The comparison
    // is between channels and not with an exact colour, since lighting changes the brightness.
    EXPECT_GT(orange.r, orange.b + 60) << "factory orange expected";
    CarBuilder::Paint(car, {{0.1f, 0.9f, 0.2f, 1}, {1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 1}});
    const glm::ivec4 green = sample(door);
    EXPECT_GT(green.g, green.r + 60);
    EXPECT_GT(green.g, green.b + 60);
    // The engine was handed a pointer to the device's system, so it is taken out before the device
    // is destroyed at the end of the test.
    engine.RemoveSystem(&device->system());
}

// A car is its shell, its six detachable parts and four wheels, each one mesh drawn in one call; the
// four wheels share theirs, so a car is eight distinct draws, which batching cannot go below.
TEST_F(CarModelsTest, LineupSceneShowsAllTwelveInEightDrawsACar) {
    constexpr int kRenderersPerCar = 1 + static_cast<int>(CarPartNames::kDetachable.size()) + 4;
    // One shell, six parts and four wheels are 11 renderers. Three of the wheels reuse the first
    // one's mesh, which leaves 8 draws a car, and with the ground 1 + 12 x 8 = 97 for the scene.
    constexpr int kDrawsPerCar = kRenderersPerCar - 3;
    auto device = RenderDevice::CreateNull();
    engine.AddSystem(&device->system());
    content::RegisterCarLineupScene();
    SceneManager::LoadScene(content::kCarLineupScene);
    Frames(3);
    ASSERT_NE(Camera::main(), nullptr);
    for (const CarSpec& s : content::CarSpecs()) {
        SCOPED_TRACE(s.name);
        GameObject* car = GameObject::Find(s.name);
        ASSERT_NE(car, nullptr);
        EXPECT_TRUE(Renderer::AnyVisibleIn(car));
        const auto renderers = car->GetComponentsInChildren<MeshRenderer>(true);
        EXPECT_LE(static_cast<int>(renderers.size()), kRenderersPerCar);
        // A set of mesh pointers: the four wheels fall together into one entry, so its size is the
        // number of distinct draws.
        std::set<const Mesh*> meshes;
        for (MeshRenderer* r : renderers) {
            ASSERT_NE(r->mesh(), nullptr);
            EXPECT_EQ(r->mesh()->SubMeshCount(), 1) << r->gameObject()->name();
            EXPECT_EQ(r->sharedMaterials().size(), 1u) << r->gameObject()->name();
            meshes.insert(r->mesh().get());
        }
        EXPECT_EQ(static_cast<int>(meshes.size()), kDrawsPerCar);
    }
    // The ground and twelve cars.
    EXPECT_EQ(device->system().stats().drawCalls, 1 + content::kCarCount * kDrawsPerCar);
    engine.RemoveSystem(&device->system());
    // Render settings are static and would carry over into the next test.
    RenderSettings::Reset();
}

// A car that never loses a part is its whole shell and four wheels: the same triangles in the same
// places, and three copies of every model in other paint still draw in two calls a model.
TEST_F(CarModelsTest, IntactCarsKeepEveryTriangleAndDrawInTwoCallsAModel) {
    auto device = RenderDevice::CreateNull();
    engine.AddSystem(&device->system());
    auto* cam = GameObject::Create("Camera");
    // High up and looking down over the grid, so that the models are in view; one that was culled
    // would be missing from the draw count at the end.
    cam->transform()->SetPosition({0.0f, 40.0f, -60.0f});
    cam->transform()->LookAt(glm::vec3(0.0f, 0.0f, 10.0f));
    cam->AddComponent<Camera>();
    const auto& models = content::CarSpecs();
    int row = 0;
    for (const CarSpec& s : models) {
        SCOPED_TRACE(s.name);
        const content::CarMeshSet& m = CarBuilder::MeshesFor(s);
        std::size_t parts = m.body.mesh->TriangleCount();
        for (const content::CarMesh& p : m.parts) parts += p.mesh->TriangleCount();
        // The intact mesh must hold the shell's triangles plus those of all the parts, so nothing
        // is lost or doubled in the merge.
        EXPECT_EQ(m.intact.mesh->TriangleCount(), parts);
        // The hood sits where the split car puts it.
        GameObject* split = CarBuilder::Build(s);
        GameObject* whole = CarBuilder::BuildIntact(s);
        // Both cars still stand where they were built, so their world boxes can be compared
        // directly, corner by corner.
        const Bounds a = TreeBounds(split), b = TreeBounds(whole);
        EXPECT_NEAR(glm::distance(a.min(), b.min()), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(a.max(), b.max()), 0.0f, 1e-4f);
        for (const char* part : CarPartNames::kDetachable)
            EXPECT_EQ(Child(Child(Child(whole, CarPartNames::kBody), CarPartNames::kBodyVisual), part),
                      nullptr);
        // One renderer for the whole shell and one for each of the four wheels.
        EXPECT_EQ(whole->GetComponentsInChildren<MeshRenderer>(true).size(), 5u);
        // The split car has served its purpose and would add draws of its own to the count.
        Object::DestroyImmediate(split);
        // Lays the models out 11 to a row, 6 units apart from x = -30 to 30. The twelfth (row =
        // 11) wraps round to x = -30, z = 10.
        whole->transform()->SetPosition(
            {-30.0f + 6.0f * static_cast<float>(row % 11), 0.0f, 10.0f * static_cast<float>(row / 11)});
        for (int copy = 1; copy < 3; ++copy) {
            GameObject* c = CarBuilder::BuildIntact(s);
            // The copies wear the factory paint of the next models in the list, wrapping at the
            // end: for the last of the twelve, copy 1 takes (11 + 1) % 12 = 0, the first model's.
            CarBuilder::Paint(
                c, models[(static_cast<std::size_t>(row) + static_cast<std::size_t>(copy)) % models.size()]
                       .factory);
            // Copies stand 3 and 6 units behind the first car, inside the 10 units between rows.
            c->transform()->SetPosition(whole->transform()->position() + glm::vec3(0.0f, 0.0f, 3.0f * copy));
        }
        ++row;
    }
    Frames(2);
    // For each model one draw takes the three shells and one the twelve wheels, in spite of the
    // different paint: 2 x 12 = 24 in all.
    EXPECT_EQ(device->system().stats().drawCalls, 2 * static_cast<int>(models.size()));
    engine.RemoveSystem(&device->system());
    RenderSettings::Reset();
}

}  // namespace
