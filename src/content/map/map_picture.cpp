/*
 * Paints the city plan into a texture and places the street and place names over it.
 * DrawMapPicture works back to front through a Painter: ground, blocks, street casings, street
 * fills, medians, the square, landmark symbols, grain and frame, so a later shape covers an
 * earlier one and the order of the passes decides the look. Shapes are signed distance functions
 * in plan metres, which Painter::Fill turns into pixel coverage. LoadMapLabels needs the finished
 * MapPicture, whose corners turn plan points into picture coordinates, and AddMapLabels turns
 * those into positions on a canvas element.
 */
#include "content/map/map_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "content/ui/ui_kit.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/render/image.h"
#include "platform/ui/text.h"

namespace content::map {
namespace {

constexpr float kMargin = 10.0f;  // metres of paper round the city's wall

// Linear colour buffer painted with signed distances in plan metres, so every edge is antialiased
// to a pixel whatever the picture's size.
class Painter {
  public:
    // The scale comes from the width alone, so pixels are square and the caller must pick a height
    // that fits the plan's shape: 320 m over 1024 pixels gives 0.3125 m per pixel on both axes.
    Painter(int w, int h, glm::vec2 planMin, glm::vec2 planMax)
        : w_(w),
          h_(h),
          min_(planMin),
          metresPerPixel_((planMax.x - planMin.x) / static_cast<float>(w)),
          rgb_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), glm::vec3(0.0f)) {}

    float px() const { return metresPerPixel_; }

    void Clear(glm::vec3 c) { std::fill(rgb_.begin(), rgb_.end(), c); }

    // Paints `c` where sdf(p) < 0 (p in plan metres) inside the plan box [lo, hi], with `opacity`.
    template <class Sdf>
    void Fill(glm::vec2 lo, glm::vec2 hi, glm::vec3 c, Sdf&& sdf, float opacity = 1.0f) {
        // The soft edge reaches half a pixel past the shape, so the box is widened by two pixels
        // to keep that edge from being cut off. The ranges are then clipped to the buffer, and a
        // box wholly outside it leaves nothing to loop over.
        const float pad = 2.0f * metresPerPixel_;
        const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - pad - min_.x) / metresPerPixel_)));
        const int x1 = std::min(w_, static_cast<int>(std::ceil((hi.x + pad - min_.x) / metresPerPixel_)));
        const int y0 = std::max(0, static_cast<int>(std::floor((lo.y - pad - min_.y) / metresPerPixel_)));
        const int y1 = std::min(h_, static_cast<int>(std::ceil((hi.y + pad - min_.y) / metresPerPixel_)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Samples the pixel's centre, hence the half added to its index.
                const glm::vec2 p = min_ + (glm::vec2(x, y) + 0.5f) * metresPerPixel_;
                // Distance becomes coverage over one pixel: half a pixel inside gives 1, on the
                // edge 0.5, half a pixel outside 0. This holds only if sdf returns metres, as a
                // scaled distance would blur or harden the edge.
                const float cover = std::clamp(0.5f - sdf(p) / metresPerPixel_, 0.0f, 1.0f) * opacity;
                if (cover <= 0.0f) continue;
                glm::vec3& dst = rgb_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) +
                                      static_cast<std::size_t>(x)];
                dst = glm::mix(dst, c, cover);
            }
    }

    // Plan y runs north, picture rows run from the top.
    engine::Image ToImage() const {
        engine::Image img(w_, h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                // Clamped before the conversion to bytes because Grain can lift a bright channel
                // above 1.
                const glm::vec3 c =
                    glm::clamp(rgb_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) +
                                    static_cast<std::size_t>(x)],
                               0.0f, 1.0f);
                // Buffer row 0 is the southern edge, so it goes to the image's last row.
                img.Set(x, h_ - 1 - y, glm::u8vec4(glm::round(glm::vec4(c, 1.0f) * 255.0f)));
            }
        return img;
    }

    // A faint grain, as ink on paper is never flat.
    void Grain(float amount) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                // The noise is a hash of the pixel's position rather than a random number, which
                // keeps the picture identical from run to run.
                std::uint32_t hsh =
                    static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
                hsh ^= hsh >> 13;
                hsh *= 0x5bd1e995u;
                hsh ^= hsh >> 15;
                // The low ten bits give 0 to 1023, mapped to -0.5 to 0.5 and scaled: an amount of
                // 0.03 changes brightness by at most 1.5 percent. One factor for the three
                // channels keeps the hue.
                const float n = (static_cast<float>(hsh & 1023u) / 1023.0f - 0.5f) * amount;
                rgb_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) +
                     static_cast<std::size_t>(x)] *= 1.0f + n;
            }
    }

  private:
    int w_, h_;
    glm::vec2 min_;
    float metresPerPixel_;
    // Stored row by row from the south, w_ colours to a row.
    std::vector<glm::vec3> rgb_;
};

