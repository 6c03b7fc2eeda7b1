#pragma once
// Scenes for looking at the fares' places and pieces: "PassengerPoints" shows the whole city from
// above with every waiting place (orange), its luggage spot (brown) and every drop-off (blue, the
// landmarks larger and in magenta); "PassengerPointsNear" stands on a street as the follow camera
// does, with a drop-off marker ahead, a waiting fare's ring and icons, the arrow and the bursts.
namespace content {

inline constexpr const char* kPassengerPointsScene = "PassengerPoints";
inline constexpr const char* kPassengerPointsNearScene = "PassengerPointsNear";

void RegisterPassengerPointsScenes();

}  // namespace content
