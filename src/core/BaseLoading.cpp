/*
 * Prepares the game on the loading screen and then brings in the next scene. Start settles the
 * quality tier and counts the launch before it starts the Loading routine, which reads that tier
 * back through QualityManager::Saved. The routine works in stages, setting the bar and yielding a
 * frame after each so that the progress can be drawn.
 */
#include "core/BaseLoading.h"

#include <string>

#include "core/QualityManager.h"
#include "platform/application.h"
#include "platform/assets/resources.h"
#include "platform/device/device_info.h"
#include "platform/device/memory.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/store/settings_store.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

void BaseLoading::Start() {
    engine::SettingsStore& store = engine::SettingsStore::Current();
    const int memory = engine::DeviceInfo::systemMemorySize();
    // The limit is inclusive: 3000 counts as low memory and 3001 does not.
    const bool lowMemory = memory <= kLowMemoryMb;
    if (MemoryText) MemoryText->SetText("Memory: " + std::to_string(memory));
    // Only the first run picks for the player; a tier chosen later is kept even on a small phone.
    if (store.GetInt(kPlayCounterKey, 0) == 0 && lowMemory)
        store.SetInt(QualityManager::kQualityKey, static_cast<int>(QualityTier::Low));
    if (MemoryText) MemoryText->color = lowMemory ? glm::vec4(1, 0, 0, 1) : glm::vec4(1, 1, 1, 1);
    if (Alert) Alert->SetActive(lowMemory);
    // Raised only after the first-run test above, which relies on reading 0 here on a first
    // launch.
    store.SetInt(kPlayCounterKey, store.GetInt(kPlayCounterKey, 0) + 1);
    engine::Memory::Collect();
    StartRoutine(Loading());
}

void BaseLoading::SetProgress(float value) {
    if (loadingSlider) loadingSlider->SetValue(value);
}

engine::Routine BaseLoading::Loading() {
    SetProgress(0.0f);
    co_await engine::NextFrame();

    SetProgress(0.1f);
    engine::Resources::UnloadUnusedAssets();
    co_await engine::NextFrame();

    const int quality = QualityManager::Saved();
    std::shared_ptr<const QualityProfile> profile;
    // The stored tier is checked against the list first, as it may be negative or beyond the last
    // profile. An empty entry in the list also ends up as no profile.
    if (quality >= 0 && quality < static_cast<int>(profiles.size()))
        profile = profiles[static_cast<std::size_t>(quality)];
    // A stored tier without a profile still loads the game, with the engine's current settings.
    if (!profile) engine::Log::Warning("[BaseLoading] no quality profile for tier ", quality);
    if (profile) {
        engine::Application::SetTargetFrameRate(profile->targetFrameRate);
        engine::QualitySettings::SetQualityLevel(profile->GraphicSystemIndex);
    }
    SetProgress(0.3f);
    co_await engine::NextFrame();

    if (profile) {
        engine::RenderSettings::fog = true;
        engine::RenderSettings::fogStartDistance = profile->StartFog;
        engine::RenderSettings::fogEndDistance = profile->EndFog;
    }
    SetProgress(0.5f);
    co_await engine::NextFrame();

    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(kSceneToLoad);
    // Activation is held back for the first pass, so at least one more frame is yielded before the
    // new scene can take over.
    op->allowSceneActivation = false;
    op->stepBudgetSeconds = kBuildBudgetSeconds;
    for (int pass = 0;; ++pass) {
        if (pass > 0) op->allowSceneActivation = true;
        if (op->isDone()) {
            engine::Object::Destroy(gameObject());
            co_return;
        }
        // Continues from the 0.5 reached above; a progress of 0.1 gives 0.5 + 0.2 = 0.7.
        SetProgress(0.5f + 2.0f * op->progress());
        co_await engine::NextFrame();
    }
}