// Signed distances, negative inside.
float BoxSdf(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float round = 0.0f) {
    // The box is shrunk by the corner radius and the distance lowered by it again, which rounds
    // the corners and leaves the sides in place. With half (5, 5) and round 2, the point (5, 0)
    // from the centre gives q = (2, -3) and distance 2 - 2 = 0, on the edge; the corner (5, 5)
    // gives 2.83 - 2 = 0.83, outside.
    const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(round);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}
float CircleSdf(glm::vec2 p, glm::vec2 centre, float r) {
    return glm::length(p - centre) - r;
}

// `grow` widens the box on each side without changing the corner radius, so a casing can be drawn
// from the same corners as its fill.
void Box(Painter& pt, glm::vec2 lo, glm::vec2 hi, glm::vec3 c, float round = 0.0f, float grow = 0.0f) {
    const glm::vec2 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f + glm::vec2(grow);
    pt.Fill(centre - half, centre + half, c, [&](glm::vec2 p) { return BoxSdf(p, centre, half, round); });
}
void Disc(Painter& pt, glm::vec2 centre, float r, glm::vec3 c, float opacity = 1.0f) {
    pt.Fill(
        centre - glm::vec2(r), centre + glm::vec2(r), c, [&](glm::vec2 p) { return CircleSdf(p, centre, r); },
        opacity);
}
// The distance to the circle line, less halfWidth, gives a stroke 2 * halfWidth wide; the painted
// box has to reach its outer edge, not just r.
void Ring(Painter& pt, glm::vec2 centre, float r, float halfWidth, glm::vec3 c) {
    const float out = r + halfWidth;
    pt.Fill(centre - glm::vec2(out), centre + glm::vec2(out), c,
            [&](glm::vec2 p) { return std::abs(CircleSdf(p, centre, r)) - halfWidth; });
}
// A rect's outline of `w` metres, drawn inside its edge.
void Outline(Painter& pt, glm::vec2 lo, glm::vec2 hi, float w, glm::vec3 c, float round = 0.0f) {
    // The stroke's middle line runs w / 2 inside the rect and the stroke reaches w / 2 to either
    // side of it, so nothing falls outside lo and hi.
    const glm::vec2 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    pt.Fill(lo, hi, c, [&](glm::vec2 p) {
        return std::abs(BoxSdf(p, centre, half - glm::vec2(w * 0.5f), round)) - w * 0.5f;
    });
}

// Hashes a pair of block indices to a repeatable value. The arithmetic is unsigned, so overflow
// wraps, and the two arguments are treated differently, so swapping them generally gives another
// value.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

// The street's asphalt rect, end to end.
void StreetRect(const CityStreet& s, float grow, glm::vec2& lo, glm::vec2& hi) {
    // Growth goes across the street only, so a casing shows along its sides and not past its ends.
    // With a width of 12 and a grow of 0.8 the rect is 13.6 m across. The min and max let from and
    // to come in either order.
    const glm::vec2 across = s.northSouth ? glm::vec2(1, 0) : glm::vec2(0, 1);
    lo = glm::min(s.from, s.to) - across * (s.width * 0.5f + grow);
    hi = glm::max(s.from, s.to) + across * (s.width * 0.5f + grow);
}

