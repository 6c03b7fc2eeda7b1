#pragma once
// The parameter record one builder turns into any of the game's cars. Metres; the car faces +z,
// x is its right, y = 0 the ground.
#include <array>
#include <string_view>

#include "content/cars/car_paint.h"

namespace content {

enum class HeadlightShape { Round, TwinRound, Rect };
enum class TrunkKind { Deck, Gate };  // a lid on the rear deck, or a rear door / tailgate

struct CarSpec {
    const char* name;  // the car's enum member name
    int carEnum;

    float length, width;
    float sill;       // underside of the body
    float belt;       // top of the body sides, where the windows start
    float roof;       // roof height
    float noseDrop;   // how far the bonnet falls towards the front
    float tailDrop;   // how far the rear deck falls towards the back
    float noseCurve;  // 1 a straight wedge, higher a rounder nose
    float tailCurve;
    float endRound;  // how much the body narrows and lifts at its ends (0..1)
    float bevel;     // chamfer of the body's long edges

    float hoodLength;                // front end to the foot of the windscreen
    float trunkLength;               // rear end to the foot of the rear window
    float windscreenRake, rearRake;  // run of the sloping glass, in z
    float cabinCurve;                // 1 straight glass, higher a domed cabin
    float roofWidth;                 // roof width as a share of the body width
    bool fourDoors;

    float wheelRadius, wheelWidth;
    float frontOverhang, rearOverhang;  // body end to axle
    bool fenders;                       // separate round mudguards over the wheels

    HeadlightShape headlights;
    bool chromeBumpers;
    bool chromeSideStrip;
    TrunkKind trunk;
    bool pickupBed;
    bool hoodScoop;
    bool stripes;  // secondary racing stripes over bonnet, roof and deck
    bool secondaryRoof;
    bool secondaryLower;  // two-tone: secondary below the side strip
    bool roofSign;        // taxi sign, white whatever the paint
    bool wings;           // flying: stub wings and hover pods in place of tyres

    CarColors factory;
    bool kidneyGrille = false;  // two small chrome grilles in the middle of the nose
};

inline constexpr int kCarCount = 12;

// Indexed by the car enum value; every entry's carEnum equals its index.
const std::array<CarSpec, kCarCount>& CarSpecs();
// Null for an unknown name.
const CarSpec* FindCarSpec(std::string_view name);

}  // namespace content
