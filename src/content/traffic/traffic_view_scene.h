#pragma once
// Scenes for looking at the traffic without a drive: the city with its lanes, lights and computer cars,
// watched by a still camera that the traffic treats as the player's view (cars are placed out of its
// sight and drive into it). "TrafficLights" looks along the boulevard at a signalled intersection,
// "TrafficTurn" down on a plain intersection, "TrafficRoundabout" down on the square's ring.
namespace content {

inline constexpr const char* kTrafficLightsScene = "TrafficLights";
inline constexpr const char* kTrafficTurnScene = "TrafficTurn";
inline constexpr const char* kTrafficRoundaboutScene = "TrafficRoundabout";

void RegisterTrafficViewScenes();

}  // namespace content