// Draws the symbol of a landmark block in metres from the block's centre, the same size whatever
// the block's. An ink disc larger by `line` goes under each roundel, and its uncovered rim is the
// outline. Other kinds draw nothing here; the square is painted by DrawMapPicture.
void DrawLandmark(Painter& pt, const CityLayout& plan, const CityBlock& b, float line) {
    const glm::vec2 c = b.rect.Centre();
    const glm::vec3 ink{0.30f, 0.22f, 0.17f};
    switch (b.kind) {
        case CityBlock::Kind::Mosque: {
            // A turquoise dome seen from above, a gold finial, and a minaret at the courtyard's corner.
            const glm::vec3 tile(plan.palette.tile);
            Disc(pt, c, 9.5f + line, ink);
            Disc(pt, c, 9.5f, tile);
            Ring(pt, c, 6.0f, line * 0.6f, glm::mix(tile, glm::vec3(1.0f), 0.35f));
            Disc(pt, c, 1.8f, {0.93f, 0.74f, 0.25f});
            // About 16.3 m from the dome's centre, more than the two radii together (9.5 + 3.2),
            // so the minaret stands clear of the dome.
            const glm::vec2 m = c + glm::vec2(11.5f, 11.5f);
            Disc(pt, m, 3.2f + line, ink);
            Disc(pt, m, 3.2f, glm::mix(tile, glm::vec3(0.95f, 0.90f, 0.78f), 0.4f));
            Disc(pt, m, 1.0f, ink);
            break;
        }
        case CityBlock::Kind::Garage: {
            // A taxi-orange roundel with a small car in cream, open to the south like the forecourt (a
            // cream that is not the street's, so the symbol never reads as road).
            const glm::vec3 orange{0.93f, 0.49f, 0.13f}, white{0.97f, 0.90f, 0.74f};
            // Moved 4 m south because LoadMapLabels puts the garage's name north of the centre.
            const glm::vec2 g = c + glm::vec2(0.0f, -4.0f);
            Disc(pt, g, 8.0f + line, ink);
            Disc(pt, g, 8.0f, orange);
            Box(pt, g + glm::vec2(-4.6f, -1.6f), g + glm::vec2(4.6f, 1.4f), white, 0.8f);
            // The cabin starts at 1.0, below the body's top at 1.4, so the two join without a gap.
            // The wheels come last to cover the body's lower edge.
            Box(pt, g + glm::vec2(-2.6f, 1.0f), g + glm::vec2(2.4f, 3.4f), white, 0.8f);
            Disc(pt, g + glm::vec2(-2.6f, -2.0f), 1.2f, ink);
            Disc(pt, g + glm::vec2(2.6f, -2.0f), 1.2f, ink);
            break;
        }
        case CityBlock::Kind::GasStation: {
            // A red pump on a cream disc: cabinet, dial window and the hose to one side.
            const glm::vec3 red{0.78f, 0.16f, 0.12f}, cream{0.97f, 0.92f, 0.80f};
            const glm::vec2 g = c + glm::vec2(0.0f, 3.0f);  // the name goes below
            Disc(pt, g, 7.5f + line, ink);
            Disc(pt, g, 7.5f, cream);
            Box(pt, g + glm::vec2(-2.8f, -4.2f), g + glm::vec2(1.8f, 4.2f), red, 0.8f);
            Box(pt, g + glm::vec2(-1.9f, 0.6f), g + glm::vec2(0.9f, 2.9f), cream, 0.5f);
            Box(pt, g + glm::vec2(2.4f, -2.6f), g + glm::vec2(3.4f, 2.6f), ink, 0.4f);
            break;
        }
        case CityBlock::Kind::RepairGarage: {
            // A green roundel with a spanner: a bar with an open jaw at one end.
            const glm::vec3 green{0.16f, 0.40f, 0.30f}, cream{0.97f, 0.92f, 0.80f};
            const glm::vec2 g = c + glm::vec2(0.0f, 3.0f);  // the name goes below
            Disc(pt, g, 7.5f + line, ink);
            Disc(pt, g, 7.5f, green);
            Box(pt, g + glm::vec2(-4.2f, -0.9f), g + glm::vec2(2.2f, 0.9f), cream, 0.8f);
            Disc(pt, g + glm::vec2(3.0f, 0.0f), 2.6f, cream);
            // Cuts the jaw by painting the roundel's green over the cream head. The head ends at
            // 3.0 + 2.6 = 5.6 and the cut runs on to 6.0, so the notch is open at that end; it has
            // to stay within the roundel's 7.5 m radius to blend in.
            Box(pt, g + glm::vec2(2.6f, -0.9f), g + glm::vec2(6.0f, 0.9f), green);
            break;
        }
        default:
            break;
    }
}

