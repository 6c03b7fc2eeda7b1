// The lane network: generated from the real plan and from small ones, the soundness check it must
// pass, the stored file (which must match the plan) and the lane paths built from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/city/CityLayout.h"
#include "content/city/LaneNetwork.h"
#include "content/city/LaneViewScene.h"
#include "content/city/city_builder.h"
#include "content/city/lane_paths.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"
#include "traffic/PathWay_CatmullRom.h"

using content::CityLayout;
using content::LaneNetwork;
using content::LanePiece;

namespace {

// Malformed JSON throws from `parse`. JSON that parses but is no valid plan records a failure and
// yields an empty layout, so the caller goes on without dereferencing an empty optional.
CityLayout Plan(const char* json) {
    auto L = CityLayout::FromJson(nlohmann::json::parse(json));
    EXPECT_TRUE(L.has_value());
    return L ? *L : CityLayout{};
}

// Joins at most the first eight faults, one to a line, so a badly broken network does not flood
// the test output.
std::string Faults(const std::vector<std::string>& faults) {
    std::string s;
    for (std::size_t i = 0; i < faults.size() && i < 8; ++i) s += faults[i] + "\n";
    return s;
}

// Unit heading on the ground at the piece's start or end: world x and z become the vector's x and
// y. It needs two points, and the two it uses must differ in x or z, or the normalising divides by
// zero.
glm::vec2 DirAt(const LanePiece& p, bool end) {
    const glm::vec3 d = end ? p.points.back() - p.points[p.points.size() - 2] : p.points[1] - p.points[0];
    return glm::normalize(glm::vec2(d.x, d.z));
}

int CountKind(const LaneNetwork& n, LanePiece::Kind k) {
    return static_cast<int>(
        std::count_if(n.pieces.begin(), n.pieces.end(), [&](const LanePiece& p) { return p.kind == k; }));
}

TEST(LaneNetworkTest, RealPlanIsSoundWithRingAndTurnsThatGoWhereTheySay) {
    const CityLayout L = CityLayout::Load("City/city.json");
    const LaneNetwork net = content::BuildLaneNetwork(L);
    const auto faults = content::CheckLaneNetwork(net, L);
    EXPECT_TRUE(faults.empty()) << Faults(faults);
    EXPECT_EQ(CountKind(net, LanePiece::Kind::Entry), 4);
    EXPECT_EQ(CountKind(net, LanePiece::Kind::Exit), 4);
    EXPECT_EQ(CountKind(net, LanePiece::Kind::Ring), 8);
    // Connectors: every arm in to every other arm out; arms are 4 inside, 3 on an edge, 2 at a corner.
    int expected = 0;
    // Each comparison counts as 0 or 1 and asks whether a street goes on past the intersection on
    // that side. No arm links back to itself, so an inside intersection adds 4 * 3 = 12 turns, an
    // edge one 3 * 2 = 6 and a corner 2 * 1 = 2.
    for (const auto& x : L.intersections) {
        const int arms =
            (x.eastWest > 0) + (x.eastWest < L.blocksZ) + (x.northSouth > 0) + (x.northSouth < L.blocksX);
        expected += arms * (arms - 1);
    }
    EXPECT_EQ(CountKind(net, LanePiece::Kind::Turn), expected);

    const glm::vec2 C = L.SquareBlock()->rect.Centre();
    for (const LanePiece& p : net.pieces) {
        if (p.kind == LanePiece::Kind::Ring) {
            // Counter-clockwise seen from above: the island on the left.
            const glm::vec2 r = glm::vec2(p.points[1].x, p.points[1].z) - C;
            // The cross product of the offset from the centre and the heading is positive when the
            // piece circles counter-clockwise. East of the centre, r = (10, 0) with heading (0, 1)
            // gives 10 * 1 - 0 * 0 = 10.
            const glm::vec2 d = DirAt(p, false);
            EXPECT_GT(r.x * d.y - r.y * d.x, 0.0f) << "ring piece " << p.id;
        }
        for (const LanePiece::Link& l : p.next) {
            // A link's id is used directly as an index, so ids must equal positions in `pieces`.
            const LanePiece& s = net.pieces[static_cast<std::size_t>(l.id)];
            if (s.kind != LanePiece::Kind::Turn) continue;
            // Both headings are taken at the end of their piece, so the difference between them is
            // the whole turn. Their dot product is about 1 straight on, 0 for a right angle and -1
            // for a U-turn.
            const glm::vec2 din = DirAt(p, true), dout = DirAt(s, true);
            EXPECT_GT(glm::dot(din, dout), -0.5f) << "a U-turn from piece " << p.id;
            // The right-hand side of the heading: driving towards +z, (0, 1), gives (1, 0), which
            // is +x. A right turn then scores 1, a left turn -1 and straight on 0. A U-turn would
            // score 0 as well, which is why the check above has to rule it out first.
            const glm::vec2 right(din.y, -din.x);
            const float expectRight = l.turn == LanePiece::Turn::Right  ? 1.0f
                                      : l.turn == LanePiece::Turn::Left ? -1.0f
                                                                        : 0.0f;
            EXPECT_NEAR(glm::dot(dout, right), expectRight, 0.1f) << "piece " << p.id;
        }
        // Right-hand traffic: a street piece runs right of its street's centre line, one lane wide on a
        // narrow street and two on the others.
        if (p.kind == LanePiece::Kind::Street) {
            const glm::vec2 a(p.points.front().x, p.points.front().z), d = DirAt(p, false);
            const bool ns = std::abs(d.y) > 0.5f;
            const content::CityStreet* street = nullptr;
            // Finds the street the piece belongs to: of those on the same axis, the one whose
            // centre line is nearest to the first point. A north-south street's centre is an x,
            // the other axis's a z.
            for (const auto& st : L.streets)
                if (st.northSouth == ns && (!street || std::abs((ns ? a.x : a.y) - st.centre) <
                                                           std::abs((ns ? a.x : a.y) - street->centre)))
                    street = &st;
            ASSERT_NE(street, nullptr);
            // The offset across the street only. With the centre at x = 50, a piece heading +z at
            // x = 53 has offset 3 and right side +1, giving 3; one heading -z at x = 47 has -3 and
            // -1, again 3. Driving on the left would give a negative product.
            const glm::vec2 toLane =
                ns ? glm::vec2(a.x - street->centre, 0) : glm::vec2(0, a.y - street->centre);
            EXPECT_GT(glm::dot(toLane, glm::vec2(d.y, -d.x)), 0.0f) << "piece " << p.id;
            EXPECT_EQ(p.lanes, street->narrow ? 1 : 2) << "piece " << p.id;
        }
    }
}

TEST(LaneNetworkTest, SmallPlansAreSound) {
    const char* plans[] = {
        R"({"blocks": [2, 2], "boulevards": [], "square": null, "mosque": null, "garage": null})",
        R"({"blocks": [2, 2], "boulevards": [{"axis": "northSouth", "line": 1}], "square": [0, 0],
            "narrowStreets": [{"axis": "eastWest", "line": 2}],
            "mosque": null, "garage": null})",
    };
    // The second plan puts a square, a boulevard and a narrow street on the same small grid as the
    // plain first one. The plan's text is printed with the faults to tell which of them failed.
    for (const char* json : plans) {
        const CityLayout L = Plan(json);
        const LaneNetwork net = content::BuildLaneNetwork(L);
        const auto faults = content::CheckLaneNetwork(net, L);
        EXPECT_TRUE(faults.empty()) << json << "\n" << Faults(faults);
    }
}

