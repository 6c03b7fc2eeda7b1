/*
 * Turns a car's spec into meshes and then into a tree of objects. Shape works out the outline, the
 * part functions sample it into a CarMeshBuilder, and Finish turns the result into template space
 * about the part's own origin. BuildMeshes gathers the shell, six loose parts, one wheel and a
 * merged copy with the parts on, and MeshesFor keeps that set by car name. Build and BuildIntact
 * hang the shared meshes on new objects, and Paint then colours the renderers under the body, so a
 * repaint needs no new mesh.
 */
#include "content/cars/car_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"

namespace content {
namespace {

using S = CarPaintSlot;
using Ring = CarMeshBuilder::Ring;

// Geometry is laid out with the nose towards +z, x to the driver's right, and turned round at the end.
glm::vec3 Turn(glm::vec3 v) {
    // Half a turn about the vertical axis: (0.5, 1, 2) becomes (-0.5, 1, -2). Two signs change, so
    // this is a rotation and triangles keep their winding; flipping one axis alone would turn
    // faces inside out.
    return {-v.x, v.y, -v.z};
}

// Vertices become relative to the origin before they turn, while normals are directions and just
// turn. A part lands in its place when its object stands at Turn(origin), because Turn(v - origin)
// + Turn(origin) = Turn(v).
void TurnMesh(engine::Mesh& m, glm::vec3 origin) {
    for (glm::vec3& v : m.vertices) v = Turn(v - origin);
    for (glm::vec3& n : m.normals) n = Turn(n);
    m.RecalculateBounds();
    m.MarkModified();
}

CarMesh Finish(const CarMeshBuilder& b, const std::string& name, glm::vec3 origin) {
    CarMesh m = b.Finish(name);
    TurnMesh(*m.mesh, origin);
    return m;
}

// How far bumpers stand proud of the body's ends; the record's length is bumper to bumper.
constexpr float kBumperReach = 0.11f;

// The body's outline as functions of z.
struct Shape {
    // Held by reference, so the spec must outlive the Shape.
    const CarSpec& s;
    // l2 and hw are half the body's length and width, zf and zr the feet of the windscreen and the
    // rear slope, and endSpan how far from an end the rounding reaches.
    float l2, hw, zf, zr, roofStart, roofEnd, endSpan;

    // A car 4.2 long with a hood of 1.1 and a trunk of 0.8 gets l2 = 2.1 - 0.11 = 1.99, zf = 0.89
    // and zr = -1.19. Rakes of 0.5 in front and 0.3 behind then put the roof between -0.89 and
    // 0.39.
    explicit Shape(const CarSpec& car) : s(car) {
        l2 = 0.5f * s.length - kBumperReach;
        hw = 0.5f * s.width;
        zf = l2 - s.hoodLength;
        zr = -l2 + s.trunkLength;
        roofStart = zr + s.rearRake;
        roofEnd = zf - s.windscreenRake;
        if (roofEnd - roofStart < 0.3f) {  // keep some roof whatever the rakes ask
            // Roof ends at 0.1 and 0.2 become 0.0 and 0.3. Ends that have crossed are put right
            // the same way, so roofStart stays below roofEnd for the code that relies on that
            // order.
            const float mid = 0.5f * (roofStart + roofEnd);
            roofStart = mid - 0.15f;
            roofEnd = mid + 0.15f;
        }
        endSpan = 0.10f + 0.35f * s.endRound;
    }
    // 0 away from the ends, 1 at the very end.
    float EndFactor(float z) const {
        // Distance to the nearer end. Squaring makes the rounding begin gently: with endSpan 0.2,
        // a point 0.1 from the end has k = 0.5 and a factor of 0.25.
        const float u = l2 - std::abs(z);
        if (u >= endSpan) return 0.0f;
        const float k = 1.0f - u / endSpan;
        return k * k;
    }
    // Level at the belt between zr and zf, then falling along a power curve that reaches the full
    // drop at the body's end. A curve of 1 is a straight slope; with 2, the middle of the hood has
    // lost just a quarter of the drop and the rest comes near the nose.
    float DeckY(float z) const {
        if (z > zf) return s.belt - s.noseDrop * std::pow((z - zf) / (l2 - zf), s.noseCurve);
        if (z < zr) return s.belt - s.tailDrop * std::pow((zr - z) / (zr + l2), s.tailCurve);
        return s.belt;
    }
    float HalfWidth(float z) const { return hw - EndFactor(z) * (0.03f + 0.22f * s.endRound); }
    // The sides lean inwards towards the top, by 2 cm with endRound 0 and by 7 cm with endRound 1.
    float HalfWidthTop(float z) const { return HalfWidth(z) - 0.02f - 0.05f * s.endRound; }
    float Bottom(float z) const { return s.sill + EndFactor(z) * (0.03f + 0.08f * s.endRound); }
    // Never closer than a hand's breadth to the bottom, however far the nose falls.
    float Top(float z) const {
        return std::max(DeckY(z) - EndFactor(z) * (0.02f + 0.06f * s.endRound), Bottom(z) + 0.18f);
    }

