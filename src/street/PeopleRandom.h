#pragma once
// The people of the streets (walkers, figures, fares) draw from their own stream. Walkers and fares
// coming and going then do not shift the traffic's draws: one seed replays the same traffic whatever
// the crowd does, and the crowd replays too, from its own seed.
#include <cstdint>

#include "platform/random.h"

class PeopleRandom {
  public:
    static engine::RandomStream& Stream();
    // Seeds the stream from the game's stream without drawing from it (its state is only read).
    static void SeedFromGame();
};
