#pragma once
// The bare confetti piece the spawner's tests clone: a UI object with its fade group and picture.
#include "economy/WalletTestScene.h"
#include "menus/ConfettiParticle.h"
#include "platform/object/templates.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_image.h"

namespace menutest {

inline void RegisterConfettiPiece(const char* name) {
    engine::Templates::Register(name, [] {
        engine::GameObject* go = econtest::UiObject("Piece", nullptr);
        auto* p = go->AddComponent<ConfettiParticle>();
        p->canvasGroup = go->AddComponent<engine::CanvasGroup>();
        p->IconImage = go->AddComponent<engine::UiImage>();
        return go;
    });
}

}  // namespace menutest
