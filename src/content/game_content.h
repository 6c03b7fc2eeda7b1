#pragma once
// Registers the game's scenes and templates with the engine, and reads the game's state for the run
// report.
#include <nlohmann/json.hpp>

namespace content {

inline constexpr const char* kLoadingScene = "Loading";
// The scene the game starts in.
inline constexpr const char* kFirstScene = kLoadingScene;

struct ContentOptions {
    bool autoPlay = false;  // start a drive as soon as the city is up, skipping the menu
};

void RegisterGameContent(const ContentOptions& options = {});

// The game's fields of the run report: "menu_state" (the menu state's name, null once the menu is
// gone), "is_game_started", "coins" and "gems".
nlohmann::json ReportGameState();

// The garage menu is up and takes touches: its current panel has faded fully in.
bool MenuIsInteractive();

}  // namespace content