// These strings are the ones a place entry's "kind" is compared with, so changing one here also
// means changing the label file and the offsets in LoadMapLabels.
const char* KindName(CityBlock::Kind k) {
    switch (k) {
        case CityBlock::Kind::Square:
            return "square";
        case CityBlock::Kind::Mosque:
            return "mosque";
        case CityBlock::Kind::Garage:
            return "garage";
        case CityBlock::Kind::GasStation:
            return "gasStation";
        case CityBlock::Kind::RepairGarage:
            return "repairGarage";
        default:
            return "buildings";
    }
}

// A missing key or a value of another type gives an empty string, which the callers treat as an
// entry without that field.
std::string Str(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Gives -1 for a missing or non-integer value, which the check for a negative street line then
// rejects; a number written as 2.0 counts as non-integer.
int Int(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : -1;
}

}  // namespace

// Divides the offset from the bottom-left corner by the plan's span. The result is not clamped, so
// a point off the map lies outside 0 to 1, and a span close to zero gives 0 instead of a division
// by zero.
glm::vec2 MapPicture::WorldToUv(glm::vec3 world) const {
    const glm::vec2 p(world.x - worldBottomLeft.x, world.z - worldBottomLeft.z);
    const glm::vec2 span = planMax - planMin;
    return {span.x > 1e-5f ? p.x / span.x : 0.0f, span.y > 1e-5f ? p.y / span.y : 0.0f};
}

// The inverse of WorldToUv on the ground; the height returned is that of worldBottomLeft.
glm::vec3 MapPicture::UvToWorld(glm::vec2 uv) const {
    const glm::vec2 span = planMax - planMin;
    return worldBottomLeft + glm::vec3(uv.x * span.x, 0.0f, uv.y * span.y);
}

float MapPicture::aspect() const {
    const glm::vec2 span = planMax - planMin;
    return span.y > 1e-5f ? span.x / span.y : 1.0f;
}