TEST(LaneNetworkTest, CheckFindsBrokenLinksStrayPointsAndKinks) {
    const CityLayout L =
        Plan(R"({"blocks": [2, 2], "boulevards": [], "square": null, "mosque": null, "garage": null})");
    const LaneNetwork good = content::BuildLaneNetwork(L);
    // The unspoiled network must have no faults, or a fault found below might not come from the
    // spoiling.
    ASSERT_TRUE(content::CheckLaneNetwork(good, L).empty());
    struct Case {
        const char* what;
        // Edits a copy of the good network in place. `fault` is a piece of the message the check
        // must then give, so rewording those messages means changing these cases too.
        std::function<void(LaneNetwork&)> spoil;
        const char* fault;
    };
    const Case cases[] = {
        {"a dead end", [](LaneNetwork& n) { n.pieces[3].next.clear(); }, "cannot be reached"},
        {"a point on a block",
         [&](LaneNetwork& n) {
             // The block's centre is an x and z pair, so its y goes into the world z of the point.
             const glm::vec2 c = L.BlockAt(0, 0)->rect.Centre();
             n.pieces[0].points[1] = {c.x, 0, c.y};
         },
         "leaves the carriageway"},
        {"a kink",
         [](LaneNetwork& n) {
             // A step sideways of a metre and a half, a metre after the start.
             auto& p = n.pieces[0].points;
             // `side` is the heading turned a quarter to the right. The two points inserted after
             // the start make the line go one metre ahead, then 1.5 metres straight sideways: a
             // right-angled corner with no curve.
             const glm::vec3 d = glm::normalize(p[1] - p[0]), side(d.z, 0, -d.x);
             p.insert(p.begin() + 1, {p[0] + d, p[0] + d + side * 1.5f});
         },
         "radius"},
        {"a gap to the next piece",
         [](LaneNetwork& n) { n.pieces[0].points.back() += glm::vec3(0.5f, 0, 0.5f); }, "ends away"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one case's damage cannot cause the next one's fault.
        LaneNetwork n = good;
        c.spoil(n);
        const auto faults = content::CheckLaneNetwork(n, L);
        // One spoiled point may break several rules at once, so the expected fault only has to be
        // among those reported.
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                                [&](const std::string& f) { return f.find(c.fault) != std::string::npos; }))
            << c.what << ":\n"
            << Faults(faults);
    }
}

