/*
 * Keeps one stream, created on first use, and hashes the game's state words into its seed.
 */
#include "street/PeopleRandom.h"

engine::RandomStream& PeopleRandom::Stream() {
    static engine::RandomStream stream;
    return stream;
}

void PeopleRandom::SeedFromGame() {
    std::uint32_t seed = 0x9E3779B9u;
    for (std::uint32_t word : engine::Random::GetState()) seed = (seed ^ word) * 0x01000193u;
    Stream().InitState(seed);
}
