/*
 * Checks the saved quality once, at start; later changes go unnoticed here.
 */
#include "navigation/GraphicObject.h"

#include "core/QualityManager.h"
#include "platform/object/game_object.h"

void GraphicObject::Start() {
    if (QualityManager::Saved() < static_cast<int>(ActiveTier)) gameObject()->SetActive(false);
}
