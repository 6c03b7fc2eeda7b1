/*
 * Turns the city plan's JSON into a checked street grid and answers questions about points on it.
 * Load falls back to the built-in plan when the asset cannot be read. FromJson starts from the
 * defaults, overwrites them field by field, corrects combinations that do not fit together, and
 * ends with Compute, which derives the streets, blocks, intersections and total size from the
 * plain fields. The queries at the end read those derived values, so Compute must run again after
 * a change to the grid, the widths or a block's role. Ground points are 2D, with y standing for
 * the z axis.
 */
#include "content/city/CityLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/log.h"

namespace content {

namespace {

// Compute adds this strip outside the edge margin on all four sides and WallRect takes it off
// again, so both must use the same value.
constexpr float kWallThickness = 1.2f;

// Accepts "#rrggbb" or a list of three or four numbers from 0 to 1, and gives nothing for any
// other value. For example "#ff8000" becomes 1, 0.502, 0 with alpha 1.
std::optional<glm::vec4> ParseColour(const nlohmann::json& v) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        unsigned r = 0, g = 0, b = 0;
        // The length test turns away short forms such as "#fff" and eight-digit forms, which
        // sscanf alone could partly match.
        if (s.size() == 7 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3)
            return glm::vec4(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                             static_cast<float>(b) / 255.0f, 1.0f);
        return std::nullopt;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 1, so a list of three numbers gives an opaque colour.
        glm::vec4 c(1.0f);
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return std::nullopt;
            const float f = v[i].get<float>();
            // The range test is negated so that a NaN, which fails both comparisons, is rejected
            // too.
            if (!(f >= 0.0f && f <= 1.0f)) return std::nullopt;
            c[static_cast<int>(i)] = f;
        }
        return c;
    }
    return std::nullopt;
}

// A list of colours; an unreadable entry is logged and dropped, an empty result keeps the default.
void ReadColours(const nlohmann::json& obj, const char* key, std::vector<glm::vec4>& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_array()) {
        engine::Log::Warning("[CityLayout] palette.", key, " is not a list; the built-in colours stay");
        return;
    }
    // Colours are gathered apart from the output, so the defaults are replaced only once at least
    // one entry has proved usable.
    std::vector<glm::vec4> got;
    for (const auto& v : *it) {
        if (auto c = ParseColour(v))
            got.push_back(*c);
        else
            engine::Log::Warning("[CityLayout] palette.", key, ": colour ", v.dump(),
                                 " is not \"#rrggbb\"; dropped");
    }
    if (got.empty())
        engine::Log::Warning("[CityLayout] palette.", key,
                             " has no usable colour; the built-in colours stay");
    else
        out = std::move(got);
}

// Takes exactly two JSON integers; 3.0 counts as a float and is refused. The range is not checked
// here, so each caller tests the result against its own limits.
std::optional<glm::ivec2> ParseCell(const nlohmann::json& v) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
        return std::nullopt;
    return glm::ivec2(v[0].get<int>(), v[1].get<int>());
}

// A block reference: [column, row] inside the grid, or null for none.
void ReadCell(const nlohmann::json& obj, const char* key, std::optional<glm::ivec2>& out) {
    auto it = obj.find(key);
    // A missing key leaves the built-in cell in place, while an explicit null removes it. An
    // unreadable value is logged and also leaves the built-in cell.
    if (it == obj.end()) return;
    if (it->is_null()) {
        out.reset();
        return;
    }
    if (auto c = ParseCell(*it)) {
        out = *c;
        return;
    }
    engine::Log::Warning("[CityLayout] ", key, " must be [column, row] or null; got ", it->dump());
}

}  // namespace

