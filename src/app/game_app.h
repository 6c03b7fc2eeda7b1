#pragma once
#include <string>

#include "app/cli.h"

namespace app {

// Runs the game with parsed options; returns the process exit status.
int RunGame(const Options& options);

}  // namespace app