MapPicture DrawMapPicture(const CityLayout& plan, glm::vec3 cityOrigin, int width) {
    MapPicture out;
    // The plan's own frame starts at (0, 0), so a 300 by 200 m plan gives corners (-10, -10) and
    // (310, 210) and a span of 320 by 220.
    out.planMin = glm::vec2(-kMargin);
    out.planMax = plan.size + glm::vec2(kMargin);
    const glm::vec2 span = out.planMax - out.planMin;
    width = std::clamp(width, 16, 4096);
    // Follows the span's shape, as Painter has one scale for both axes: 1024 * 220 / 320 = 704
    // rows for that plan.
    const int height =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(width) * span.y / span.x)), 16, 4096);
    // Plan y becomes world z. Only an offset is added, so the corners are right for a city root
    // that is neither turned nor scaled.
    out.worldBottomLeft = cityOrigin + glm::vec3(out.planMin.x, 0.0f, out.planMin.y);
    out.worldBottomRight = cityOrigin + glm::vec3(out.planMax.x, 0.0f, out.planMin.y);
    out.worldTopLeft = cityOrigin + glm::vec3(out.planMin.x, 0.0f, out.planMax.y);

    Painter pt(width, height, out.planMin, out.planMax);
    const float line = std::max(0.35f, 0.9f * pt.px());  // a thin printed line, at least a pixel
    const glm::vec3 ink{0.30f, 0.22f, 0.17f};

    // Paper, the darker ground outside the wall and the wall itself.
    pt.Clear(glm::mix(ink::kPaper, glm::vec3(0.80f, 0.72f, 0.58f), 0.45f));
    const CityRect wall = plan.WallRect();
    Box(pt, wall.min, wall.max, ink::kPaper);
    // Outline draws inward, so the rect is widened by the line's own 1.2 m to put the wall just
    // outside WallRect.
    Outline(pt, wall.min - glm::vec2(1.2f), wall.max + glm::vec2(1.2f), 1.2f, glm::vec3(0.62f, 0.50f, 0.40f));

    // Blocks: warm tints of the plaster colours on paper, set back by most of the pavement.
    const float setBack = plan.pavementWidth * 0.7f;
    for (const CityBlock& b : plan.blocks) {
        // The square gets no plot or pavement; its discs are painted with and after the streets.
        if (b.kind == CityBlock::Kind::Square) continue;
        glm::vec3 tint;
        if (b.kind == CityBlock::Kind::Mosque) {
            tint = glm::mix(glm::vec3(plan.palette.tile), ink::kPaper, 0.72f);
        } else if (b.kind == CityBlock::Kind::Garage) {
            tint = glm::mix(glm::vec3(0.93f, 0.49f, 0.13f), ink::kPaper, 0.70f);
        } else {
            const auto& colours = plan.palette.plaster;
            // Picks the plaster colour from the block's indices, so a block keeps its tint between
            // runs. Gas stations and repair garages take this branch too.
            const std::uint32_t h = Mix(static_cast<std::uint32_t>(b.ix), static_cast<std::uint32_t>(b.iz));
            const glm::vec3 base =
                colours.empty() ? glm::vec3(0.9f, 0.8f, 0.6f) : glm::vec3(colours[h % colours.size()]);
            tint = glm::mix(base, ink::kPaper, 0.45f);
        }
        // The pavement in stone, then the buildings' ground.
        Box(pt, b.rect.min, b.rect.max, {0.89f, 0.85f, 0.75f});
        // With a pavement 4 m wide, setBack is 2.8 m on each side.
        const glm::vec2 lo = b.rect.min + glm::vec2(setBack), hi = b.rect.max - glm::vec2(setBack);
        Box(pt, lo, hi, tint, 2.0f);
        Outline(pt, lo, hi, line, glm::mix(ink, tint, 0.35f), 2.0f);
        // A courtyard in the middle of a plain block, as the buildings stand round its edge.
        if (b.kind == CityBlock::Kind::Buildings) {
            const float d = plan.buildingDepth;
            // The courtyard needs more than 4 m left between the buildings both ways. At a depth
            // of 12 m a side must exceed 28 m, and a 30 m side leaves 6 m open.
            if (hi.x - lo.x > 2.0f * d + 4.0f && hi.y - lo.y > 2.0f * d + 4.0f) {
                const glm::vec2 clo = lo + glm::vec2(d), chi = hi - glm::vec2(d);
                Box(pt, clo, chi, glm::mix(tint, ink::kPaper, 0.4f), 1.5f);
                Outline(pt, clo, chi, line * 0.7f, glm::mix(ink, tint, 0.75f), 1.5f);
            }
        }
    }

    // Streets: every casing first, then every fill, so crossings read as one open surface.
    const float casing = std::max(0.8f, 1.8f * pt.px());
    for (const CityStreet& s : plan.streets) {
        glm::vec2 lo, hi;
        StreetRect(s, casing, lo, hi);
        Box(pt, lo, hi, ink::kCasing);
    }
    const CityBlock* square = plan.SquareBlock();
    const float ring = plan.blockSize * 0.5f;
    // Laid with the street casings, before any fill, so that the streets' fills cut through its
    // rim and open into the square.
    if (square) Disc(pt, square->rect.Centre(), ring + casing, ink::kCasing);
    for (const CityStreet& s : plan.streets) {
        glm::vec2 lo, hi;
        StreetRect(s, 0.0f, lo, hi);
        Box(pt, lo, hi, s.boulevard ? ink::kBoulevard : ink::kStreet);
    }
    // Comes after the street fills, so the ring road has one colour even where a boulevard's fill
    // reaches into it.
    if (square) Disc(pt, square->rect.Centre(), ring, ink::kStreet);
    // The boulevard's planted median with its plane trees, broken at the crossings.
    for (const CityStreet& s : plan.streets) {
        if (!s.boulevard || s.medianWidth <= 0.0f) continue;
        const glm::vec2 along = s.northSouth ? glm::vec2(0, 1) : glm::vec2(1, 0);
        const glm::vec2 across(along.y, along.x);
        // Counts the stretches between crossings: n blocks in a row lie between n + 1 cross
        // streets, so k + 1 is still a valid line.
        const int crossings = s.northSouth ? plan.blocksZ : plan.blocksX;
        for (int k = 0; k < crossings; ++k) {
            const CityStreet& a = s.northSouth ? plan.EastWest(k) : plan.NorthSouth(k);
            const CityStreet& b = s.northSouth ? plan.EastWest(k + 1) : plan.NorthSouth(k + 1);
            // Stops 2 m short of each cross street's edge. With cross streets 12 m wide centred at
            // 0 and 72, the median runs from 8 to 64.
            const float from = a.centre + a.width * 0.5f + 2.0f, to = b.centre - b.width * 0.5f - 2.0f;
            // A stretch too short for the two gaps gets no median.
            if (to <= from) continue;
            const glm::vec2 p0 = along * from + across * s.centre, p1 = along * to + across * s.centre;
            const glm::vec2 half = across * (s.medianWidth * 0.5f);
            // The same rect grown by `line` goes under the green one and shows as its outline.
            Box(pt, glm::min(p0, p1) - glm::abs(half), glm::max(p0, p1) + glm::abs(half), ink::kCasing, 1.5f,
                line);
            Box(pt, glm::min(p0, p1) - glm::abs(half), glm::max(p0, p1) + glm::abs(half),
                {0.62f, 0.72f, 0.46f}, 1.5f);
            // About one tree for every 7 m and at least one. The 56 m stretch from 8 to 64 gets 8,
            // each in the middle of its share, so the first stands at 11.5 and the next at 18.5.
            const int trees = std::max(1, static_cast<int>((to - from) / 7.0f));
            for (int t = 0; t < trees; ++t) {
                const float at =
                    from + (to - from) * (static_cast<float>(t) + 0.5f) / static_cast<float>(trees);
                const glm::vec2 c = along * at + across * s.centre;
                Disc(pt, c, s.medianWidth * 0.32f, {0.30f, 0.48f, 0.26f});
                // A lighter spot, half a metre west and north of the crown's centre, gives the
                // tree some shape.
                Disc(pt, c + glm::vec2(-0.5f, 0.5f), s.medianWidth * 0.14f, {0.42f, 0.60f, 0.34f});
            }
        }
    }
    // The square: a green island with a fountain, ringed by its carriageway.
    if (square) {
        const glm::vec2 c = square->rect.Centre();
        const float r = plan.squareIslandRadius;
        // Concentric shapes from the widest inward, each leaving a rim of the one before. The
        // sizes are fractions of the island's radius: at 20 m the inner ring lies at 12.4, the
        // basin at 6.8 and the centre spot at 2.4.
        Disc(pt, c, r + casing, ink::kCasing);
        Disc(pt, c, r, {0.56f, 0.71f, 0.43f});
        Ring(pt, c, r * 0.62f, line * 0.6f, {0.45f, 0.60f, 0.35f});
        Disc(pt, c, r * 0.34f + line, ink);
        Disc(pt, c, r * 0.34f, {0.50f, 0.74f, 0.86f});
        Disc(pt, c, r * 0.12f, {0.95f, 0.97f, 1.0f});
    }
    for (const CityBlock& b : plan.blocks) DrawLandmark(pt, plan, b, line);

    // Goes over the finished drawing but before the frame, whose lines stay even.
    pt.Grain(0.03f);
    // A printed map's double frame.
    const glm::vec2 e = glm::vec2(1.5f * pt.px());
    // The frame is measured in pixels, so it looks equally thick at any picture size. The outer
    // line covers 1.5 to 3.5 pixels from the edge and the inner one 5.25 to 6.05.
    Outline(pt, out.planMin + e, out.planMax - e, 2.0f * pt.px(), ink);
    Outline(pt, out.planMin + e * 3.5f, out.planMax - e * 3.5f, 0.8f * pt.px(), ink);

    out.texture = engine::Texture::Create(pt.ToImage(), "CityMap");
    out.texture->filter = engine::TextureFilter::Trilinear;
    return out;
}

