#pragma once
// Registers the game's scenes and templates with the engine.
namespace content {

inline constexpr const char* kLoadingScene = "Loading";
// The scene the game starts in: the render demo until the real loading screen exists.
inline constexpr const char* kFirstScene = "Demo";

void RegisterGameContent();

}  // namespace content
