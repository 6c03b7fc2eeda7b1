#include "cameras/CamDrawLimit.h"

#include "cameras/CamDirector.h"
#include "core/GameCore.h"
#include "core/QualityManager.h"
#include "platform/object/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"

void CamDrawLimit::Start() {
    camera_ = GetComponent<engine::Camera>();
    if (GameCore* core = GameCore::Instance()) onStart_ = core->OnStartGame.Subscribe([this] { Apply(); });
    if (QualityManager* quality = QualityManager::Instance())
        onQuality_ = quality->OnChange.Subscribe([this](const QualityProfile&) { Apply(); });
    // Built after the drive started (the rig may come with the car): that start has been missed.
    if (CamDirector::IsDriveRunning()) Apply();
}

void CamDrawLimit::Apply() {
    if (camera_) camera_->farClipPlane = engine::RenderSettings::fogEndDistance;
}
