#pragma once
// Scenes for looking at the lane network: "Lanes" shows the whole city from above with every piece
// drawn as a line with an arrowhead at its end (streets blue, turns yellow, the ring magenta,
// entries green, exits orange); "LanesSquare" looks down on the square and its ring up close.
namespace content {

inline constexpr const char* kLaneViewScene = "Lanes";
inline constexpr const char* kLaneSquareViewScene = "LanesSquare";

void RegisterLaneViewScene();

}  // namespace content
