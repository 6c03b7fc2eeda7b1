#pragma once
// Registers the game's scenes and templates with the engine.
namespace content {

// The scene the game starts in.
inline constexpr const char* kFirstScene = "Loading";

void RegisterGameContent();

}  // namespace content
