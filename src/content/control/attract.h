#pragma once
// The attract mode. When the splash screen has been left untouched for a while, the taxi goes out
// and drives fares by itself behind the title card, with the drive's controls hidden. It plays on a
// memory copy of the saved progress, so nothing it earns, burns or wears is kept; a touch ends it and
// brings the garage menu back through the loader, as leaving any drive does.
#include <functional>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/object/component.h"

namespace engine {
class GameObject;
}
class TutorialPage;

namespace content::control {

class AttractMode : public engine::Component {
  public:
    static inline AttractMode* Instance = nullptr;

    // Untouched seconds on the splash screen before the taxi goes out (from assets/Tuning/Attract.json).
    float idleSeconds = 40.0f;
    // A touch this soon after it started does not end it (the tap that left the menu idle is long
    // gone, but a finger resting on the glass is not a wish to play).
    float graceSeconds = 0.5f;
    // Start as soon as the splash screen is up (--attract).
    bool startAtOnce = false;
    engine::GameObject* card = nullptr;  // the title card over the city
    std::function<void(bool)> setAutopilot;
    // The one-time help pages, marked as read on the copy: they are for the player's own first drive.
    std::vector<TutorialPage*> tutorials;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void Begin();
    void End();
    bool SplashShown() const;

    bool running_ = false;
    bool ending_ = false;
    bool walletHidden_ = false;
    float idle_ = 0.0f;
    float runTime_ = 0.0f;
};

struct AttractTuning {
    static constexpr const char* kAssetPath = "Tuning/Attract.json";
    float idleSeconds = 40.0f;

    static std::optional<AttractTuning> FromJson(const nlohmann::json& json);
    // The asset; the defaults above (logged) when it cannot be read.
    static AttractTuning Get();
};

// The title card: the sign, the year and a pulsing "touch to play", on its own canvas above the drive's.
engine::GameObject* BuildAttractCard();

}  // namespace content::control