std::optional<CityLayout> CityLayout::FromJson(const nlohmann::json& json) {
    engine::JsonFields f(json, "CityLayout");
    if (!f.IsObject()) return std::nullopt;
    CityLayout c;
    // The grid size is read before the streets and cells, because their range checks below compare
    // against blocksX and blocksZ.
    if (auto it = json.find("blocks"); it != json.end()) {
        auto cell = ParseCell(*it);
        if (cell && cell->x >= 1 && cell->x <= 24 && cell->y >= 1 && cell->y <= 24)
            c.blocksX = cell->x, c.blocksZ = cell->y;
        else
            engine::Log::Warning("[CityLayout] blocks must be [columns, rows] of 1..24; got ", it->dump(),
                                 ", kept ", c.blocksX, " x ", c.blocksZ);
    }
    f.Float("blockSize", c.blockSize, 16.0f, 200.0f);
    f.Float("laneWidth", c.laneWidth, 2.5f, 5.0f);
    f.Float("streetWidth", c.streetWidth, 6.0f, 40.0f);
    f.Float("boulevardWidth", c.boulevardWidth, 10.0f, 60.0f);
    f.Float("medianWidth", c.medianWidth, 1.0f, 30.0f);
    f.Float("pavementWidth", c.pavementWidth, 1.0f, 10.0f);
    f.Float("kerbHeight", c.kerbHeight, 0.05f, 0.4f);
    f.Float("edgeMargin", c.edgeMargin, 1.0f, 40.0f);
    f.Float("tileSize", c.tileSize, 0.5f, 8.0f);
    f.Float("buildingDepth", c.buildingDepth, 4.0f, 40.0f);
    f.Int("buildingTemplates", c.buildingTemplates, 1, 64);
    f.Float("squareIslandRadius", c.squareIslandRadius, 2.0f, 60.0f);
    f.Float("narrowStreetWidth", c.narrowStreetWidth, 6.0f, 40.0f);

    // A boulevard's carriageways need room for two lanes each way beside its median.
    if (c.boulevardWidth < c.medianWidth + 4.0f * c.laneWidth) {
        engine::Log::Warning("[CityLayout] boulevardWidth ", c.boulevardWidth,
                             " leaves no two lanes each way beside a ", c.medianWidth, " m median; widened");
        // The new width is the least that fits plus 2 m to spare: a 4 m median with 3.5 m lanes
        // needs 18 m, so a 16 m boulevard becomes 20 m.
        c.boulevardWidth = c.medianWidth + 4.0f * c.laneWidth + 2.0f;
    }
    if (c.streetWidth < 4.0f * c.laneWidth) {
        engine::Log::Warning("[CityLayout] streetWidth ", c.streetWidth,
                             " holds no two lanes each way; widened");
        // Four lanes is also the upper limit for a narrow street below, which keeps an ordinary
        // street wider than a narrow one.
        c.streetWidth = 4.0f * c.laneWidth;
    }
    // A narrow street holds one lane each way and their gutters, and is narrower than two each way.
    if (c.narrowStreetWidth < 2.0f * c.laneWidth + 1.0f || c.narrowStreetWidth >= 4.0f * c.laneWidth) {
        // With 3.5 m lanes a narrow width is accepted from 8 m up to just under 14 m; anything
        // else becomes 9 m.
        const float fixed = 2.0f * c.laneWidth + 2.0f;
        engine::Log::Warning("[CityLayout] narrowStreetWidth ", c.narrowStreetWidth,
                             " does not hold one lane each way (and less than two); ", fixed, " used");
        c.narrowStreetWidth = fixed;
    }
    if (c.blockSize < 2.0f * (c.pavementWidth + c.buildingDepth) + 2.0f) {
        engine::Log::Warning("[CityLayout] blockSize ", c.blockSize,
                             " leaves no room for buildings; buildingDepth shrunk");
        // Solves the test above for the depth. A 40 m block with 4 m pavements and 18 m buildings
        // would need 46 m, so the depth drops to 40 / 2 - 1 - 4 = 15 m, which fits exactly. The
        // floor of 2 m keeps the depth positive when the pavements take nearly the whole block.
        c.buildingDepth = std::max(2.0f, (c.blockSize - 2.0f) / 2.0f - c.pavementWidth);
    }

    if (auto it = json.find("boulevards"); it != json.end()) {
        if (!it->is_array()) {
            engine::Log::Warning("[CityLayout] boulevards must be a list; the built-in boulevard stays");
        } else {
            // A list replaces the built-in boulevards entirely, so an empty list gives a city
            // without any.
            c.boulevardsNorthSouth.clear();
            c.boulevardsEastWest.clear();
            for (const auto& b : *it) {
                // The order of these tests matters: contains must come before the lookup, since
                // indexing a const JSON object by a missing key is undefined. An entry that fails
                // gets an empty axis and line -1, which match neither branch and lead to the
                // warning.
                const bool ok = b.is_object() && b.contains("axis") && b["axis"].is_string() &&
                                b.contains("line") && b["line"].is_number_integer();
                const std::string axis = ok ? b["axis"].get<std::string>() : "";
                const int line = ok ? b["line"].get<int>() : -1;
                // Line numbers run from 0 to the block count inclusive, because a row of 5 blocks
                // has 6 streets around and between them.
                if (axis == "northSouth" && line >= 0 && line <= c.blocksX)
                    c.boulevardsNorthSouth.push_back(line);
                else if (axis == "eastWest" && line >= 0 && line <= c.blocksZ)
                    c.boulevardsEastWest.push_back(line);
                else
                    engine::Log::Warning(
                        "[CityLayout] boulevard ", b.dump(),
                        " needs axis \"northSouth\" or \"eastWest\" and a line in the grid; skipped");
            }
        }
    }
    // Narrow streets are read after the boulevards so that a line already listed as a boulevard
    // can be refused. A line listed twice does no harm, as Compute only asks whether it is in the
    // list.
    if (auto it = json.find("narrowStreets"); it != json.end()) {
        if (!it->is_array()) {
            engine::Log::Warning("[CityLayout] narrowStreets must be a list; no narrow streets");
        } else {
            auto has = [](const std::vector<int>& list, int i) {
                return std::find(list.begin(), list.end(), i) != list.end();
            };
            for (const auto& n : *it) {
                const bool ok = n.is_object() && n.contains("axis") && n["axis"].is_string() &&
                                n.contains("line") && n["line"].is_number_integer();
                const std::string axis = ok ? n["axis"].get<std::string>() : "";
                const int line = ok ? n["line"].get<int>() : -1;
                if (axis == "northSouth" && line >= 0 && line <= c.blocksX &&
                    !has(c.boulevardsNorthSouth, line))
                    c.narrowNorthSouth.push_back(line);
                else if (axis == "eastWest" && line >= 0 && line <= c.blocksZ &&
                         !has(c.boulevardsEastWest, line))
                    c.narrowEastWest.push_back(line);
                else
                    engine::Log::Warning("[CityLayout] narrow street ", n.dump(),
                                         " needs axis \"northSouth\" or \"eastWest\" and a line in the grid "
                                         "that is not a boulevard; skipped");
            }
        }
    }
    // Cells run from 0 to the block count minus one, unlike street lines. The check also runs when
    // the key is absent, so a built-in cell that falls outside a smaller grid is dropped as well.
    auto inGrid = [&](std::optional<glm::ivec2>& cell, const char* what) {
        if (cell && (cell->x < 0 || cell->y < 0 || cell->x >= c.blocksX || cell->y >= c.blocksZ)) {
            engine::Log::Warning("[CityLayout] ", what, " [", cell->x, ", ", cell->y,
                                 "] lies outside the grid; left out");
            cell.reset();
        }
    };
    ReadCell(json, "square", c.square);
    inGrid(c.square, "square");
    ReadCell(json, "mosque", c.mosque);
    inGrid(c.mosque, "mosque");
    // Where blocks collide, the square wins over the mosque and both win over the garage, the same
    // order in which Compute picks a block's kind.
    if (c.square && c.mosque && *c.square == *c.mosque) {
        engine::Log::Warning("[CityLayout] the mosque and the square share a block; the mosque is left out");
        c.mosque.reset();
    }
    ReadCell(json, "garage", c.garage);
    inGrid(c.garage, "garage");
    if (c.garage && ((c.square && *c.square == *c.garage) || (c.mosque && *c.mosque == *c.garage))) {
        engine::Log::Warning(
            "[CityLayout] the garage shares a block with the square or the mosque; left out");
        c.garage.reset();
    }
    // Station lots: each a free block of the grid, not the square's, the mosque's, the garage's or another's.
    std::vector<glm::ivec2> taken;
    // Only cells that survived the checks above are reserved, so a block whose mosque or garage
    // was left out is free for a station.
    for (const auto& cell : {c.square, c.mosque, c.garage})
        if (cell) taken.push_back(*cell);
    // The pairs hold pointers, so the loop fills the plan's own lists. Gas stations are handled
    // first and therefore win a block that both lists ask for.
    for (auto [key, list] :
         {std::pair{"gasStations", &c.gasStations}, std::pair{"repairGarages", &c.repairGarages}}) {
        auto it = json.find(key);
        if (it == json.end()) continue;
        // Cleared before the type check, so a value that is not a list leaves none of this kind. A
        // missing key has already skipped this and keeps the built-in list.
        list->clear();
        if (!it->is_array()) {
            engine::Log::Warning("[CityLayout] ", key, " must be a list of [column, row]; none built");
            continue;
        }
        for (const auto& e : *it) {
            const std::optional<glm::ivec2> cell = ParseCell(e);
            const bool inside =
                cell && cell->x >= 0 && cell->y >= 0 && cell->x < c.blocksX && cell->y < c.blocksZ;
            // The inside test comes first because it also proves that the cell holds a value
            // before it is dereferenced.
            if (!inside || std::find(taken.begin(), taken.end(), *cell) != taken.end()) {
                engine::Log::Warning("[CityLayout] ", key, " entry ", e.dump(),
                                     " is not a free block of the grid; left out");
                continue;
            }
            // Reserving the block at once makes a repeat in the same list, or in the next one,
            // fail the test above.
            taken.push_back(*cell);
            list->push_back(*cell);
        }
    }
    // Leaves two lanes of ring road between the island and the circle that touches the block's
    // sides. With 60 m blocks and 3.5 m lanes the radius is at most 30 - 7 = 23 m.
    c.squareIslandRadius = std::min(c.squareIslandRadius, c.blockSize * 0.5f - 2.0f * c.laneWidth);

    // The nested object has its own field reader, so its unknown names are reported separately
    // from the top-level check below.
    if (auto it = json.find("seeds"); it != json.end()) {
        engine::JsonFields s(*it, "CityLayout seeds");
        if (s.IsObject()) {
            s.Int("buildings", c.buildingSeed);
            s.Int("trees", c.treeSeed);
            s.WarnUnknownFields();
        }
    }
    if (auto it = json.find("palette"); it != json.end()) {
        if (!it->is_object()) {
            engine::Log::Warning("[CityLayout] palette must be an object; the built-in colours stay");
        } else {
            ReadColours(*it, "plaster", c.palette.plaster);
            ReadColours(*it, "brick", c.palette.brick);
            ReadColours(*it, "awnings", c.palette.awnings);
            if (auto t = it->find("tile"); t != it->end()) {
                if (auto col = ParseColour(*t))
                    c.palette.tile = *col;
                else
                    engine::Log::Warning("[CityLayout] palette.tile ", t->dump(),
                                         " is not \"#rrggbb\"; kept");
            }
        }
    }
    // Top-level names that draw no warning. A new field must be added here as well as read above,
    // or valid plans will be logged as having an unknown field.
    static const char* const kKnown[] = {"blocks",
                                         "blockSize",
                                         "laneWidth",
                                         "streetWidth",
                                         "boulevardWidth",
                                         "medianWidth",
                                         "pavementWidth",
                                         "kerbHeight",
                                         "edgeMargin",
                                         "tileSize",
                                         "buildingDepth",
                                         "buildingTemplates",
                                         "squareIslandRadius",
                                         "boulevards",
                                         "narrowStreetWidth",
                                         "narrowStreets",
                                         "square",
                                         "mosque",
                                         "garage",
                                         "gasStations",
                                         "repairGarages",
                                         "challengePlace",  // read by the challenge place's builder
                                         "seeds",
                                         "palette",
                                         "comment"};
    for (auto it = json.begin(); it != json.end(); ++it)
        if (std::none_of(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return it.key() == k; }))
            engine::Log::Warning("[CityLayout] unknown field \"", it.key(), "\" ignored");
    // Must stay last: it lays out the grid from the widths and cells as corrected above.
    c.Compute();
    return c;
}