// Returns the streets' labels first, then the places'. An unreadable file or one whose root is not
// an object gives an empty list, and a bad entry is skipped without dropping the others.
std::vector<MapLabel> LoadMapLabels(const CityLayout& plan, const MapPicture& picture,
                                    std::string_view path) {
    std::vector<MapLabel> out;
    const std::optional<nlohmann::json> json = engine::Resources::LoadJson(path);
    if (!json || !json->is_object()) {
        engine::Log::Warning("[MapLabels] '", std::string(path), "' could not be read; the map has no names");
        return out;
    }
    // Takes a plan point to world space and back through WorldToUv. The city's origin cancels out,
    // so the labels do not depend on where the city stands.
    const auto uvOf = [&](glm::vec2 planPoint) {
        return picture.WorldToUv(picture.worldBottomLeft + glm::vec3(planPoint.x - picture.planMin.x, 0.0f,
                                                                     planPoint.y - picture.planMin.y));
    };
    // A street is named at the middle of the stretches listed (between its crossings k and k + 1).
    if (const auto it = json->find("streets"); it != json->end() && it->is_array()) {
        for (const nlohmann::json& s : *it) {
            if (!s.is_object()) continue;
            const std::string axis = Str(s, "axis");
            const int lineNo = Int(s, "line");
            const std::string name = Str(s, "name");
            const bool ns = axis == "northSouth";
            const int lines = ns ? plan.blocksX : plan.blocksZ;
            if ((!ns && axis != "eastWest") || lineNo < 0 || lineNo > lines || name.empty()) {
                engine::Log::Warning("[MapLabels] street entry ", s.dump(), " left out");
                continue;
            }
            const CityStreet& street = ns ? plan.NorthSouth(lineNo) : plan.EastWest(lineNo);
            std::vector<int> stretches;
            if (const auto st = s.find("stretches"); st != s.end() && st->is_array())
                for (const nlohmann::json& k : *st)
                    if (k.is_number_integer()) stretches.push_back(k.get<int>());
            // Without a usable list the name goes on the middle stretch, number 2 of 5. A list
            // with integers that are all out of range does not come here and ends with no label.
            if (stretches.empty()) stretches.push_back((ns ? plan.blocksZ : plan.blocksX) / 2);
            for (int k : stretches) {
                // Out-of-range stretches are passed over without a warning; the check also keeps k
                // + 1 within the cross streets.
                if (k < 0 || k >= (ns ? plan.blocksZ : plan.blocksX)) continue;
                const CityStreet& a = ns ? plan.EastWest(k) : plan.NorthSouth(k);
                const CityStreet& b = ns ? plan.EastWest(k + 1) : plan.NorthSouth(k + 1);
                const float mid = 0.5f * (a.centre + b.centre);
                // A boulevard's name goes on one carriageway, clear of the trees.
                const float across =
                    street.centre - (street.boulevard ? 0.25f * (street.width + street.medianWidth) : 0.0f);
                MapLabel l;
                l.text = name;
                // A north-south street has a fixed x and runs along y, and the other axis swaps
                // the two. On a boulevard 20 m wide with a 4 m median, a carriageway lies 2 to 10
                // m from the centre line, and 0.25 * 24 = 6 m is its middle.
                l.uv = uvOf(ns ? glm::vec2(across, mid) : glm::vec2(mid, across));
                l.degrees = ns ? 90.0f : 0.0f;
                l.size = street.narrow ? 11 : 13;
                out.push_back(std::move(l));
            }
        }
    }
    // Places by the plan's kind of block, or by a block given in the file.
    if (const auto it = json->find("places"); it != json->end() && it->is_array()) {
        for (const nlohmann::json& p : *it) {
            if (!p.is_object()) continue;
            const std::string kind = Str(p, "kind"), name = Str(p, "name");
            // A valid "block" pair takes precedence over the kind, and if BlockAt finds nothing
            // the kind is not tried. The search by kind runs to the end, so the last matching
            // block gets the name.
            const CityBlock* block = nullptr;
            if (const auto bl = p.find("block"); bl != p.end() && bl->is_array() && bl->size() == 2 &&
                                                 (*bl)[0].is_number_integer() && (*bl)[1].is_number_integer())
                block = plan.BlockAt((*bl)[0].get<int>(), (*bl)[1].get<int>());
            else
                for (const CityBlock& b : plan.blocks)
                    if (KindName(b.kind) == kind) block = &b;
            if (!block || name.empty()) {
                engine::Log::Warning("[MapLabels] place entry ", p.dump(), " left out");
                continue;
            }
            // Beside the symbol inside the block (the garage's above its roundel); the square's on its ring
            // road, clear of the island.
            const float below = kind == "square"   ? -0.5f * (plan.squareIslandRadius + 0.5f * plan.blockSize)
                                : kind == "garage" ? -0.32f * plan.blockSize
                                : kind == "mosque" ? 0.36f * plan.blockSize
                                                   : plan.blockSize * 0.30f;
            MapLabel l;
            l.text = name;
            // A positive `below` moves the name south, a negative one north. For a square with a
            // 60 m block size and an 18 m island it is -0.5 * (18 + 30) = -24, midway across the
            // ring road between 18 and 30 m.
            l.uv = uvOf(block->rect.Centre() - glm::vec2(0.0f, below));
            l.size = 15;
            l.place = true;
            out.push_back(std::move(l));
        }
    }
    return out;
}

