#pragma once
// The drive's switch: keeps the gameplay interface hidden while the menu runs, and on Play turns the
// menu into a drive with the opening sequence. One drive per load of "Control".
#include <vector>

#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/object/singleton.h"
#include "platform/routine.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine
class TutorialPage;

class GameCore : public engine::Component, public engine::Singleton<GameCore> {
  public:
    static constexpr float kAutoPlayDelay = 1.0f;

    bool AutoPlay = false;  // start a drive 1 s after the scene starts, skipping the menu
    engine::ParticleSystem* _startGameParticle = nullptr;
    std::vector<engine::GameObject*> _gamePlayCanvases;
    engine::GameObject* LoadingObj = nullptr;  // overlay during the opening sequence
    engine::Transform* Ground = nullptr;
    engine::Event<> OnStartGame;  // once per drive
    bool isNormal = false;        // the car's "normal" steering constants
    TutorialPage* PassengerTutorial = nullptr;
    // The next menu opens at its main page instead of the splash screen (the splash was just tapped
    // away while the attract drive ran); cleared once used.
    static inline bool SkipSplashOnce = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool IsGameStarted() const { return isGameStarted; }
    // Begins the drive; nothing while one runs or is starting.
    void StartGame();
    void OnSelectGameplayMode(bool _isNormal);

  private:
    engine::Routine OpeningSequence();
    void SetCanvasesShown(bool shown);

    bool isGameStarted = false;
    bool starting_ = false;  // the sequence runs but has not yet reached isGameStarted
};
