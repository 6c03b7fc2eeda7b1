#pragma once
// A stopped taxi on an empty street: a real car controller (no model, no physics: the meter reads only
// its speed value, position and doors), the wallet, time easing, a figure pool of bare figures, the
// taxi meter with its arrow and drop-off marker, and the passenger manager with a small passenger
// template. Passengers are placed by hand with test profiles unless a test gives spawn points.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/DialogueEnums.h"
#include "core/DriverVoice.h"
#include "core/TimeService.h"
#include "economy/EconomyTestSupport.h"
#include "economy/WalletTestScene.h"
#include "platform/audio/audio_source.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "street/NpcPawn.h"
#include "street/NpcPawnPool.h"
#include "support/engine_fixture.h"
#include "taxi/ArrowTargetPointer.h"
#include "taxi/CarPassengerSystem.h"
#include "taxi/Destination.h"
#include "taxi/Passenger.h"
#include "taxi/PassengerManager.h"
#include "taxi/PassengerProfile.h"
#include "vehicle/CarController.h"

namespace taxitest {

using engine::GameObject;
using engine::Transform;

// A profile as a test wants it: ordinary unless flags say otherwise.
inline std::shared_ptr<PassengerProfile> Profile(std::string name, int priceMin = 10, int priceMax = 20) {
    auto p = std::make_shared<PassengerProfile>();
    p->name = std::move(name);
    p->priceMin = priceMin;
    p->priceMax = priceMax;
    p->IsDayOne = true;
    return p;
}

// A voice that knows every passenger line, so each line said reaches NpcPawn::OnSaid.
inline std::shared_ptr<const DialogueData> EveryNpcLine() {
    auto d = std::make_shared<DialogueData>();
    d->name = "TestVoice";
    for (int i = 0; i <= 10; ++i)
        d->entries.push_back(
            {std::string(DialogueEnums::NameOf(static_cast<DialogueEnums::NpcDialogue>(i))), {}});
    return d;
}

class TaxiTest : public testsupport::EngineTest {
  protected:
    econtest::StoreScope scope;
    econtest::WalletScene wallet;
    engine::LogCapture log;
    CarController* car = nullptr;
    CarPassengerSystem* meter = nullptr;
    PassengerManager* manager = nullptr;
    ArrowTargetPointer* arrow = nullptr;
    GameObject* figureTemplate = nullptr;
    GameObject* passengerTemplate = nullptr;
    GameObject* dropTemplate = nullptr;
    std::vector<GameObject*> places;  // destinations and spawn points made by tests
    std::vector<std::string> npcSaid, driverSaid;
    engine::EventHandle npcSub, driverSub;

    TaxiTest() {
        engine::Clock::SetDayOfYearForTesting(100);
        GameObject::Create("TimeService")->AddComponent<TimeService>();
        PassengerManager::IsGameStarted = [] { return true; };

        GameObject* carObj = GameObject::Create("PlayerCar");
        car = carObj->AddComponent<CarController>();
        car->localDoorPositions = {glm::vec3(-1, 0, 0.5f), glm::vec3(1, 0, 0.5f), glm::vec3(-1, 0, -0.5f),
                                   glm::vec3(1, 0, -0.5f)};

        figureTemplate = GameObject::Create("Figure");
        figureTemplate->SetActive(false);
        figureTemplate->AddComponent<NpcPawn>()->dialogueData = EveryNpcLine();
        GameObject* pool = GameObject::Create("NpcPawnPool");
        pool->SetActive(false);
        auto* p = pool->AddComponent<NpcPawnPool>();
        p->regularTemplates = {{figureTemplate, 1}};
        p->vipTemplates = {{figureTemplate, 1}};
        p->initialSize = 2;
        pool->SetActive(true);

        passengerTemplate = GameObject::Create("PassengerTemplate");
        passengerTemplate->SetActive(false);
        auto* pass = passengerTemplate->AddComponent<Passenger>();
        pass->areaObj = GameObject::Create("Area", passengerTemplate->transform());
        pass->coliderObj = GameObject::Create("Collider", passengerTemplate->transform());
        auto* trigger = pass->coliderObj->AddComponent<engine::SphereCollider>();
        trigger->SetIsTrigger(true);
        pass->icon = GameObject::Create("Icon", passengerTemplate->transform())
                         ->AddComponent<engine::SpriteRenderer>();
        pass->_as = passengerTemplate->AddComponent<engine::AudioSource>();

        dropTemplate = GameObject::Create("DropTemplate");
        dropTemplate->SetActive(false);
        auto* dest = dropTemplate->AddComponent<Destination>();
        dest->PinObj = GameObject::Create("Pin", dropTemplate->transform());

        GameObject* arrowObj = GameObject::Create("Arrow");
        arrow = arrowObj->AddComponent<ArrowTargetPointer>();
        arrow->arrow = GameObject::Create("ArrowMesh", arrowObj->transform())->transform();

        meter = GameObject::Create("CarPassengerSystem")->AddComponent<CarPassengerSystem>();
        meter->car = car;
        meter->arrow = arrow;
        meter->dropVisualPrefab = dropTemplate;

        GameObject* m = GameObject::Create("PassengerManager");
        manager = m->AddComponent<PassengerManager>();
        manager->passengerPrefab = passengerTemplate;
        manager->car = car;
        GameObject* fx = GameObject::Create("Fx");
        for (auto** slot : {&manager->smokeParticle, &manager->coinParticle, &manager->gemParticle}) {
            *slot = GameObject::Create("Burst", fx->transform())->AddComponent<engine::ParticleSystem>();
            (*slot)->playOnAwake = false;
        }

        npcSub = NpcPawn::OnSaid.Subscribe([this](const NpcPawn&, DialogueEnums::NpcDialogue l) {
            npcSaid.emplace_back(DialogueEnums::NameOf(l));
        });
        driverSub = DriverVoice::OnSaid.Subscribe(
            [this](DialogueEnums::DriverDialogue l) { driverSaid.emplace_back(DialogueEnums::NameOf(l)); });
    }
    ~TaxiTest() override {
        PassengerManager::IsGameStarted = nullptr;
        Passenger::RouteLength = nullptr;
        engine::Clock::SetDayOfYearForTesting(std::nullopt);
    }

    Transform* Place(glm::vec3 at, const char* name = "Place") {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(at);
        places.push_back(g);
        return g->transform();
    }
    // A passenger waiting at `at` who wants to go to `to`, as the manager would place him.
    Passenger* Spawn(const std::shared_ptr<PassengerProfile>& profile, glm::vec3 at, glm::vec3 to) {
        if (std::find(manager->profiles.begin(), manager->profiles.end(), profile) == manager->profiles.end())
            manager->profiles.push_back(profile);
        Passenger* p = engine::Instantiate(passengerTemplate)->GetComponent<Passenger>();
        p->Activate(at, Place(to, "Destination"), profile.get(), nullptr);
        manager->activePassengers.push_back(p);
        return p;
    }
    // Stands still for `seconds` (frames of 1/60 s).
    void Wait(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Lets a passenger who started boarding walk to the door and get in.
    void Board(float maxSeconds = 5) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60) && AnyBoarding(); ++i) Frames(1);
        ASSERT_FALSE(AnyBoarding()) << "still boarding after " << maxSeconds << " s";
    }
    bool AnyBoarding() const {
        for (Passenger* p : manager->activePassengers)
            if (p->IsBoarding()) return true;
        return false;
    }
    void DriveTo(glm::vec3 at) { car->transform()->SetPosition(at); }
    std::size_t Said(const std::vector<std::string>& lines, const std::string& line) const {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
};

}  // namespace taxitest
