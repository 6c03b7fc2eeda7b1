#pragma once
// "CarLineup": every car in two rows under a warm afternoon sun, for looking at the models.
namespace content {

inline constexpr const char* kCarLineupScene = "CarLineup";

void RegisterCarLineupScene();

}  // namespace content