// With one block every intersection is a corner with two arms, so a car can only go on round the
// block. The clockwise and counter-clockwise lanes never join, and the check must report that some
// pieces cannot be reached from others.
TEST(LaneNetworkTest, ASingleBlockWithoutUTurnsFallsApartIntoTwoLoops) {
    const CityLayout L =
        Plan(R"({"blocks": [1, 1], "boulevards": [], "square": null, "mosque": null, "garage": null})");
    const auto faults = content::CheckLaneNetwork(content::BuildLaneNetwork(L), L);
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [](const std::string& f) {
        return f.find("cannot be reached") != std::string::npos;
    }));
}

// Fails when either the plan or the generator changes and the stored file is not rebuilt.
TEST(LaneNetworkTest, StoredFileMatchesThePlan) {
    const CityLayout L = CityLayout::Load("City/city.json");
    const auto stored = content::LoadLaneNetwork(content::kLaneNetworkAsset);
    ASSERT_TRUE(stored.has_value()) << "run taxi --rebuild-lanes";
    EXPECT_TRUE(stored->SameAs(content::BuildLaneNetwork(L)))
        << "City/lanes.json is older than City/city.json: run taxi --rebuild-lanes";
}

// The game loads the stored file only while it fits the plan; otherwise it generates the lanes.
TEST(LaneNetworkTest, AStoredFileThatDoesNotFitThePlanIsSetAsideForTheGeneratedLanes) {
    const CityLayout real = CityLayout::Load("City/city.json");
    {
        engine::LogCapture log;
        EXPECT_TRUE(content::LoadOrBuildLaneNetwork(real).SameAs(*content::LoadLaneNetwork()));
        // The generated lanes equal the stored ones for this plan, so the comparison alone cannot
        // tell which was used. The absence of warnings shows that the file was not set aside.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    }
    const CityLayout other =
        Plan(R"({"blocks": [3, 2], "boulevards": [], "square": null, "mosque": null, "garage": null})");
    engine::LogCapture log;
    // The stored file belongs to the real city, so a 3 by 2 plan must get its own generated lanes,
    // and the log must say why.
    EXPECT_TRUE(content::LoadOrBuildLaneNetwork(other).SameAs(content::BuildLaneNetwork(other)));
    EXPECT_TRUE(log.ContainsSubstring("does not fit the city's plan"));
}

TEST(LaneNetworkTest, JsonRoundTripsAndBrokenFilesReadNothing) {
    const CityLayout L =
        Plan(R"({"blocks": [2, 2], "boulevards": [], "square": [1, 1], "mosque": null, "garage": null})");
    const LaneNetwork net = content::BuildLaneNetwork(L);
    testsupport::TempDir dir("lanes");
    const auto file = dir.path() / "City" / "lanes.json";
    ASSERT_TRUE(content::WriteLaneNetwork(net, file));
    std::ifstream in(file);
    const nlohmann::json j = nlohmann::json::parse(in);
    auto back = content::LaneNetworkFromJson(j);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->SameAs(net));

    struct Case {
        const char* what;
        // Breaks one thing in a copy of the JSON that has just been read back correctly, so a
        // refusal can only come from that change.
        std::function<void(nlohmann::json&)> spoil;
    };
    const Case cases[] = {
        {"another version", [](nlohmann::json& b) { b["version"] = 99; }},
        {"no pieces", [](nlohmann::json& b) { b["pieces"] = nlohmann::json::array(); }},
        {"a link to nowhere", [](nlohmann::json& b) { b["pieces"][2]["next"][0]["id"] = 100000; }},
        {"ids out of order", [](nlohmann::json& b) { b["pieces"][1]["id"] = 5; }},
        {"one point",
         [](nlohmann::json& b) {
             // The outer braces are the list and the inner ones its single point, which is too few
             // to make a line.
             b["pieces"][1]["points"] = {{1, 0, 1}};
         }},
        {"a point that is text", [](nlohmann::json& b) { b["pieces"][1]["points"][0] = "here"; }},
        {"an unknown kind", [](nlohmann::json& b) { b["pieces"][0]["kind"] = "alley"; }},
        {"crowdness above 1", [](nlohmann::json& b) { b["pieces"][0]["crowdness"] = 2.0; }},
        {"an unknown turn", [](nlohmann::json& b) { b["pieces"][0]["next"][0]["turn"] = "back"; }},
    };
    for (const Case& c : cases) {
        nlohmann::json bad = j;
        c.spoil(bad);
        // A new capture for each case, so the line required below was logged for this file and not
        // for an earlier one.
        engine::LogCapture log;
        EXPECT_FALSE(content::LaneNetworkFromJson(bad).has_value()) << c.what;
        EXPECT_FALSE(log.Lines().empty()) << c.what;
    }
    engine::LogCapture log;
    // A file whose top level is a list instead of an object must also give an empty result, not an
    // exception.
    EXPECT_FALSE(content::LaneNetworkFromJson(nlohmann::json::array()).has_value());
}