    // Eight corners starting at the lower left and running along the bottom, up the right side and
    // back over the top. The bevel is capped at 0.4 of the height, so the lower and upper bevels
    // cannot meet: at the least height of 0.18 it is at most 0.072.
    Ring BodyRing(float z) const {
        const float w = HalfWidth(z), wt = HalfWidthTop(z), y0 = Bottom(z), y1 = Top(z);
        const float b = std::min(s.bevel + EndFactor(z) * 0.08f * s.endRound, 0.4f * (y1 - y0));
        return {{-w + b, y0, z}, {w - b, y0, z},   {w, y0 + b, z},   {wt, y1 - b, z},
                {wt - b, y1, z}, {-wt + b, y1, z}, {-wt, y1 - b, z}, {-w, y0 + b, z}};
    }
    // The z values at which the body is cut into rings: the ends, the start and middle of the
    // rounding, and the feet of the cabin. A curved hood or trunk gets two more cuts, since a
    // straight one needs none between its ends.
    std::vector<float> BodyStations() const {
        std::vector<float> z{
            -l2, -l2 + 0.35f * endSpan, -l2 + endSpan, l2 - endSpan, l2 - 0.35f * endSpan, l2, zr, zf};
        if (s.tailCurve > 1.05f)
            for (float t : {0.33f, 0.66f}) z.push_back(zr - t * (zr + l2));
        if (s.noseCurve > 1.05f)
            for (float t : {0.33f, 0.66f}) z.push_back(zf + t * (l2 - zf));
        std::sort(z.begin(), z.end());
        std::vector<float> out;
        // Sorted first, so comparing with the last kept value is enough to drop cuts within 3 cm
        // of each other, which would give sliver faces.
        for (float v : z)
            if (out.empty() || v - out.back() > 0.03f) out.push_back(v);
        // The front end itself may have been dropped as too close. With l2 = 1.99 and a last kept
        // cut of 1.97, that cut moves to 1.99, so the body keeps its full length.
        out.back() = l2;
        return out;
    }

    // Past this curve the cabin counts as a dome: fuller shoulders, a roof that narrows down the
    // slopes, no thick rear pillar, and a door pillar even without four doors.
    bool Dome() const { return s.cabinCurve > 1.25f; }
    // 0 on the roof, rising to 1 at the foot of the sloping glass.
    float SlopeT(float z) const {
        // The floor of 1e-3 keeps the division finite when a rake is zero and the slope has no
        // length.
        if (z > roofEnd) return std::clamp((z - roofEnd) / std::max(zf - roofEnd, 1e-3f), 0.0f, 1.0f);
        if (z < roofStart) return std::clamp((roofStart - z) / std::max(roofStart - zr, 1e-3f), 0.0f, 1.0f);
        return 0.0f;
    }
    // Six corners from the left foot over the roof to the right foot. Edge 2, between corners 2
    // and 3, is therefore the roof or the sloping glass, edges 0, 1, 3 and 4 are the sides, and
    // edge 5 closes the underside. The code that picks paint slots and places pillars depends on
    // this numbering.
    Ring CabinRing(float z) const {
        const float t = SlopeT(z);
        // The foot starts 3 cm below the belt, and the top stays at least 3 cm above it, so the
        // ring keeps some height even at the foot of the glass.
        const float yb = s.belt - 0.03f;
        const float yt = std::max(s.roof - (s.roof - s.belt) * std::pow(t, s.cabinCurve), s.belt + 0.03f);
        const float wb = HalfWidthTop(z) - 0.04f;
        float wt = hw * s.roofWidth;
        if (Dome()) wt -= 0.25f * wt * t * t;
        wt = std::min(wt, wb);
        // The shoulder sits at 0.6 of the height. Using 0.6 of the width change as well keeps the
        // side flat; a dome takes just 0.25 of it there, so the side bulges outwards.
        const float ys = yb + 0.6f * (yt - yb);
        const float ws = Dome() ? wb + (wt - wb) * 0.25f : wb + (wt - wb) * 0.6f;
        return {{-wb, yb, z}, {-ws, ys, z}, {-wt, yt, z}, {wt, yt, z}, {ws, ys, z}, {wb, yb, z}};
    }
    // Straight glass needs cuts just at its two ends. Curved glass gets two more on each slope,
    // the second at 0.8 of the way down, where the curve bends more.
    std::vector<float> CabinStations() const {
        std::vector<float> z{zr, roofStart, roofEnd, zf};
        if (s.cabinCurve > 1.05f) {
            for (float t : {0.45f, 0.8f}) {
                z.push_back(roofEnd + t * (zf - roofEnd));
                z.push_back(roofStart - t * (roofStart - zr));
            }
        }
        std::sort(z.begin(), z.end());
        std::vector<float> out;
        for (float v : z)
            if (out.empty() || v - out.back() > 0.02f) out.push_back(v);
        return out;
    }