CityLayout CityLayout::Load(std::string_view path) {
    std::optional<nlohmann::json> json = engine::Resources::LoadJson(path);
    std::optional<CityLayout> read;
    // The lambda keeps the parsed plan in read and reports only success or failure. A missing JSON
    // document short-circuits the test, so it is never dereferenced.
    if (json &&
        engine::Resources::ReadAsset(std::string(path), [&] { return (read = FromJson(*json)).has_value(); }))
        return std::move(*read);
    engine::Log::Warning("[CityLayout] '", std::string(path), "' could not be read; using the built-in plan");
    CityLayout c;
    // FromJson computes only the plans it returns, so the built-in plan needs its own call here or
    // it would have no streets or blocks.
    c.Compute();
    return c;
}

// Rebuilds the derived lists from scratch, so it can be called repeatedly. Streets must be filled
// before the intersections, which take their centres and widths from them.
void CityLayout::Compute() {
    streets.clear();
    blocks.clear();
    intersections.clear();
    auto listed = [](const std::vector<int>& list, int i) {
        return std::find(list.begin(), list.end(), i) != list.end();
    };
    // Street line centres along one axis, and the block spans between them.
    auto lay = [&](int count, const std::vector<int>& boulevards, const std::vector<int>& narrow,
                   std::vector<float>& centres, std::vector<float>& widths, std::vector<glm::vec2>& spans) {
        // Walks outward from the wall, adding streets and blocks in turn. With a 5 m margin, 14 m
        // streets and 60 m blocks the cursor starts at 6.2, the first street's centre is 13.2 and
        // the first block spans 20.2 to 80.2.
        float cursor = kWallThickness + edgeMargin;
        for (int i = 0; i <= count; ++i) {
            // The boulevard test comes first, so a line in both lists gets the boulevard width;
            // the narrow flag set below follows the same rule.
            const float w = listed(boulevards, i) ? boulevardWidth
                            : listed(narrow, i)   ? narrowStreetWidth
                                                  : streetWidth;
            centres.push_back(cursor + w * 0.5f);
            widths.push_back(w);
            cursor += w;
            // The last street closes the grid and has no block after it.
            if (i < count) {
                spans.push_back({cursor, cursor + blockSize});
                cursor += blockSize;
            }
        }
        // The far margin and wall mirror the near ones. Continuing the example with one block, the
        // second street ends at 94.2 and the total is 100.4.
        return cursor + edgeMargin + kWallThickness;
    };
    std::vector<float> xc, xw, zc, zw;
    std::vector<glm::vec2> xs, zs;
    size.x = lay(blocksX, boulevardsNorthSouth, narrowNorthSouth, xc, xw, xs);
    size.y = lay(blocksZ, boulevardsEastWest, narrowEastWest, zc, zw, zs);
    // These are the outer edges of the outermost streets. Streets run to them rather than to the
    // last centre line, so they cover the corner intersections fully.
    const float z0 = zc.front() - zw.front() * 0.5f, z1 = zc.back() + zw.back() * 0.5f;
    const float x0 = xc.front() - xw.front() * 0.5f, x1 = xc.back() + xw.back() * 0.5f;
    for (int i = 0; i <= blocksX; ++i) {
        CityStreet s;
        s.northSouth = true;
        s.index = i;
        s.centre = xc[static_cast<std::size_t>(i)];
        s.width = xw[static_cast<std::size_t>(i)];
        s.boulevard = listed(boulevardsNorthSouth, i);
        s.narrow = !s.boulevard && listed(narrowNorthSouth, i);
        s.medianWidth = s.boulevard ? medianWidth : 0.0f;
        s.from = {s.centre, z0};
        s.to = {s.centre, z1};
        streets.push_back(s);
    }
    for (int j = 0; j <= blocksZ; ++j) {
        CityStreet s;
        s.northSouth = false;
        s.index = j;
        s.centre = zc[static_cast<std::size_t>(j)];
        s.width = zw[static_cast<std::size_t>(j)];
        s.boulevard = listed(boulevardsEastWest, j);
        s.narrow = !s.boulevard && listed(narrowEastWest, j);
        s.medianWidth = s.boulevard ? medianWidth : 0.0f;
        s.from = {x0, s.centre};
        s.to = {x1, s.centre};
        streets.push_back(s);
    }
    // Rows form the outer loop, and BlockAt's index depends on this order.
    for (int iz = 0; iz < blocksZ; ++iz) {
        for (int ix = 0; ix < blocksX; ++ix) {
            CityBlock b;
            b.ix = ix;
            b.iz = iz;
            // Each span holds a start in x and an end in y along a single axis, so the min corner
            // takes both starts and the max corner both ends.
            b.rect.min = {xs[static_cast<std::size_t>(ix)].x, zs[static_cast<std::size_t>(iz)].x};
            b.rect.max = {xs[static_cast<std::size_t>(ix)].y, zs[static_cast<std::size_t>(iz)].y};
            // The first match decides, and a block named by none of the cells keeps the default
            // kind.
            if (square && *square == glm::ivec2(ix, iz))
                b.kind = CityBlock::Kind::Square;
            else if (mosque && *mosque == glm::ivec2(ix, iz))
                b.kind = CityBlock::Kind::Mosque;
            else if (garage && *garage == glm::ivec2(ix, iz))
                b.kind = CityBlock::Kind::Garage;
            else if (std::find(gasStations.begin(), gasStations.end(), glm::ivec2(ix, iz)) !=
                     gasStations.end())
                b.kind = CityBlock::Kind::GasStation;
            else if (std::find(repairGarages.begin(), repairGarages.end(), glm::ivec2(ix, iz)) !=
                     repairGarages.end())
                b.kind = CityBlock::Kind::RepairGarage;
            blocks.push_back(b);
        }
    }
    // One more line than blocks is visited each way, so a grid of 5 by 4 blocks gets 6 x 5 = 30
    // intersections, including those on the rim.
    for (int j = 0; j <= blocksZ; ++j) {
        for (int i = 0; i <= blocksX; ++i) {
            CityIntersection x;
            x.northSouth = i;
            x.eastWest = j;
            const CityStreet& a = NorthSouth(i);
            const CityStreet& b = EastWest(j);
            x.centre = {a.centre, b.centre};
            x.rect.min = {a.centre - a.width * 0.5f, b.centre - b.width * 0.5f};
            x.rect.max = {a.centre + a.width * 0.5f, b.centre + b.width * 0.5f};
            intersections.push_back(x);
        }
    }
}

