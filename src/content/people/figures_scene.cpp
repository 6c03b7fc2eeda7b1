// "--scene Figures": every figure of the sheet on a pavement in front of a shop wall, each doing
// something else, so that the drawings and their animations can be looked at together.
#include <memory>
#include <string>
#include <vector>

#include "cameras/CamDirector.h"
#include "cameras/CamUnit.h"
#include "content/people/figures.h"
#include "content/scene_kit.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/time.h"
#include "street/NpcPawn.h"
#include "worldtools/Billboard.h"

namespace content {

namespace {

// The unit box is created once and shared by every slab; size comes from the object's scale and
// pos is the slab's centre. Pavement at y 0.05 and 0.1 high therefore has its top at 0.1, the
// height the walkers stand on.
void Slab(const char* name, glm::vec3 pos, glm::vec3 size, glm::vec4 colour, engine::Transform* parent) {
    static const std::shared_ptr<engine::Mesh> unit = engine::CreateBoxMesh();
    auto m = engine::Material::Create("Lit", name);
    m->SetColor(colour);
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalScale(size);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetMesh(unit);
    r->SetSharedMaterial(m);
}

// Keeps the once-played animations coming round: the getting in and out are a single pass each.
class FigureShowcase : public engine::Component {
  public:
    // Filled while the figures are laid out. The pointers are not owned and not checked for null,
    // so a listed pawn has to live as long as this component.
    std::vector<NpcPawn*> entering, exiting;
    float every = 1.6f;
    void Update() override {
        timer_ += engine::Time::deltaTime();
        // The timer restarts from zero instead of keeping the remainder, so a long frame fires one
        // round, not several in a burst.
        if (timer_ < every) return;
        timer_ = 0.0f;
        for (NpcPawn* p : entering) p->SetEnterTaxi();
        for (NpcPawn* p : exiting) p->SetExitTaxi();
    }