    S RoofSlot() const { return s.secondaryRoof ? S::Secondary : S::Primary; }
    // Thick rear pillars on saloons and coupés; hatches and beetles have glass back there.
    bool RearPillar() const { return s.trunk == TrunkKind::Deck && !Dome(); }
    // Overhangs count from the body's ends, not from the bumpers, so they share l2 with the rest
    // of the outline.
    float FrontAxle() const { return l2 - s.frontOverhang; }
    float RearAxle() const { return -l2 + s.rearOverhang; }
    // With wings the wheel stands outside, its inner face 2 cm into the body. Otherwise its outer
    // face sits 2.5 cm beyond the body side, or 6 cm under mudguards.
    float WheelX() const {
        if (s.wings) return hw + 0.5f * s.wheelWidth - 0.02f;
        return hw - 0.5f * s.wheelWidth + (s.fenders ? 0.06f : 0.025f);
    }
};

// A strip laid on a face: the quad a..b widened towards `in`, lifted off the face by `lift`.
void Strip(CarMeshBuilder& b, glm::vec3 a, glm::vec3 c, glm::vec3 in, float width, glm::vec3 lift, S slot) {
    // `in` may have any length but zero, as it is normalised here. The lift serves twice, as the
    // offset from the face and as the direction handed to Poly.
    const glm::vec3 d = glm::normalize(in) * width;
    b.Poly({a + lift, c + lift, c + d + lift, a + d + lift}, lift, slot);
}

// A number plate on a face looking along `n`, with a dark line of numbers.
void Plate(CarMeshBuilder& b, glm::vec3 c, glm::vec3 n) {
    b.Rect(c, n, {0, 1, 0}, {0.34f, 0.10f}, S::Plate);
    b.Rect(c + 0.002f * n, n, {0, 1, 0}, {0.24f, 0.03f}, S::Trim);
}

// Adds what stays on the car when parts come off. The hood, trunk, bumpers, mirrors and wheels
// have functions of their own, so they can be separate objects.
void BuildBodyShell(const Shape& sh, CarMeshBuilder& b) {
    const CarSpec& s = sh.s;
    std::vector<Ring> rings;
    for (float z : sh.BodyStations()) rings.push_back(sh.BodyRing(z));
    b.Loft(rings, S::Primary);

    // The glasshouse: glass all round, the roof painted, thick pillars where the car has them.
    const std::vector<float> cz = sh.CabinStations();
    std::vector<Ring> cab;
    for (float z : cz) cab.push_back(sh.CabinRing(z));
    const S roof = sh.RoofSlot();
    // Sorts a stretch between two rings by its midpoint: 1 for the windscreen slope, 0 for the
    // roof, -1 for the rear slope. The small tolerance keeps rounding at a roof end from changing
    // the answer.
    auto zone = [&](int seg) {
        const float zm = 0.5f * (cz[static_cast<std::size_t>(seg)] + cz[static_cast<std::size_t>(seg) + 1]);
        return zm > sh.roofEnd + 1e-3f ? 1 : (zm < sh.roofStart - 1e-3f ? -1 : 0);
    };
    b.Loft(
        cab,
        [&](int seg, int edge) {
            if (edge == 5) return S::Count;  // inside the body
            const int z = zone(seg);
            if (edge == 2) return z == 0 ? roof : S::Glass;
            if (z == -1 && sh.RearPillar()) return roof;
            return S::Glass;
        },
        true, true, S::Primary);
    // Pillars along the sloping glass, and the window frame over the side glass.
    for (std::size_t i = 0; i + 1 < cab.size(); ++i) {
        // The roof stretch has no sloping glass to frame, and a rear slope with thick pillars
        // already has painted sides.
        const int z = zone(static_cast<int>(i));
        if (z == 0 || (z == -1 && sh.RearPillar())) continue;
        for (int side : {0, 1}) {
            // Corner numbers from CabinRing for the left and right side. Two strips start at the
            // roof corner: one runs inwards over the sloping glass, the other down the side, and
            // together they wrap the pillar round the edge.
            const int top = side == 0 ? 2 : 3, other = side == 0 ? 3 : 2, shoulder = side == 0 ? 1 : 4;
            const glm::vec3 a = cab[i][static_cast<std::size_t>(top)],
                            c = cab[i + 1][static_cast<std::size_t>(top)];
            const glm::vec3 out(side == 0 ? -0.004f : 0.004f, 0.004f, 0.0f);
            Strip(b, a, c, cab[i][static_cast<std::size_t>(other)] - a, 0.07f, out, roof);
            Strip(b, a, c, cab[i][static_cast<std::size_t>(shoulder)] - a, 0.06f, out, roof);
        }
    }
    // The door pillar; beetles and tin snails have one too, ahead of a small rear side window.
    if (s.fourDoors || sh.Dome()) {
        // The same formula places the middle shut line of a four-door car further down; change
        // both together or the pillar no longer stands over the door gap. With the roof from -0.9
        // to 0.4, it gives -0.315.
        const float zb = sh.roofStart + (s.fourDoors ? 0.45f : 0.2f) * (sh.roofEnd - sh.roofStart);
        const Ring r0 = sh.CabinRing(zb - 0.045f), r1 = sh.CabinRing(zb + 0.045f);
        for (int side : {0, 1}) {
            const glm::vec3 out(side == 0 ? -0.005f : 0.005f, 0.0f, 0.0f);
            // Foot, shoulder and roof corner on this side. The side bends at the shoulder, so the
            // pillar takes two quads; a single one would cut through a dome's bulge.
            const std::size_t p0 = side == 0 ? 0 : 5, p1 = side == 0 ? 1 : 4, p2 = side == 0 ? 2 : 3;
            b.Poly({r0[p0] + out, r1[p0] + out, r1[p1] + out, r0[p1] + out}, out, roof);
            b.Poly({r0[p1] + out, r1[p1] + out, r1[p2] + out, r0[p2] + out}, out, roof);
        }
    }

    // Face details: everything sits a few millimetres off the panel it belongs to.
    const float zFront = sh.l2, zBack = -sh.l2;
    const float yf0 = sh.Bottom(zFront), yf1 = sh.Top(zFront), wf = sh.HalfWidthTop(zFront);
    const float yb0 = sh.Bottom(zBack), yb1 = sh.Top(zBack), wbk = sh.HalfWidthTop(zBack);
    const glm::vec3 fwd(0, 0, 1), up(0, 1, 0);
    // Round, twin and rectangular lamps share this height with the kidney grille and, on cars
    // without mudguards, the main grille, so they stay in line.
    const float lampY = yf0 + 0.62f * (yf1 - yf0);
    if (!s.fenders) {
        for (float sx : {-1.0f, 1.0f}) {
            switch (s.headlights) {
                case HeadlightShape::Round:
                    b.Disc({sx * (wf - 0.20f), lampY, zFront + 0.006f}, fwd, 0.09f, 10, S::Headlight);
                    break;
                case HeadlightShape::TwinRound:
                    b.Disc({sx * (wf - 0.15f), lampY, zFront + 0.006f}, fwd, 0.07f, 8, S::Headlight);
                    b.Disc({sx * (wf - 0.33f), lampY, zFront + 0.006f}, fwd, 0.07f, 8, S::Headlight);
                    break;
                case HeadlightShape::Rect:
                    b.Rect({sx * (wf - 0.24f), lampY, zFront + 0.006f}, fwd, up, {0.30f, 0.13f},
                           S::Headlight);
                    break;
            }
        }
    }
    // Grille between the lamps (or across the nose when the lamps sit in the wings).
    const float grilleHalf =
        s.fenders ? 0.22f : wf - (s.headlights == HeadlightShape::TwinRound ? 0.43f : 0.40f);
    // The grille is at most 16 cm high and shrinks with a low nose. Its half width keeps it clear
    // of the lamps: twin lamps end at wf - 0.40 on the inner side and the grille stops at wf -
    // 0.43.
    const float grilleH = std::min(0.16f, 0.7f * (yf1 - yf0));
    if (grilleHalf > 0.05f)
        b.Rect({0, s.fenders ? yf0 + 0.45f * (yf1 - yf0) : lampY, zFront + 0.004f}, fwd, up,
               {2.0f * grilleHalf, s.fenders ? 0.6f * grilleH : grilleH}, S::Trim);
    // Lifted 8 mm against the grille's 4 mm, so the chrome lies in front of the dark panel instead
    // of flickering in the same plane.
    if (s.kidneyGrille)
        for (float sx : {-1.0f, 1.0f})
            b.Rect({sx * 0.065f, lampY, zFront + 0.008f}, fwd, up, {0.10f, grilleH + 0.03f}, S::Chrome);
    // Tail lamps: wide bars on saloons, tall ones either side of a tailgate.
    const glm::vec3 back(0, 0, -1);
    for (float sx : {-1.0f, 1.0f}) {
        // The tall lamps end 14.5 cm in from the body's edge, and the tailgate starts 20 cm in, so
        // the two do not overlap.
        if (s.trunk == TrunkKind::Gate)
            b.Rect({sx * (wbk - 0.09f), yb0 + 0.55f * (yb1 - yb0), zBack - 0.006f}, back, up,
                   {0.11f, std::min(0.26f, 0.6f * (yb1 - yb0))}, S::Taillight);
        else
            b.Rect({sx * (wbk - 0.24f), yb0 + 0.62f * (yb1 - yb0), zBack - 0.006f}, back, up,
                   {0.32f, std::min(0.13f, 0.5f * (yb1 - yb0))}, S::Taillight);
    }

    // A tailgate carries its own plate, so that the plate leaves with it; here just the cars with
    // a deck need one.
    if (s.trunk == TrunkKind::Deck) Plate(b, {0, yb0 + 0.42f * (yb1 - yb0), zBack - 0.007f}, back);

    // Sides: two-tone, the chrome strip, door shut lines and handles, then the wheel arches over them.
    const float sideLo = s.sill + 0.06f, sideHi = s.belt - 0.04f;
    const float stripY = s.sill + 0.45f * (s.belt - s.sill);
    // Side trim is drawn at the full half width, which the body has just where EndFactor is zero.
    // Staying 5 cm short of the rounded ends keeps the strips from floating in the air there.
    const float zs0 = -sh.l2 + sh.endSpan + 0.05f, zs1 = sh.l2 - sh.endSpan - 0.05f;
    for (float sx : {-1.0f, 1.0f}) {
        const glm::vec3 n(sx, 0, 0);
        // A flat rectangle beside the body. The lift decides what covers what: 3 mm for the
        // two-tone panel, 4 mm for strips and shut lines, 5 mm for handles and 6 mm for the wheel
        // arches.
        auto sideRect = [&](float za, float zb, float ya, float yb, float lift, S slot) {
            const float x = sx * (sh.hw + lift);
            b.Poly({{x, ya, za}, {x, ya, zb}, {x, yb, zb}, {x, yb, za}}, n, slot);
        };
        if (s.secondaryLower) sideRect(zs0, zs1, s.sill + 0.03f, stripY, 0.003f, S::Secondary);
        if (s.chromeSideStrip) sideRect(zs0, zs1, stripY - 0.018f, stripY + 0.018f, 0.004f, S::Chrome);
        if (s.stripes) sideRect(zs0, zs1, stripY - 0.05f, stripY - 0.02f, 0.004f, S::Secondary);
        // Shut lines from front to rear. The last is held at least 12 cm ahead of the rear tyre:
        // an axle at -1.2 and a radius of 0.3 allow nothing behind -0.78.
        std::vector<float> seams{sh.zf + 0.06f};
        if (s.fourDoors) {
            const float zb = sh.roofStart + 0.45f * (sh.roofEnd - sh.roofStart);
            seams.push_back(zb);
            seams.push_back(std::max(sh.roofStart - 0.05f, sh.RearAxle() + s.wheelRadius + 0.12f));
        } else {
            seams.push_back(std::max(sh.roofStart - 0.15f, sh.RearAxle() + s.wheelRadius + 0.12f));
        }
        for (float z : seams) sideRect(z - 0.007f, z + 0.007f, sideLo, sideHi, 0.004f, S::Trim);
        // Two neighbouring shut lines bound a door. The handle lies 5 to 17 cm ahead of the rear
        // one, which works because the list runs from front to rear.
        for (std::size_t i = 0; i + 1 < seams.size(); ++i)
            sideRect(seams[i + 1] + 0.05f, seams[i + 1] + 0.17f, sideHi - 0.09f, sideHi - 0.06f, 0.005f,
                     S::Chrome);
        if (!s.wings && !s.fenders) {
            for (float az : {sh.FrontAxle(), sh.RearAxle()}) {
                const float ra = s.wheelRadius + 0.05f, yc = s.wheelRadius;
                std::vector<glm::vec3> arch{{sx * (sh.hw + 0.006f), s.sill - 0.01f, az + ra}};
                // Half a circle in six steps, 5 cm larger than the tyre. Its points are held at
                // least 8 cm under the belt and no lower than 1 cm below the sill, so a large
                // wheel gets a flattened arch instead of one that climbs into the glass.
                for (int k = 0; k <= 6; ++k) {
                    const float a = 3.14159265f * static_cast<float>(k) / 6.0f;
                    const float y = std::min(yc + ra * std::sin(a), s.belt - 0.08f);
                    arch.push_back(
                        {sx * (sh.hw + 0.006f), std::max(y, s.sill - 0.01f), az + ra * std::cos(a)});
                }
                arch.push_back({sx * (sh.hw + 0.006f), s.sill - 0.01f, az - ra});
                b.Poly(arch, n, S::Trim);
            }
        }
    }

    // Mudguards standing off the body, with running boards between them.
    if (s.fenders) {
        for (float sx : {-1.0f, 1.0f}) {
            for (float az : {sh.FrontAxle(), sh.RearAxle()}) {
                const float ra = s.wheelRadius + 0.05f, yc = s.wheelRadius;
                const float xi = sx * (sh.hw - 0.10f), xo = sx * (sh.hw + 0.08f);
                std::vector<Ring> f;
                // A thick arc band round the wheel, reaching a little past a half circle.
                const float r0 = ra, r1 = ra + 0.17f;
                for (int k = 0; k <= 6; ++k) {
                    // The arc starts 0.12 radians below the axle's height in front and ends as far
                    // below it behind.
                    const float a = -0.12f + (3.14159265f + 0.24f) * static_cast<float>(k) / 6.0f;
                    const float c = std::cos(a), sn = std::sin(a);
                    // These pairs hold z first and y second, which is why the ring below reads
                    // them as in.y, in.x.
                    const glm::vec2 in(az + r0 * c, yc + r0 * sn), out(az + r1 * c, yc + r1 * sn);
                    const glm::vec2 mid = in + 0.55f * (out - in);
                    // The inner side lies 10 cm inside the body, so no gap shows and edge 4 needs
                    // no paint. The outer rim is cut back by 7 cm at the top, which rounds the
                    // guard's shoulder.
                    f.push_back({{xi, in.y, in.x},
                                 {xo, in.y, in.x},
                                 {xo, mid.y, mid.x},
                                 {xo - sx * 0.07f, out.y, out.x},
                                 {xi, out.y, out.x}});
                }
                b.Loft(
                    f, [](int, int edge) { return edge == 4 ? S::Count : S::Primary; }, true, true,
                    S::Primary);
                if (az > 0.0f) {  // lamps in the front wings
                    // The factors 0.5 and 0.87 are the cosine and sine of 60 degrees, so the lamp
                    // sits that far up the guard's outer edge. With a wheel radius of 0.3 that
                    // edge is 0.52 from the axle.
                    const float lz = az + 0.5f * (ra + 0.17f) + 0.02f;
                    const float ly = yc + 0.87f * (ra + 0.17f) - 0.02f;
                    b.Disc({sx * (sh.hw - 0.01f), ly, lz + 0.03f}, glm::vec3(0, 0.55f, 1), 0.085f, 10,
                           S::Headlight);
                }
            }
            // The running board stops 12 cm short of both tyres: axles at -1.2 and 1.3 with a
            // radius of 0.3 leave it from -0.78 to 0.88.
            const float z0 = sh.RearAxle() + s.wheelRadius + 0.12f,
                        z1 = sh.FrontAxle() - s.wheelRadius - 0.12f;
            b.BevelBox({sx * (sh.hw + 0.01f), s.sill + 0.01f, 0.5f * (z0 + z1)}, {0.16f, 0.05f, z1 - z0},
                       0.01f, S::Trim);
        }
    }

    // Roof furniture.
    const float roofMid = 0.5f * (sh.roofStart + sh.roofEnd);
    if (s.roofSign) {
        b.Box({0, s.roof + 0.025f, roofMid}, {0.30f, 0.05f, 0.14f}, S::Trim);
        // Its own fixed white: a paint's second colour (dark on some) must not reach it.
        b.BevelBox({0, s.roof + 0.13f, roofMid}, {0.58f, 0.17f, 0.20f}, 0.03f, S::Sign);
        for (float dz : {0.101f, -0.101f})
            b.Rect({0, s.roof + 0.13f, roofMid + dz}, {0, 0, dz}, up, {0.40f, 0.05f}, S::Trim);
    }
    if (s.stripes) {
        // The cabin top is level between the two roof ends, so one height taken at the middle
        // serves the whole stripe. The spacing of 0.06 to 0.18 matches the stripes on the deck
        // lids.
        const Ring r = sh.CabinRing(roofMid);
        const float y = r[2].y + 0.004f;
        for (float sx : {-1.0f, 1.0f})
            b.Poly({{sx * 0.06f, y, sh.roofStart},
                    {sx * 0.18f, y, sh.roofStart},
                    {sx * 0.18f, y, sh.roofEnd},
                    {sx * 0.06f, y, sh.roofEnd}},
                   up, S::Secondary);
    }
    if (s.pickupBed) {
        // The bed is drawn, not cut in: a dark panel 4 mm above the belt, kept 9 cm in from the
        // sides.
        const float y = s.belt + 0.004f, w = sh.hw - 0.09f;
        b.Poly(
            {{-w, y, -sh.l2 + 0.10f}, {w, y, -sh.l2 + 0.10f}, {w, y, sh.zr - 0.06f}, {-w, y, sh.zr - 0.06f}},
            up, S::Trim);
    }
    if (s.wings) {
        // Swept stub wings behind the front doors, a touch of dihedral, glowing tips.
        for (float sx : {-1.0f, 1.0f}) {
            const float y = s.sill + 0.55f * (s.belt - s.sill), zc = 0.5f * (sh.zr + sh.zf) - 0.25f;
            // The root starts 4 cm inside the body, so the joint shows no gap; the tip reaches 80
            // cm out and 10 cm up.
            const float xr = sx * (sh.hw - 0.04f), xt = sx * (sh.hw + 0.80f), yt = y + 0.10f;
            const Ring root{{xr, y - 0.05f, zc - 0.65f},
                            {xr, y + 0.05f, zc - 0.60f},
                            {xr, y + 0.04f, zc + 0.65f},
                            {xr, y - 0.04f, zc + 0.65f}};
            // The tip is much shorter than the root, about 0.55 against 1.3, and lies towards the
            // rear, which gives the sweep. It needs as many corners as the root, in the same
            // order, for the loft to join them.
            const Ring tip{{xt, yt - 0.02f, zc - 0.85f},
                           {xt, yt + 0.02f, zc - 0.82f},
                           {xt, yt + 0.02f, zc - 0.30f},
                           {xt, yt - 0.02f, zc - 0.30f}};
            b.Loft({root, tip}, S::Secondary);
            b.Rect({xt + sx * 0.003f, yt, zc - 0.56f}, {sx, 0, 0}, up, {0.50f, 0.03f}, S::Glow);
        }
        // A glowing keel under the body.
        b.Poly({{-0.35f, s.sill - 0.004f, -0.9f},
                {0.35f, s.sill - 0.004f, -0.9f},
                {0.35f, s.sill - 0.004f, 0.9f},
                {-0.35f, s.sill - 0.004f, 0.9f}},
               -up, S::Glow);
    }
}

// A slab lying on the deck between za and zb (the hood or a trunk lid).
CarMesh DeckLid(const Shape& sh, float za, float zb, bool scoop, const std::string& name, glm::vec3& origin) {
    CarMeshBuilder b;
    // The lid is cut where the body is, so it follows the same bends in the deck. Body cuts within
    // 2 cm of the lid's own ends are left out to avoid slivers.
    std::vector<float> zs{za};
    for (float z : sh.BodyStations())
        if (z > za + 0.02f && z < zb - 0.02f) zs.push_back(z);
    zs.push_back(zb);
    std::vector<Ring> rings;
    for (float z : zs) {
        // The lid starts 5 mm under the deck and ends 3 cm above it; the overlap hides the seam
        // and keeps the two surfaces from sharing a plane.
        const float w = sh.HalfWidthTop(z) - 0.05f, y0 = sh.Top(z) - 0.005f, y1 = y0 + 0.035f;
        rings.push_back({{-w, y0, z},
                         {-w, y1 - 0.012f, z},
                         {-w + 0.03f, y1, z},
                         {w - 0.03f, y1, z},
                         {w, y1 - 0.012f, z},
                         {w, y0, z}});
    }
    b.Loft(rings, S::Primary);
    if (sh.s.stripes) {
        // One pair of quads per stretch between rings, so the stripes bend with the lid instead of
        // cutting through it.
        for (std::size_t i = 0; i + 1 < rings.size(); ++i)
            for (float sx : {-1.0f, 1.0f}) {
                const float ya = rings[i][2].y + 0.003f, yb = rings[i + 1][2].y + 0.003f;
                const float za2 = rings[i][2].z, zb2 = rings[i + 1][2].z;
                b.Poly({{sx * 0.06f, ya, za2},
                        {sx * 0.18f, ya, za2},
                        {sx * 0.18f, yb, zb2},
                        {sx * 0.06f, yb, zb2}},
                       {0, 1, 0}, S::Secondary);
            }
    }
    const float zm = 0.5f * (za + zb);
    if (scoop) {
        // Deck height plus 3 cm is the lid's upper face, so the scoop stands on it. The chrome
        // mouth sits 1 mm ahead of the scoop's front face.
        const float y = sh.Top(zm - 0.1f) + 0.03f;
        b.BevelBox({0, y + 0.05f, zm - 0.1f}, {0.42f, 0.10f, 0.55f}, 0.03f, S::Trim);
        b.Rect({0, y + 0.05f, zm + 0.176f}, {0, 0, 1}, {0, 1, 0}, {0.34f, 0.06f}, S::Chrome);
    }
    // The caller gets the pivot in layout space, at the middle of the lid on the deck, and turns
    // it for the part's position.
    origin = {0.0f, sh.Top(zm), zm};
    return Finish(b, name, origin);
}

CarMesh Tailgate(const Shape& sh, glm::vec3& origin) {
    CarMeshBuilder b;
    const float z = -sh.l2, y0 = sh.Bottom(z), y1 = sh.Top(z), w = sh.HalfWidthTop(z);
    // The panel takes 0.62 of the rear face's height and leaves 20 cm at either side for the tall
    // lamps. Handle and plate are placed from its centre, 2 mm off its outer face.
    const float h = 0.62f * (y1 - y0);
    origin = {0.0f, y0 + 0.5f * (y1 - y0) + 0.05f, z - 0.018f};
    b.BevelBox(origin, {2.0f * (w - 0.20f), h, 0.03f}, 0.012f, S::Primary);
    b.Rect(origin + glm::vec3(0, 0.22f * h, -0.017f), {0, 0, -1}, {0, 1, 0}, {0.22f, 0.025f}, S::Chrome);
    Plate(b, origin + glm::vec3(0, -0.2f * h, -0.017f), {0, 0, -1});
    return Finish(b, "Trunk", origin);
}

CarMesh Bumper(const Shape& sh, bool front, glm::vec3& origin) {
    CarMeshBuilder b;
    const float z = front ? sh.l2 : -sh.l2;
    const float h = sh.s.chromeBumpers ? 0.11f : 0.09f;
    // The bumper is 10 cm deep and its centre 4.5 cm out, so it reaches 5 mm into the body and
    // leaves no gap.
    origin = {0.0f, sh.Bottom(z) + 0.07f, z + (front ? 0.045f : -0.045f)};
    const S slot = sh.s.chromeBumpers ? S::Chrome : S::Trim;
    b.BevelBox(origin, {2.0f * (sh.HalfWidth(z) + 0.04f), h, 0.10f}, 0.03f, slot);
    if (sh.s.chromeBumpers)  // rubber overriders
        for (float sx : {-1.0f, 1.0f})
            b.Box(origin + glm::vec3(sx * sh.HalfWidth(z) * 0.5f, 0.0f, front ? 0.04f : -0.04f),
                  {0.07f, h + 0.05f, 0.06f}, S::Trim);
    if (front) Plate(b, origin + glm::vec3(0, 0, 0.053f), {0, 0, 1});  // the rear plate sits on the body
    return Finish(b, front ? "Bumper_Front" : "Bumper_Rear", origin);
}

CarMesh Mirror(const Shape& sh, float sx, glm::vec3& origin) {
    CarMeshBuilder b;
    const float z = sh.zf - 0.12f;
    // The housing stands 7 cm out from the body's upper edge. Its arm runs back towards the car
    // and ends 2.5 cm inside that edge, so the mirror looks attached.
    origin = {sx * (sh.HalfWidthTop(z) + 0.07f), sh.s.belt + 0.09f, z};
    b.Box(origin + glm::vec3(-sx * 0.05f, -0.06f, 0.0f), {0.09f, 0.025f, 0.03f}, S::Chrome);
    b.Box(origin, {0.13f, 0.08f, 0.045f}, S::Chrome);
    b.Rect(origin + glm::vec3(0, 0, -0.024f), {0, 0, -1}, {0, 1, 0}, {0.10f, 0.055f}, S::Trim);
    return Finish(b, sx < 0 ? "Mirror_R" : "Mirror_L", origin);
}

CarMesh Wheel(const CarSpec& s) {
    CarMeshBuilder b;
    // Built round the axle, with a disc on both faces, so one mesh serves the left and the right
    // side alike.
    const float r = s.wheelRadius, w = s.wheelWidth;
    if (s.wings) {  // a hover pod with a glowing core
        b.CylinderX({0, 0, 0}, r, w, 10, S::Chrome, S::Trim);
        for (float sx : {-1.0f, 1.0f})
            b.Disc({sx * (0.5f * w + 0.003f), 0, 0}, {sx, 0, 0}, 0.62f * r, 8, S::Glow);
    } else {
        b.CylinderX({0, 0, 0}, r, w, 10, S::Tyre, S::Tyre);
        for (float sx : {-1.0f, 1.0f})
            b.Disc({sx * (0.5f * w + 0.003f), 0, 0}, {sx, 0, 0}, 0.6f * r, 6, S::Chrome);
    }
    return Finish(b, std::string(s.name) + " wheel", glm::vec3(0.0f));
}

engine::MeshRenderer* Show(engine::GameObject* go, const CarMesh& m) {
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetMesh(m.mesh);
    r->SetSharedMaterials(m.materials);
    return r;
}

// The shell and the parts (moved to their places) in one mesh: a part's sub-mesh joins the shell's
// sub-mesh of the same material, or becomes a sub-mesh of its own.
CarMesh MergeIntact(const CarMesh& body, const std::array<CarMesh, 6>& parts,
                    const std::array<glm::vec3, 6>& positions, const std::string& name) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = name;
    CarMesh out{mesh, {}, body.slots};
    std::vector<std::vector<std::uint32_t>> triangles;
    // Parts arrive already turned into template space, so a plain shift by the turned position
    // puts them in place.
    auto add = [&](const CarMesh& part, glm::vec3 offset) {
        const engine::Mesh& src = *part.mesh;
        // Taken before the vertices go in. If the mesh already holds 900, a part's index 5 becomes
        // 905.
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        for (const glm::vec3& v : src.vertices) mesh->vertices.push_back(v + offset);
        mesh->normals.insert(mesh->normals.end(), src.normals.begin(), src.normals.end());
        mesh->uv.insert(mesh->uv.end(), src.uv.begin(), src.uv.end());
        mesh->colors.insert(mesh->colors.end(), src.colors.begin(), src.colors.end());
        for (int s = 0; s < src.SubMeshCount() && static_cast<std::size_t>(s) < part.materials.size(); ++s) {
            const auto& mat = part.materials[static_cast<std::size_t>(s)];
            auto at = std::find(out.materials.begin(), out.materials.end(), mat);
            if (at == out.materials.end()) {
                out.materials.push_back(mat);
                triangles.emplace_back();
                // Looked up again because push_back may have moved the storage and left the old
                // iterator invalid.
                at = out.materials.end() - 1;
            }
            auto& dst = triangles[static_cast<std::size_t>(at - out.materials.begin())];
            for (std::uint32_t i : src.GetTriangles(s)) dst.push_back(base + i);
        }
        for (CarPaintSlot slot : part.slots)
            if (std::find(out.slots.begin(), out.slots.end(), slot) == out.slots.end())
                out.slots.push_back(slot);
    };
    add(body, glm::vec3(0.0f));
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i].mesh) add(parts[i], positions[i]);
    // Every list as long as the vertices, or empty, as a mesh expects.
    const std::size_t n = mesh->vertices.size();
    // If one source lacked a list, the merged one is too short and its values would belong to the
    // wrong vertices, so the whole list goes.
    if (mesh->normals.size() != n) mesh->normals.clear();
    if (mesh->uv.size() != n) mesh->uv.clear();
    if (mesh->colors.size() != n) mesh->colors.clear();
    mesh->SetSubMeshCount(static_cast<int>(triangles.size()));
    for (std::size_t s = 0; s < triangles.size(); ++s)
        mesh->SetTriangles(std::move(triangles[s]), static_cast<int>(s), s + 1 == triangles.size());
    std::sort(out.slots.begin(), out.slots.end());
    return out;
}

}  // namespace

