#include "content/cars/car_spec.h"

namespace content {
namespace {

constexpr engine::Color Rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}
constexpr engine::Color kGlass = Rgb(0.16f, 0.20f, 0.25f);

using H = HeadlightShape;
using T = TrunkKind;

// Field order: name, enum, length, width, sill, belt, roof, noseDrop, tailDrop, noseCurve, tailCurve,
// endRound, bevel, hoodLength, trunkLength, windscreenRake, rearRake, cabinCurve, roofWidth, fourDoors,
// wheelRadius, wheelWidth, frontOverhang, rearOverhang, fenders, headlights, chromeBumpers,
// chromeSideStrip, trunk, pickupBed, hoodScoop, stripes, secondaryRoof, secondaryLower, roofSign, wings,
// factory paint, kidney grille.
// clang-format off
constexpr std::array<CarSpec, kCarCount> kSpecs{{
    // A small tin-snail hatchback: tall narrow cabin, canvas roof, lamps in the wings.
    {"Dyane", 0, 3.90f, 1.40f, 0.30f, 0.90f, 1.54f, 0.28f, 0.12f, 1.3f, 1.4f, 0.45f, 0.07f, 1.00f, 0.22f,
     0.36f, 0.95f, 1.3f, 0.72f, true, 0.30f, 0.15f, 0.62f, 0.66f, true, H::Round, true, false, T::Gate,
     false, false, false, true, false, false, false,
     {Rgb(0.93f, 0.80f, 0.36f), Rgb(0.52f, 0.51f, 0.48f), kGlass}},
    // A long elegant saloon with a falling tail and wide lamps.
    {"Peugeot_504", 1, 4.49f, 1.69f, 0.28f, 0.88f, 1.44f, 0.08f, 0.10f, 1.4f, 1.6f, 0.20f, 0.06f, 1.22f, 1.02f,
     0.56f, 0.50f, 1.0f, 0.86f, true, 0.32f, 0.18f, 0.78f, 0.98f, false, H::Rect, true, true, T::Deck, false,
     false, false, false, false, false, false, {Rgb(0.93f, 0.89f, 0.78f), Rgb(0.93f, 0.89f, 0.78f), kGlass}},
    // A low sporty coupé: airy pillarless glasshouse, twin round lamps either side of the kidneys.
    {"BMW", 2, 4.42f, 1.67f, 0.25f, 0.80f, 1.34f, 0.04f, 0.06f, 1.0f, 1.4f, 0.15f, 0.05f, 1.30f, 0.92f, 0.48f,
     0.50f, 1.0f, 0.82f, false, 0.33f, 0.20f, 0.76f, 0.92f, false, H::TwinRound, true, true, T::Deck, false,
     false, false, false, false, false, false, {Rgb(0.44f, 0.64f, 0.84f), Rgb(0.44f, 0.64f, 0.84f), kGlass}, true},
    // A big American sedan: long bonnet, vinyl roof, chrome everywhere.
    {"Dodge", 3, 5.30f, 1.95f, 0.26f, 0.84f, 1.38f, 0.03f, 0.03f, 1.0f, 1.0f, 0.10f, 0.05f, 1.85f, 1.25f, 0.62f,
     0.45f, 1.0f, 0.86f, true, 0.36f, 0.23f, 0.98f, 1.20f, false, H::TwinRound, true, true, T::Deck, false,
     false, false, true, false, false, false, {Rgb(0.50f, 0.10f, 0.12f), Rgb(0.12f, 0.10f, 0.10f), kGlass}},
    // A round beetle: domed cabin, bonnet and tail falling away, separate mudguards and running boards.
    {"Volks", 4, 4.05f, 1.38f, 0.33f, 0.84f, 1.50f, 0.26f, 0.34f, 1.4f, 1.3f, 0.75f, 0.16f, 1.05f, 1.05f, 0.42f,
     0.95f, 2.4f, 0.80f, false, 0.32f, 0.16f, 0.68f, 0.88f, true, H::Round, true, false, T::Deck, false, false,
     false, false, false, false, false, {Rgb(0.30f, 0.66f, 0.66f), Rgb(0.30f, 0.66f, 0.66f), kGlass}},
    // The boxy four-door saloon, the city's taxi: orange with the white roof sign.
    {"Peykan", 5, 4.30f, 1.62f, 0.28f, 0.90f, 1.42f, 0.05f, 0.05f, 1.0f, 1.0f, 0.15f, 0.05f, 1.12f, 0.98f, 0.46f,
     0.42f, 1.0f, 0.88f, true, 0.31f, 0.18f, 0.74f, 0.90f, false, H::Rect, true, true, T::Deck, false, false,
     false, false, false, true, false, {Rgb(0.97f, 0.52f, 0.08f), Rgb(0.97f, 0.96f, 0.92f), kGlass}},
    // A huge land yacht: the longest bonnet and deck of all, vinyl roof, chrome strip.
    {"Buyuk", 6, 5.75f, 2.03f, 0.27f, 0.86f, 1.40f, 0.03f, 0.02f, 1.0f, 1.0f, 0.08f, 0.05f, 2.10f, 1.50f, 0.66f,
     0.50f, 1.0f, 0.86f, true, 0.37f, 0.24f, 1.05f, 1.40f, false, H::TwinRound, true, true, T::Deck, false,
     false, false, true, false, false, false, {Rgb(0.80f, 0.70f, 0.50f), Rgb(0.30f, 0.20f, 0.14f), kGlass}},
    // An SUV: tall, high off the ground, big wheels, white hardtop over the whole rear.
    {"Blazer", 7, 4.70f, 2.02f, 0.46f, 1.20f, 1.86f, 0.06f, 0.0f, 1.0f, 1.0f, 0.08f, 0.06f, 1.30f, 0.06f, 0.44f,
     0.06f, 1.0f, 0.92f, false, 0.40f, 0.27f, 0.80f, 0.92f, false, H::Round, true, false, T::Gate, false, false,
     false, true, false, false, false, {Rgb(0.74f, 0.16f, 0.10f), Rgb(0.96f, 0.95f, 0.92f), kGlass}},
    // A pickup: short cab, long open bed, tailgate.
    {"Vanet", 8, 4.50f, 1.62f, 0.40f, 1.02f, 1.58f, 0.05f, 0.0f, 1.0f, 1.0f, 0.10f, 0.05f, 1.25f, 2.00f, 0.38f,
     0.05f, 1.0f, 0.90f, false, 0.33f, 0.19f, 0.72f, 0.95f, false, H::Round, true, false, T::Gate, true, false,
     false, false, false, false, false, {Rgb(0.50f, 0.55f, 0.32f), Rgb(0.92f, 0.90f, 0.84f), kGlass}},
    // A muscle car: low and wide, a long bonnet with a scoop, a short fastback deck.
    {"FireBird", 9, 4.95f, 1.86f, 0.24f, 0.76f, 1.25f, 0.10f, 0.04f, 1.2f, 1.0f, 0.15f, 0.05f, 1.95f, 0.70f, 0.74f,
     0.90f, 1.2f, 0.80f, false, 0.36f, 0.25f, 0.92f, 1.00f, false, H::Round, false, false, T::Deck, false, true,
     false, false, false, false, false, {Rgb(0.12f, 0.26f, 0.62f), Rgb(0.10f, 0.10f, 0.11f), kGlass}},
    // The special edition: black with gold stripes end to end.
    {"FireBird_Special", 10, 4.95f, 1.86f, 0.24f, 0.76f, 1.25f, 0.10f, 0.04f, 1.2f, 1.0f, 0.15f, 0.05f, 1.95f,
     0.70f, 0.74f, 0.90f, 1.2f, 0.80f, false, 0.36f, 0.25f, 0.92f, 1.00f, false, H::Round, false, false,
     T::Deck, false, true, true, false, false, false, false,
     {Rgb(0.07f, 0.07f, 0.08f), Rgb(0.86f, 0.66f, 0.24f), kGlass}},
    // The flying taxi: the taxi with stub wings, and hover pods where the tyres were.
    {"Peykan_Fly", 11, 4.30f, 1.62f, 0.34f, 0.92f, 1.44f, 0.05f, 0.05f, 1.0f, 1.0f, 0.15f, 0.05f, 1.12f, 0.98f,
     0.46f, 0.42f, 1.0f, 0.88f, true, 0.30f, 0.30f, 0.74f, 0.90f, false, H::Rect, true, false, T::Deck, false,
     false, false, false, false, true, true, {Rgb(0.97f, 0.52f, 0.08f), Rgb(0.97f, 0.96f, 0.92f), kGlass}},
}};
// clang-format on

constexpr bool IndexedByEnum() {
    for (int i = 0; i < kCarCount; ++i)
        if (kSpecs[static_cast<std::size_t>(i)].carEnum != i) return false;
    return true;
}
static_assert(IndexedByEnum(), "car specs must be listed in enum order");

}  // namespace

const std::array<CarSpec, kCarCount>& CarSpecs() {
    return kSpecs;
}

const CarSpec* FindCarSpec(std::string_view name) {
    for (const CarSpec& s : kSpecs)
        if (name == s.name) return &s;
    return nullptr;
}

}  // namespace content