class LanePathsTest : public testsupport::EngineTest {};

TEST_F(LanePathsTest, PathsStandAtTheirFirstPointAndLinkLikeTheNetwork) {
    const CityLayout L =
        Plan(R"({"blocks": [2, 2], "boulevards": [], "square": [1, 1], "mosque": null, "garage": null})");
    const LaneNetwork net = content::BuildLaneNetwork(L);
    engine::GameObject* city = engine::GameObject::Create("City");
    const auto paths = content::BuildLanePaths(net, city->transform());
    // Path i is built from piece i. The sizes are asserted first because the loop below indexes
    // both lists together.
    ASSERT_EQ(paths.size(), net.pieces.size());
    ASSERT_NE(city->transform()->Find(content::kLanesName), nullptr);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const LanePiece& piece = net.pieces[i];
        const PathWay_CatmullRom& p = *paths[i];
        EXPECT_FALSE(p.loop);
        // The city is left where it was created, so world positions can be compared with the
        // network's points directly.
        EXPECT_NEAR(glm::length(p.transform()->position() - piece.points.front()), 0.0f, 1e-4f);
        // Evaluated on the curve, not read from a stored point, hence the looser tolerance than at
        // the start.
        EXPECT_NEAR(glm::length(p.GetWorldPosition(p.EndProgress()) - piece.points.back()), 0.0f, 1e-3f);
        EXPECT_EQ(p.PointCount(), static_cast<int>(piece.points.size()));
        EXPECT_FLOAT_EQ(p.width, piece.width);
        EXPECT_EQ(p.maxCars, piece.maxCars);
        ASSERT_EQ(p.next.size(), piece.next.size());
        // `nextTurns` runs parallel to `next`: entry k is the turn taken to reach path k. Both
        // sizes must match before the loop indexes them.
        ASSERT_EQ(p.nextTurns.size(), piece.next.size());
        for (std::size_t k = 0; k < p.next.size(); ++k) {
            // Compares pointers: the link must lead to the very path built for that piece.
            EXPECT_EQ(p.next[k], paths[static_cast<std::size_t>(piece.next[k].id)]);
            // The turns are compared as numbers, so the path's turn values must stay in step with
            // those of `LanePiece::Turn`.
            EXPECT_EQ(static_cast<int>(p.nextTurns[k]), static_cast<int>(piece.next[k].turn));
        }
    }
}

// The debug view draws every piece and its arrowhead over the city, seen from above.
TEST_F(LanePathsTest, TheLanesSceneDrawsEveryPieceWithItsArrow) {
    content::RegisterLaneViewScene();
    engine::SceneManager::LoadScene(content::kLaneViewScene);
    Frames(2);
    engine::GameObject* city = engine::GameObject::Find(content::kCityRootName);
    ASSERT_NE(city, nullptr);
    engine::Transform* lines = city->transform()->Find("Lane lines");
    ASSERT_NE(lines, nullptr);
    const auto stored = content::LoadLaneNetwork();
    ASSERT_TRUE(stored.has_value());
    // Two children for each piece, the line and its arrowhead, so 10 pieces would give 20.
    EXPECT_EQ(lines->childCount(), 2 * static_cast<int>(stored->pieces.size()));
    EXPECT_EQ(lines->gameObject()->GetComponentsInChildren<engine::LineRenderer>().size(),
              2 * stored->pieces.size());
    ASSERT_NE(engine::Camera::main(), nullptr);
    // The forward vector has length 1, so a y below -0.99 means the camera looks within about 8
    // degrees of straight down.
    EXPECT_LT(engine::Camera::main()->transform()->forward().y, -0.99f);
}

}  // namespace