// Counts a car with its loose parts: one shell, four wheels sharing a mesh, and the parts. The
// merged mesh is left out, as it repeats the shell and the parts.
std::size_t CarMeshSet::TriangleCount() const {
    std::size_t n = body.mesh->TriangleCount() + 4 * wheel.mesh->TriangleCount();
    for (const CarMesh& p : parts) n += p.mesh->TriangleCount();
    return n;
}

CarMeshSet CarBuilder::BuildMeshes(const CarSpec& car) {
    const Shape sh(car);
    CarMeshSet out;
    CarMeshBuilder body;
    BuildBodyShell(sh, body);
    out.body = Finish(body, std::string(car.name) + " body", glm::vec3(0.0f));

    // The order is hood, trunk, front bumper, rear bumper, then the mirrors. BuildTree names part
    // i from kDetachable[i], so a change of order here must be made in that list too.
    std::array<glm::vec3, 6> origin{};
    out.parts[0] =
        DeckLid(sh, sh.zf + 0.03f, sh.l2 - 0.04f - 0.06f * car.endRound, car.hoodScoop, "Hood", origin[0]);
    if (car.trunk == TrunkKind::Deck)
        out.parts[1] =
            DeckLid(sh, -sh.l2 + 0.05f + 0.06f * car.endRound, sh.zr - 0.03f, false, "Trunk", origin[1]);
    else
        out.parts[1] = Tailgate(sh, origin[1]);
    out.parts[2] = Bumper(sh, true, origin[2]);
    out.parts[3] = Bumper(sh, false, origin[3]);
    // Built at the driver's right (+x before turning), which is the template's -x: "L".
    out.parts[4] = Mirror(sh, 1.0f, origin[4]);
    out.parts[5] = Mirror(sh, -1.0f, origin[5]);
    // Meshes were turned in Finish, so their positions must be turned as well. This has to come
    // before the merge below, which reads partPositions.
    for (std::size_t i = 0; i < origin.size(); ++i) out.partPositions[i] = Turn(origin[i]);

    out.intact = MergeIntact(out.body, out.parts, out.partPositions, std::string(car.name) + " intact");
    out.wheel = Wheel(car);
    // Axles at the height of the wheel radius let the tyres touch y = 0.
    const float x = sh.WheelX(), y = car.wheelRadius;
    // FL, FR, RL, RR in template space: front at -z, left at -x.
    out.wheelPositions = {glm::vec3(-x, y, -sh.FrontAxle()), glm::vec3(x, y, -sh.FrontAxle()),
                          glm::vec3(-x, y, -sh.RearAxle()), glm::vec3(x, y, -sh.RearAxle())};
    const float hoodZ = 0.5f * (sh.zf + sh.l2);
    out.hoodSmoke = Turn({0.0f, sh.Top(hoodZ) + 0.05f, hoodZ});
    // With a sill at 0.2 and a roof at 1.4, a roof sign raises the box's top to 1.6: its centre is
    // then at 0.9 and its height 1.4. The box uses the full length, bumpers included.
    const float top = car.roof + (car.roofSign ? 0.2f : 0.0f);
    out.colliderCenter = {0.0f, 0.5f * (car.sill + top), 0.0f};
    out.colliderSize = {car.width, top - car.sill, car.length};
    return out;
}

