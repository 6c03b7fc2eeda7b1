#pragma once
// An engine test that can start a drive (GameCore with its opening sequence) and make camera units.
#include <memory>
#include <string>

#include "cameras/CamDirector.h"
#include "cameras/CamUnit.h"
#include "cameras/CameraGuard.h"
#include "core/GameCore.h"
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "platform/store/settings_store.h"
#include "support/engine_fixture.h"

namespace camtest {

class DriveTest : public testsupport::EngineTest {
  protected:
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenMemory();
    GameCore* core = nullptr;

    DriveTest() {
        engine::SettingsStore::SetCurrent(store.get());
        ResetStatics();
        core = engine::GameObject::Create("GameCore")->AddComponent<GameCore>();
    }
    ~DriveTest() override {
        ResetStatics();
        engine::SettingsStore::SetCurrent(nullptr);
    }

    static void ResetStatics() {
        CamDirector::Reset();
        CameraGuard::IsCinematicActive = false;
        CameraGuard::IsLocationCamActive = false;
    }

    // Runs the opening sequence up to the point where the drive counts as running.
    void StartDrive() {
        Frames(1);
        core->StartGame();
        Frames(8);
        ASSERT_TRUE(core->IsGameStarted());
    }

    // A camera object with its unit; the camera starts enabled, as a scene would leave it.
    CamUnit* Unit(const std::string& name, glm::vec3 position = glm::vec3(0.0f), bool isDefault = false) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetActive(false);  // so ItsDefualt is set before the unit wakes
        go->transform()->SetPosition(position);
        go->AddComponent<engine::Camera>();
        auto* unit = go->AddComponent<CamUnit>();
        unit->ItsDefualt = isDefault;
        go->SetActive(true);
        return unit;
    }

    static bool CamOn(const CamUnit* u) { return u->Cam()->enabled(); }
};

}  // namespace camtest
