#include "cameras/CamUnit.h"

#include "cameras/CamDirector.h"
#include "platform/object/game_object.h"
#include "platform/render/camera.h"

void CamUnit::Awake() {
    _Transform = transform();
    _camera = GetComponent<engine::Camera>();
    CamDirector::Register(this);
}

void CamUnit::Start() {
    if (ItsDefualt) CamDirector::ActivateCamera(this);
}

void CamUnit::OnDestroy() {
    CamDirector::Unregister(this);
    // Unregister only acts during a drive; a unit that goes with its scene must not stay behind as a
    // dangling current, default or history entry either way.
    CamDirector::Forget(this);
}

void CamUnit::SetActive(bool isActive) {
    if (_camera) _camera->SetEnabled(isActive);
}
