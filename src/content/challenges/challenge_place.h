#pragma once
// The daily challenges in the drive: the manager (made once, kept across scene loads), the alert
// that slides down on the drive's canvas, the challenge panel on its own canvas, and the marked bay
// with its kiosk at the edge of the square that opens the panel when the taxi drives in.
#include "platform/object/game_object.h"

class DailyChallengePanel;

namespace content::challenges {

inline constexpr const char* kPanelCanvasName = "DailyChallengeCanvas";
inline constexpr const char* kPlaceName = "Challenge place";

struct ChallengeScreens {
    DailyChallengePanel* panel = nullptr;
    engine::GameObject* place = nullptr;  // null without a city plan
};

// city may be null (no place is built then); gameplayCanvas carries the alert.
ChallengeScreens BuildDailyChallenges(engine::GameObject* city, engine::GameObject* gameplayCanvas);

// Stands the player's car in the middle of the bay, along it, at rest (input script "place challenge").
// False, logged, when there is no car or no bay.
bool PlaceCarInBay();

}  // namespace content::challenges