void AddMapLabels(engine::GameObject* picture, glm::vec2 size, const std::vector<MapLabel>& labels) {
    using namespace content::ui;
    engine::GameObject* layer = Fill(picture, "Labels");
    for (const MapLabel& l : labels) {
        const glm::vec4 colour = l.place ? palette::kInk : glm::vec4(0.36f, 0.27f, 0.20f, 1.0f);
        // The label is anchored at the layer's lower-left corner, so uv times size is its
        // position: (0.5, 0.25) on an 800 by 600 picture is (400, 150). `size` must therefore
        // match the element's real size.
        engine::Text* t = Label(layer, l.place ? "Place" : "Street", Fa(l.text), l.size, colour,
                                engine::TextAnchor::MiddleCenter, {0.0f, 0.0f}, l.uv * size,
                                {static_cast<float>(l.size) * 12.0f, static_cast<float>(l.size) * 2.0f});
        // The label's box is only an estimate from the font size, 156 by 26 at size 13, so a
        // longer name has to run past it rather than wrap.
        t->horizontalOverflow = engine::Text::HorizontalWrap::Overflow;
        auto* rt = t->gameObject()->GetComponent<engine::RectTransform>();
        // A central pivot puts the middle of the name on its point and keeps it there when the
        // label is turned.
        rt->pivot = {0.5f, 0.5f};
        if (l.degrees != 0.0f)
            t->transform()->SetLocalRotation(glm::angleAxis(glm::radians(l.degrees), glm::vec3(0, 0, 1)));
    }
}

}  // namespace content::map
