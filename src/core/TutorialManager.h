#pragma once
// Marks the object that holds the scene's tutorial pages; it has no behaviour of its own.
#include "platform/object/component.h"

class TutorialManager : public engine::Component {};
