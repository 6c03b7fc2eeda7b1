#pragma once
// Applies a graphics-quality profile over a few frames and remembers the player's tier. Changing the
// tier reloads the game through the loader scene, which applies the stored profile at start-up.
#include <memory>
#include <vector>

#include "core/QualityProfile.h"
#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/object/singleton.h"
#include "platform/routine.h"

class QualityManager : public engine::Component, public engine::Singleton<QualityManager> {
  public:
    static constexpr const char* kQualityKey = "Quality";
    static constexpr int kDefaultQuality = static_cast<int>(QualityTier::High);

    std::vector<std::shared_ptr<const QualityProfile>> profiles;  // indexed by tier
    bool applyOnStart = true;                                     // kept for the scene data; not read
    engine::Event<const QualityProfile&> OnChange;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Stores the tier and reloads "Loading".
    void SetTier(QualityTier tier);
    void ApplyProfile(std::shared_ptr<const QualityProfile> profile);
    void SetDefault();
    // profiles[Saved()], or null (with a warning) when the stored tier has no profile.
    std::shared_ptr<const QualityProfile> GetDefaultProfile() const;
    // The stored "Quality", read directly from the settings store.
    static int Saved();
    // The profile whose crowd budgets are in force (TrafficMaxCar, TrafficCrowdness,
    // PedestrianMaxCount): the stored tier's from Start, then each applied one from the frame its
    // budgets are handed over. Null before Start or when the stored tier has no profile.
    std::shared_ptr<const QualityProfile> AppliedProfile() const { return applied_; }

  private:
    engine::Routine ApplyRoutine(std::shared_ptr<const QualityProfile> profile);
    void HandTrafficOver(std::shared_ptr<const QualityProfile> profile);

    engine::RoutineId apply_;
    std::shared_ptr<const QualityProfile> applied_;
};
