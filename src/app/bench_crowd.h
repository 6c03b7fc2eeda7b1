#pragma once
// The crowd of --bench crowd: parked computer cars along the kerbs and figures on the pavements of
// the whole city, still, so that what they cost to draw shows on its own.
#include <cstdint>

namespace content {
class CityLayout;
}

namespace app {

struct CrowdPlaced {
    int cars = 0;
    int figures = 0;
};

// Places up to `cars` cars (random models of the catalogue in random factory paints, without their
// colliders, so the driven car's route is the same with or without them) and `figures` figures,
// spread at random over the free spots along the streets of `plan`. Its own random stream, seeded
// by `seed`, leaves the game's untouched.
CrowdPlaced PlaceBenchCrowd(const content::CityLayout& plan, int cars, int figures, std::uint32_t seed);

}  // namespace app
