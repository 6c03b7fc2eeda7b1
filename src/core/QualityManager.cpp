#include "core/QualityManager.h"

#include "platform/application.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/object/singleton.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/store/settings_store.h"

namespace {
const char* TierName(QualityTier t) {
    switch (t) {
        case QualityTier::Low:
            return "Low";
        case QualityTier::Medium:
            return "Medium";
        case QualityTier::High:
            return "High";
    }
    return "Unknown";
}
}  // namespace

void QualityManager::Awake() {
    PublishInstance();
}

void QualityManager::Start() {
    auto profile = GetDefaultProfile();
    if (!profile) return;
    // The loader turned fog on, but the engine resets fog when the loader's scene goes; put it back.
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogStartDistance = profile->StartFog;
    engine::RenderSettings::fogEndDistance = profile->EndFog;
    HandTrafficOver(std::move(profile));
}

void QualityManager::OnDestroy() {
    ReleaseInstance();
}

int QualityManager::Saved() {
    return engine::SettingsStore::Current().GetInt(kQualityKey, kDefaultQuality);
}

void QualityManager::SetTier(QualityTier tier) {
    engine::SettingsStore::Current().SetInt(kQualityKey, static_cast<int>(tier));
    engine::SceneManager::LoadScene("Loading");
}

std::shared_ptr<const QualityProfile> QualityManager::GetDefaultProfile() const {
    const int saved = Saved();
    // The stored number comes from outside; a tier without a profile must not index past the list.
    if (saved < 0 || saved >= static_cast<int>(profiles.size()) ||
        !profiles[static_cast<std::size_t>(saved)]) {
        engine::Log::Warning("QualityManager: no profile for tier ", saved);
        return nullptr;
    }
    return profiles[static_cast<std::size_t>(saved)];
}

void QualityManager::SetDefault() {
    ApplyProfile(GetDefaultProfile());
}

void QualityManager::ApplyProfile(std::shared_ptr<const QualityProfile> profile) {
    if (!profile) {
        engine::Log::Warning("QualityManager: profile is null");
        return;
    }
    StopRoutine(apply_);
    apply_ = {};
    apply_ = StartRoutine(ApplyRoutine(std::move(profile)));
}

void QualityManager::HandTrafficOver(std::shared_ptr<const QualityProfile> profile) {
    // The traffic system (which core may not include) watches AppliedProfile() and OnChange: it takes
    // maxCars = TrafficMaxCar and crowdedness = TrafficCrowdness and retires its cars (DeactiveAll).
    // Walkers read PedestrianMaxCount from AppliedProfile() when their areas wake.
    engine::Log::Info("QualityManager: traffic gets ", profile->TrafficMaxCar, " cars at crowdedness ",
                      profile->TrafficCrowdness, "; at most ", profile->PedestrianMaxCount, " walkers");
    applied_ = std::move(profile);
}

engine::Routine QualityManager::ApplyRoutine(std::shared_ptr<const QualityProfile> profile) {
    co_await engine::NextFrame();
    engine::Application::SetTargetFrameRate(profile->targetFrameRate);
    engine::QualitySettings::SetQualityLevel(profile->GraphicSystemIndex);
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogStartDistance = profile->StartFog;
    engine::RenderSettings::fogEndDistance = profile->EndFog;
    co_await engine::NextFrame();
    HandTrafficOver(profile);
    co_await engine::NextFrame();
    apply_ = {};
    OnChange.Raise(*profile);
    engine::Log::Info("QualityManager: Applied ", TierName(profile->tier), " profile (", gameObject()->name(),
                      ")");
}