  private:
    float timer_ = 0.0f;
};

// Billboards face the camera director's current unit, and the director has one only during a drive.
// This view's camera stands in for it while the view is open; a drive's unit still comes first.
CamUnit* viewUnit = nullptr;

class FiguresViewCamera : public engine::Component {
  public:
    CamUnit* unit = nullptr;
    void Awake() override {
        // Copied once here, so unit must be set before Awake runs.
        viewUnit = unit;
        // The lambda captures nothing and reads viewUnit at each call. It stays installed after
        // this component is gone, and then yields the drive's unit or a pair of nulls.
        CurrentBillboardCamera = [] {
            CamUnit* u = CamDirector::Current() ? CamDirector::Current() : viewUnit;
            return BillboardCamera{u, u ? u->_Transform : nullptr};
        };
    }
    void OnDestroy() override {
        // Cleared only if it is still this view's unit, so a view that opened in the meantime
        // keeps its own.
        if (viewUnit == unit) viewUnit = nullptr;
    }
};

enum class Act { Idle, Walk, Run, Wave, Carry, Hold, Enter, Exit };

}  // namespace

void RegisterFiguresScene() {
    // The steps capture nothing and share no locals; each one creates or loads what it needs.
    engine::SceneManager::Register(kFiguresScene, [](engine::SceneBuilder& b) {
        b.Step("light", [] {
            // The city's afternoon.
            AddSceneLighting(CityAfternoonLighting());
        });
        b.Step("street", [] {
            engine::Transform* street = engine::GameObject::Create("Street")->transform();
            Slab("Road", {0.0f, -0.05f, -6.0f}, {40.0f, 0.1f, 8.0f}, {0.30f, 0.29f, 0.28f, 1.0f}, street);
            Slab("Kerb", {0.0f, 0.06f, -1.9f}, {40.0f, 0.14f, 0.3f}, {0.72f, 0.70f, 0.64f, 1.0f}, street);
            Slab("Pavement", {0.0f, 0.05f, 1.6f}, {40.0f, 0.1f, 6.8f}, {0.78f, 0.72f, 0.62f, 1.0f}, street);
            // Joints are 0.002 high and centred at 0.101, so they rise from the pavement's top at
            // 0.1 and do not flicker against it.
            for (int i = -10; i <= 10; ++i)
                Slab("Joint", {i * 1.6f, 0.101f, 1.6f}, {0.03f, 0.002f, 6.8f}, {0.62f, 0.57f, 0.49f, 1.0f},
                     street);
            Slab("Shop wall", {0.0f, 2.5f, 5.2f}, {40.0f, 5.0f, 0.4f}, {0.86f, 0.70f, 0.48f, 1.0f}, street);
            // Window and door reach from z 4.955 to 5.005: their backs sink into the wall, whose
            // face is at 5.0, and their fronts stand clear of it.
            Slab("Shop window", {-3.0f, 1.6f, 4.98f}, {4.0f, 1.8f, 0.05f}, {0.36f, 0.50f, 0.56f, 1.0f},
                 street);
            Slab("Awning", {-3.0f, 2.8f, 4.6f}, {4.6f, 0.1f, 1.0f}, {0.80f, 0.36f, 0.18f, 1.0f}, street);
            Slab("Shop door", {3.5f, 1.2f, 4.98f}, {1.3f, 2.4f, 0.05f}, {0.42f, 0.26f, 0.16f, 1.0f}, street);
        });
        b.Step("figures", [] {
            engine::GameObject* shelf = engine::GameObject::Create("Figure templates");
            // Switched off before the templates are built under it, so that only the copies made
            // below act in the scene.
            shelf->SetActive(false);
            std::optional<FigureIndex> index = LoadFigureIndex();
            // With no usable index the street is still shown, just empty.
            if (!index) return;
            FigureTemplates t = BuildFigureTemplates(*index, shelf->transform());
            std::vector<engine::GameObject*> all = t.regular;
            all.insert(all.end(), t.vip.begin(), t.vip.end());
            auto* show = engine::GameObject::Create("Showcase")->AddComponent<FigureShowcase>();
            // Handed out by position and repeated after fourteen figures. Hold first appears at
            // index 8, so it takes nine figures to see every act.
            const Act acts[] = {Act::Walk, Act::Idle, Act::Wave, Act::Run, Act::Carry, Act::Enter, Act::Walk,
                                Act::Exit, Act::Hold, Act::Wave, Act::Run, Act::Walk,  Act::Idle,  Act::Wave};
            const int perRow = 7;
            for (std::size_t i = 0; i < all.size(); ++i) {
                const int row = static_cast<int>(i) / perRow, col = static_cast<int>(i) % perRow;
                engine::GameObject* walker = engine::GameObject::Create("Walker " + all[i]->name());
                // Columns are centred on x 0, and each further row shifts 0.6 sideways to show
                // between the figures in front. Figure 9 is row 1, column 2: x = (2 - 3) * 1.25 +
                // 0.6 = -0.65, z = 2.2. Three rows (z up to 4.4) fit before the wall at 5.0.
                walker->transform()->SetPosition(
                    {(col - (perRow - 1) * 0.5f) * 1.25f + row * 0.6f, 0.1f, row * 2.2f});
                // Half go left, half right, so both mirrorings are seen.
                walker->transform()->SetEulerAngles({0.0f, (i % 2 == 0) ? 90.0f : -90.0f, 0.0f});
                NpcPawn* pawn = engine::Instantiate(all[i])->GetComponent<NpcPawn>();
                pawn->Active(walker->transform());
                switch (acts[i % std::size(acts)]) {
                    case Act::Idle:
                        break;
                    case Act::Walk:
                        pawn->SetWalk(true);
                        break;
                    case Act::Run:
                        pawn->SetRun(true);
                        break;
                    case Act::Wave:
                        // The wave is reached through the wish for a taxi.
                        pawn->SetTaxi(true);
                        break;
                    case Act::Carry:
                        pawn->SetBag(true);
                        pawn->SetWalk(true);
                        break;
                    case Act::Hold:
                        pawn->SetBag(true);
                        break;
                    case Act::Enter:
                        // Nothing is triggered yet; the showcase gives the first signal once its
                        // interval has passed.
                        show->entering.push_back(pawn);
                        break;
                    case Act::Exit:
                        show->exiting.push_back(pawn);
                        break;
                }
            }
        });
        b.Step("camera", [] {
            engine::Camera* cam = AddMainCamera({0.3f, 1.7f, -4.6f}, {0.3f, 1.0f, 1.2f}, 60.0f, 300.0f,
                                                {0.72f, 0.80f, 0.88f, 1.0f});
            // The billboards face the director's current unit.
            engine::GameObject* go = cam->gameObject();
            // Off while the components are added, so that Awake waits until unit is filled in. The
            // right side of the assignment runs first, so the CamUnit exists before the component
            // that points to it.
            go->SetActive(false);
            go->AddComponent<FiguresViewCamera>()->unit = go->AddComponent<CamUnit>();
            go->SetActive(true);
        });
    });
}

}  // namespace content