// Gives null outside the grid. With 5 columns, column 2 of row 1 is entry 7. The pointer leads
// into blocks, so it must not be kept across a call to Compute.
const CityBlock* CityLayout::BlockAt(int ix, int iz) const {
    if (ix < 0 || iz < 0 || ix >= blocksX || iz >= blocksZ) return nullptr;
    return &blocks[static_cast<std::size_t>(iz * blocksX + ix)];
}

const CityBlock* CityLayout::SquareBlock() const {
    return square ? BlockAt(square->x, square->y) : nullptr;
}

const CityBlock* CityLayout::GarageBlock() const {
    return garage ? BlockAt(garage->x, garage->y) : nullptr;
}

// False when there is no square. The rim itself is not island, which matches OnCarriageway
// counting a point at exactly this radius as road.
bool CityLayout::InSquareIsland(glm::vec2 p) const {
    const CityBlock* sq = SquareBlock();
    return sq && glm::length(p - sq->rect.Centre()) < squareIslandRadius;
}

bool CityLayout::OnCarriageway(glm::vec2 p) const {
    bool inIntersection = false;
    for (const CityIntersection& x : intersections)
        if (x.rect.Contains(p)) inIntersection = true;
    // Intersections are settled before the streets, because the median test below would otherwise
    // cut the planted strip through the middle of a boulevard's crossings.
    if (inIntersection) return true;
    for (const CityStreet& s : streets) {
        // Turns the point into a distance along the street and a position across it, so one set of
        // tests serves both directions.
        const float across = s.northSouth ? p.x : p.y;
        const float along = s.northSouth ? p.y : p.x;
        const float lo = s.northSouth ? s.from.y : s.from.x, hi = s.northSouth ? s.to.y : s.to.x;
        if (along < lo || along > hi || std::abs(across - s.centre) > s.width * 0.5f) continue;
        // Moves on instead of returning false, so the remaining streets and the square are still
        // tested. On a 20 m boulevard with a 4 m median, the road lies from 2 to 10 m either side
        // of the centre.
        if (s.boulevard && std::abs(across - s.centre) < s.medianWidth * 0.5f) continue;  // the planted strip
        return true;
    }
    if (const CityBlock* sq = SquareBlock()) {
        const float r = glm::length(p - sq->rect.Centre());
        // The ring road reaches from the island to the circle touching the block's sides, so the
        // four corners outside that circle do not count as road.
        if (sq->rect.Contains(p) && r >= squareIslandRadius && r <= blockSize * 0.5f) return true;
    }
    return false;
}

// The area within the inner faces of the outer wall. It depends on size, so it is meaningful only
// after Compute.
CityRect CityLayout::WallRect() const {
    return {{kWallThickness, kWallThickness}, {size.x - kWallThickness, size.y - kWallThickness}};
}

}  // namespace content
