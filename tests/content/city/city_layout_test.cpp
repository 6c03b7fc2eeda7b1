// The city plan: the shipped file, values that are wrong, and a file that is not there.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "content/city/CityLayout.h"
#include "platform/log.h"

using content::CityBlock;
using content::CityLayout;

namespace {

// Checks the city plan as plain data, without building a city. The shipped file is compared with
// its expected grid, street widths and edges. Small JSON plans with faulty values then go through
// FromJson, which must still return a consistent plan and log the fault. Last comes input refused
// as a whole, where FromJson returns nothing and Load falls back to the built-in plan.
TEST(CityLayoutTest, ShippedPlanHasTheGridTheSquareAndTheBoulevard) {
    const CityLayout L = CityLayout::Load("City/city.json");
    EXPECT_EQ(L.blocksX, 7);
    EXPECT_EQ(L.blocksZ, 7);
    ASSERT_EQ(L.blocks.size(), 49u);
    // Seven blocks a side lie between eight street lines: 8 + 8 = 16 streets, and 8 x 8 = 64
    // intersections.
    ASSERT_EQ(L.streets.size(), 16u);
    EXPECT_EQ(L.intersections.size(), 64u);
    ASSERT_TRUE(L.square.has_value());
    EXPECT_EQ(L.SquareBlock()->kind, CityBlock::Kind::Square);
    EXPECT_TRUE(L.EastWest(3).boulevard);
    EXPECT_FLOAT_EQ(L.EastWest(3).width, 26.0f);
    EXPECT_FALSE(L.EastWest(2).boulevard);
    EXPECT_EQ(L.palette.plaster.size(), 5u);
    // Narrow side streets away from the square, the garage and the boulevard.
    for (const auto& st : L.streets) {
        // Indices count separately for each axis, so the direction has to be tested as well:
        // north-south 6 and east-west 1 and 6 are narrow.
        const bool narrow = st.northSouth ? st.index == 6 : st.index == 1 || st.index == 6;
        EXPECT_EQ(st.narrow, narrow) << st.index;
        EXPECT_FLOAT_EQ(st.width, st.boulevard ? 26.0f : narrow ? 9.0f : 14.0f) << st.index;
    }
    // Blocks and streets tile the city without gaps: each block starts where its street ends.
    const CityBlock& b = *L.BlockAt(0, 0);
    // A street's centre is its middle line, so the block begins half a width further on: 7 m for a
    // 14 m street, 4.5 m for a 9 m one.
    EXPECT_FLOAT_EQ(b.rect.min.x, L.NorthSouth(0).centre + L.NorthSouth(0).width / 2);
    EXPECT_FLOAT_EQ(b.rect.max.x, L.NorthSouth(1).centre - L.NorthSouth(1).width / 2);
    EXPECT_FLOAT_EQ(L.BlockAt(0, 3)->rect.min.y, L.EastWest(3).centre + 13.0f);
    // Carriageway where the streets are, not on the blocks or the boulevard's planted strip.
    EXPECT_TRUE(L.OnCarriageway({L.NorthSouth(2).centre, b.rect.Centre().y}));
    EXPECT_FALSE(L.OnCarriageway(b.rect.Centre()));
    // The boulevard is 26 m wide, 13 m to each side of its centre: the centre itself is planted,
    // while 8 m out is still road.
    EXPECT_FALSE(L.OnCarriageway({b.rect.Centre().x, L.EastWest(3).centre}));
    EXPECT_TRUE(L.OnCarriageway({b.rect.Centre().x, L.EastWest(3).centre + 8.0f}));
    EXPECT_TRUE(L.InSquareIsland(L.SquareBlock()->rect.Centre()));
}

TEST(CityLayoutTest, BadValuesAreLoggedAndKeepTheirDefaults) {
    struct Case {
        const char* json;
        std::function<bool(const CityLayout&)> check;
    };
    // The reference plan is the defaults put through Compute, so its derived lists can be compared
    // as well as its plain fields.
    const CityLayout d = [] {
        CityLayout c;
        c.Compute();
        return c;
    }();
    // Some rows expect the default back, others only that a rule between two values holds. With a
    // laneWidth of 5, four lanes need 20, so a streetWidth of 14 cannot stand; a buildingDepth of
    // 30 on both sides takes 60 before any pavement, more than a 40 m block.
    const Case cases[] = {
        {R"({"blocks": [0, 3]})",
         [&](const CityLayout& c) { return c.blocksX == d.blocksX && c.blocksZ == d.blocksZ; }},
        {R"({"blocks": "many"})", [&](const CityLayout& c) { return c.blocks.size() == d.blocks.size(); }},
        {R"({"blockSize": "big"})", [&](const CityLayout& c) { return c.blockSize == d.blockSize; }},
        {R"({"blockSize": -5})", [&](const CityLayout& c) { return c.blockSize == d.blockSize; }},
        {R"({"streetWidth": 3})", [&](const CityLayout& c) { return c.streetWidth == d.streetWidth; }},
        {R"({"laneWidth": 5, "streetWidth": 14})",
         [&](const CityLayout& c) { return c.streetWidth >= 4 * c.laneWidth; }},
        {R"({"square": [99, 0]})", [&](const CityLayout& c) { return !c.square && !c.SquareBlock(); }},
        {R"({"square": "middle"})", [&](const CityLayout& c) { return c.square == d.square; }},
        {R"({"mosque": [3, 3]})", [&](const CityLayout& c) { return !c.mosque; }},
        {R"({"boulevards": [{"axis": "up", "line": 2}, {"axis": "northSouth", "line": 40}]})",
         [&](const CityLayout& c) { return c.boulevardsEastWest.empty() && c.boulevardsNorthSouth.empty(); }},
        {R"({"boulevards": 3})",
         [&](const CityLayout& c) { return c.boulevardsEastWest == d.boulevardsEastWest; }},
        {R"({"palette": {"plaster": ["#zzzzzz", 4, "#FFFFFF"]}})",
         [&](const CityLayout& c) {
             // Bad entries are dropped one by one, not the whole list: only #FFFFFF is left, and
             // its red reads 1.0.
             return c.palette.plaster.size() == 1 && c.palette.plaster[0].r == 1.0f;
         }},
        {R"({"palette": {"brick": []}})",
         [&](const CityLayout& c) { return c.palette.brick.size() == d.palette.brick.size(); }},
        {R"({"seeds": {"buildings": "x", "trees": 11}})",
         [&](const CityLayout& c) { return c.buildingSeed == d.buildingSeed && c.treeSeed == 11; }},
        {R"({"narrowStreetWidth": 14})",
         [&](const CityLayout& c) { return c.narrowStreetWidth < 4 * c.laneWidth; }},
        {R"({"narrowStreetWidth": 5})",
         [&](const CityLayout& c) { return c.narrowStreetWidth >= 2 * c.laneWidth + 1; }},
        {R"({"narrowStreets": [{"axis": "eastWest", "line": 3}, {"axis": "northSouth", "line": 9},
                               {"axis": "northSouth", "line": 2}]})",
         [&](const CityLayout& c) {
             return c.narrowEastWest.empty() && c.narrowNorthSouth == std::vector<int>{2} &&
                    c.NorthSouth(2).narrow && !c.EastWest(3).narrow && c.EastWest(3).boulevard;
         }},
        {R"({"narrowStreets": "all"})",
         [&](const CityLayout& c) { return c.narrowEastWest.empty() && c.narrowNorthSouth.empty(); }},
        {R"({"buildingDepth": 30, "blockSize": 40})",
         [&](const CityLayout& c) { return 2 * (c.buildingDepth + c.pavementWidth) < c.blockSize; }},
    };
    for (const Case& k : cases) {
        // A new capture for each case, so that a line logged by one cannot satisfy the next.
        engine::LogCapture log;
        auto c = CityLayout::FromJson(nlohmann::json::parse(k.json));
        // A bad value must not reject the whole plan; the ASSERT also guards the dereferences
        // below.
        ASSERT_TRUE(c.has_value()) << k.json;
        EXPECT_TRUE(k.check(*c)) << k.json;
        EXPECT_GT(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u)
            << "no log line for " << k.json;
        // The block list must match the counts finally settled on, whichever of them were
        // replaced.
        EXPECT_EQ(c->blocks.size(), static_cast<std::size_t>(c->blocksX * c->blocksZ)) << k.json;
    }
}

TEST(CityLayoutTest, NotAnObjectOrMissingFileGivesTheBuiltInPlan) {
    // An array is valid JSON but not a plan, so the result is empty instead of a plan of defaults.
    EXPECT_FALSE(CityLayout::FromJson(nlohmann::json::parse("[1, 2]")).has_value());
    engine::LogCapture log;
    const CityLayout L = CityLayout::Load("City/no_such_plan.json");
    EXPECT_TRUE(log.ContainsSubstring("[CityLayout] 'City/no_such_plan.json' could not be read"));
    // The shipped plan has 49 blocks too, so it is the log line above that shows the fallback was
    // taken.
    EXPECT_EQ(L.blocks.size(), 49u);
    EXPECT_GT(L.size.x, 0.0f);
}

}  // namespace
