#pragma once
// Registers the game's scenes and templates with the engine, and reads the game's state for the run
// report.
#include <nlohmann/json.hpp>

namespace content {

inline constexpr const char* kLoadingScene = "Loading";
// The scene the game starts in.
inline constexpr const char* kFirstScene = kLoadingScene;

struct ContentOptions {
    bool autoPlay = false;   // start a drive as soon as the city is up, skipping the menu
    bool autopilot = false;  // and let the autopilot drive it
    bool attract = false;    // the attract mode as soon as the splash screen is up
};

void RegisterGameContent(const ContentOptions& options = {});

// The game's fields of the run report: "menu_state" (the menu state's name, null once the menu is
// gone), "is_game_started", "coins", "gems", "time_scale" and "car" (null until the player's car is
// set up: its id, position, heading in degrees, speed value, wear and the nitro store) and, during a
// drive, "camera" (the current camera unit's name, position, field of view and, for the follow
// camera, the shake time left) and "autopilot" (fares, stuck, distance; null without one).
nlohmann::json ReportGameState();

// The player's car has been built and takes input.
bool DriveIsReady();
// Drives the player's car for the drive benchmark: laps round the blocks next to the garage, so the
// car keeps moving through the streets and the camera swings at every corner. `frame` counts from 0.
void PilotBenchDrive(long long frame);

// The garage menu is up and takes touches: its current panel has faded fully in.
bool MenuIsInteractive();

}  // namespace content
