#include "worldtools/CustomProjector.h"

#include "platform/render/camera.h"
#include "platform/render/material.h"

void CustomProjector::LateUpdate() {
    if (!projectorMaterial || !projectorCamera) return;
    // Our projection is already GL clip space and the projector never renders into a texture, so no
    // device adjustment is needed.
    projectorMaterial->SetMatrix(
        ProjectorVP_ID, projectorCamera->projectionMatrix() * projectorCamera->worldToCameraMatrix());
}
