#pragma once
#include <filesystem>

namespace engine {

// Where the game keeps its own files on a desktop: $XDG_DATA_HOME/tehran-taxi, else
// $HOME/.local/share/tehran-taxi, else ./data. (On the phone the app's data folder is passed in.)
std::filesystem::path DefaultDataDir();

}  // namespace engine