// The name alone is the key: a second spec with the same name gets the meshes of the first.
// References stay valid as the cache grows, because a std::map does not move its entries.
const CarMeshSet& CarBuilder::MeshesFor(const CarSpec& car) {
    static std::map<std::string, CarMeshSet, std::less<>> cache;
    auto it = cache.find(car.name);
    if (it == cache.end()) it = cache.emplace(car.name, BuildMeshes(car)).first;
    return it->second;
}

namespace {
// The car's tree; `whole` draws the shell with its parts on and leaves the part objects out.
engine::GameObject* BuildTree(const CarSpec& car, engine::Transform* parent, bool whole) {
    using engine::GameObject;
    // Cars of one name share these meshes, so a change to a mesh made through one of them shows on
    // the others.
    const CarMeshSet& m = CarBuilder::MeshesFor(car);
    GameObject* root = GameObject::Create(car.name, parent);
    GameObject* bodyNode = GameObject::Create(CarPartNames::kBody, root->transform());
    auto* collider = bodyNode->AddComponent<engine::BoxCollider>();
    collider->SetCenter(m.colliderCenter);
    collider->SetSize(m.colliderSize);
    GameObject* visual = GameObject::Create(CarPartNames::kBodyVisual, bodyNode->transform());
    Show(visual, whole ? m.intact : m.body);
    // Parts hang under the visual node, because their positions are relative to the shell. A whole
    // car skips them, since the merged mesh already has them on.
    for (std::size_t i = 0; i < m.parts.size() && !whole; ++i) {
        GameObject* part = GameObject::Create(CarPartNames::kDetachable[i], visual->transform());
        part->transform()->SetLocalPosition(m.partPositions[i]);
        Show(part, m.parts[i]);
    }
    for (std::size_t i = 0; i < m.wheelPositions.size(); ++i) {
        const std::string side = CarPartNames::kWheelSides[i];
        // Wheels hang from the root, beside the body and not under it, so moving the body node
        // leaves them in place. The outer node holds the position, which leaves the pivot inside
        // it at zero.
        GameObject* follower = GameObject::Create("Tire_" + side + "_Pivot", root->transform());
        follower->transform()->SetLocalPosition(m.wheelPositions[i]);
        GameObject* pivot = GameObject::Create(CarPartNames::kPivotChild, follower->transform());
        Show(GameObject::Create("Tire_" + side, pivot->transform()), m.wheel);
    }
    GameObject::Create(CarPartNames::kHoodSmoke, root->transform())
        ->transform()
        ->SetLocalPosition(m.hoodSmoke);
    // Comes last, since Paint reaches just the renderers that already exist.
    CarBuilder::Paint(root, car.factory);
    return root;
}
}  // namespace

engine::GameObject* CarBuilder::Build(const CarSpec& car, engine::Transform* parent) {
    return BuildTree(car, parent, false);
}

engine::GameObject* CarBuilder::BuildIntact(const CarSpec& car, engine::Transform* parent) {
    return BuildTree(car, parent, true);
}

// Can be called again at any time to change colours. A null root, or one without a body child, is
// left as it is; a part that no longer hangs under the body is not reached.
void CarBuilder::Paint(engine::GameObject* root, const CarColors& colors) {
    if (!root) return;
    // The shell and its parts; the wheels keep no block so that they still batch.
    engine::GameObject* body = nullptr;
    for (engine::Transform* t : root->transform()->children())
        if (t->gameObject()->name() == CarPartNames::kBody) body = t->gameObject();
    if (!body) return;
    // The colours go into a block on the renderers, not into the shared materials, so cars using
    // the same materials can differ in paint.
    const engine::MaterialPropertyBlock block = CarPaint::Block(colors);
    for (engine::MeshRenderer* r : body->GetComponentsInChildren<engine::MeshRenderer>(true))
        r->SetPropertyBlock(block);
}

}  // namespace content
