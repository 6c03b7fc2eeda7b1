#include "core/GameCore.h"

#include "economy/CoinSystem.h"
#include "taxi/CarPassengerSystem.h"

#include "core/Base.h"
#include "core/MenuState.h"
#include "core/TutorialPage.h"
#include "platform/assets/resources.h"
#include "platform/device/memory.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/singleton.h"
#include "platform/render/particle_system.h"
#include "vehicle/CarController.h"

void GameCore::Awake() {
    PublishInstance();
}

void GameCore::OnDestroy() {
    ReleaseInstance();
}

void GameCore::Start() {
    if (LoadingObj) LoadingObj->SetActive(false);
    if (AutoPlay) {
        Invoke([this] { StartGame(); }, kAutoPlayDelay);
        return;
    }
    SetCanvasesShown(false);
    if (Menu::Base* base = Menu::Base::Instance()) {
        base->Init(SkipSplashOnce ? Menu::MenuState::Main : Menu::MenuState::Splash);
        SkipSplashOnce = false;
    } else {
        engine::Log::Warning("[GameCore] No menu in the scene.");
    }
}

void GameCore::SetCanvasesShown(bool shown) {
    for (engine::GameObject* canvas : _gamePlayCanvases)
        if (canvas) canvas->SetActive(shown);
}

void GameCore::StartGame() {
    // The flag alone would let a second press inside the first 0.1 s start a second sequence.
    if (isGameStarted || starting_) return;
    starting_ = true;
    if (LoadingObj) LoadingObj->SetActive(true);
    StartRoutine(OpeningSequence());
}

void GameCore::OnSelectGameplayMode(bool _isNormal) {
    isNormal = _isNormal;
    StartGame();
}

engine::Routine GameCore::OpeningSequence() {
    co_await engine::Seconds(0.1f);

    SetCanvasesShown(true);
    if (Menu::Base* base = Menu::Base::Instance()) base->Delete();
    if (_startGameParticle) _startGameParticle->Play();
    isGameStarted = true;
    starting_ = false;
    // The extra seat bought in the garage counts from this drive on.
    if (CarPassengerSystem* meter = CarPassengerSystem::Instance) meter->RefreshCapacity();
    // The coin and gem boards stay up through a drive, whether it began from the menu or straight
    // away: fares are counted up on them.
    if (CoinSystem* wallet = CoinSystem::Instance()) wallet->SetState(VisibilityState::IsShowen);
    OnStartGame.Raise();
    co_await engine::EndOfFrame();

    // TODO(cameras): the cinematic camera's ToggleCinematic() goes here, so the camera director
    // adopts the follow camera as its default view.
    co_await engine::EndOfFrame();

    // TODO(cameras): the cinematic camera's SetActive(false).
    co_await engine::EndOfFrame();

    engine::Memory::Collect();
    co_await engine::NextFrame();

    engine::Resources::UnloadUnusedAssets();
    co_await engine::Seconds(0.1f);

    if (LoadingObj) LoadingObj->SetActive(false);
    if (CarController* car = CarController::Instance()) car->SetTurnSpeed();
    if (PassengerTutorial) PassengerTutorial->Active();
    co_await engine::Seconds(0.05f);

    // TODO(cameras): the cinematic camera on again, repeating the cut once the car is built.
    co_await engine::Seconds(0.05f);

    // TODO(cameras): the cinematic camera off; the sequence ends here.
}
