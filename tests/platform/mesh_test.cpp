#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/mesh.h"

using namespace engine;

namespace {

// A unit quad in the x-y plane, wound to face a viewer at -z (normal -z).
Mesh Quad() {
    Mesh m;
    m.name = "quad";
    m.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    m.SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    return m;
}

}  // namespace

TEST(Mesh, ClockwiseFromTheFrontFacesTheViewer) {
    Mesh tri;
    tri.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    ASSERT_TRUE(tri.SetTriangles({0, 1, 2}, 0));
    tri.RecalculateNormals();
    for (const auto& n : tri.normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
}

TEST(Mesh, QuadNormalsAndBounds) {
    Mesh m = Quad();
    m.RecalculateNormals();
    ASSERT_EQ(m.normals.size(), 4u);
    for (const auto& n : m.normals) EXPECT_NEAR(glm::length(n - glm::vec3(0, 0, -1)), 0.0f, 1e-6f);
    EXPECT_EQ(m.bounds.min(), glm::vec3(0, 0, 0));
    EXPECT_EQ(m.bounds.max(), glm::vec3(1, 1, 0));
    EXPECT_EQ(m.TriangleCount(), 2u);
    std::string why;
    EXPECT_TRUE(m.Validate(&why)) << why;
}

TEST(Mesh, SmoothNormalsWeighAreaAndSkipDegenerates) {
    // Vertex 0 is shared by a large floor triangle (+y) and a small wall triangle (-z) in another
    // sub-mesh, plus a degenerate one; vertex 5 is unused.
    Mesh m;
    m.vertices = {{0, 0, 0}, {0, 0, 4}, {4, 0, 0}, {0, 1, 0}, {1, 0, 0}, {9, 9, 9}};
    ASSERT_TRUE(m.SetTriangles({0, 1, 2}, 0));
    ASSERT_TRUE(m.SetTriangles({0, 3, 4, 0, 0, 1}, 1));
    m.RecalculateNormals();
    glm::vec3 floorN(0, 1, 0), wallN(0, 0, -1);
    glm::vec3 expected = glm::normalize(floorN * 16.0f + wallN * 1.0f);
    EXPECT_NEAR(glm::length(m.normals[0] - expected), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(m.normals[3] - wallN), 0.0f, 1e-6f);
    EXPECT_EQ(m.normals[5], glm::vec3(0, 1, 0));
}

TEST(Mesh, RefusesBadTrianglesAndKeepsTheOldOnes) {
    Mesh m = Quad();
    LogCapture log;
    EXPECT_FALSE(m.SetTriangles({0, 1, 4}, 0));  // past the vertices
    EXPECT_FALSE(m.SetTriangles({0, 1}, 0));     // not a whole triangle
    EXPECT_FALSE(m.SetTriangles({0, 1, 2}, -1));
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_EQ(m.GetTriangles(0), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(m.SubMeshCount(), 1);
    EXPECT_TRUE(m.GetTriangles(7).empty());
    EXPECT_TRUE(m.SetTriangles({3, 2, 1}, 2));  // fills the gap with an empty sub-mesh
    EXPECT_EQ(m.SubMeshCount(), 3);
    EXPECT_EQ(m.TriangleCount(), 3u);
}

TEST(Mesh, ValidateNamesTheProblem) {
    struct Case {
        const char* what;
        void (*spoil)(Mesh&);
        const char* expect;
    };
    const Case cases[] = {
        {"normals", [](Mesh& m) { m.normals.resize(3); }, "3 normals for 4 vertices"},
        {"uv", [](Mesh& m) { m.uv.resize(5); }, "5 uvs"},
        {"colors", [](Mesh& m) { m.colors.resize(1); }, "1 colors"},
        {"index", [](Mesh& m) { m.submeshes[0][4] = 9; }, "index 9"},
        {"count", [](Mesh& m) { m.submeshes[0].push_back(1); }, "not a multiple of 3"},
        {"shrunk", [](Mesh& m) { m.vertices.pop_back(); }, "past the 3 vertices"},
    };
    for (const Case& c : cases) {
        Mesh m = Quad();
        c.spoil(m);
        std::string why;
        EXPECT_FALSE(m.Validate(&why)) << c.what;
        EXPECT_NE(why.find(c.expect), std::string::npos) << c.what << ": " << why;
    }
}

TEST(Mesh, ClearAndEmptyBounds) {
    Mesh m = Quad();
    m.RecalculateNormals();
    m.Clear();
    EXPECT_EQ(m.name, "quad");
    EXPECT_EQ(m.SubMeshCount(), 0);
    EXPECT_TRUE(m.normals.empty());
    m.RecalculateBounds();
    EXPECT_EQ(m.bounds, Bounds());
    m.RecalculateNormals();  // nothing to do, nothing to crash
    EXPECT_TRUE(m.Validate());
}

// The renderer re-uploads a mesh when its version moves, so a mesh given another's contents must
// not keep a version that stood for its old contents.
TEST(Mesh, AssignedContentsCarryAVersionOfTheirOwn) {
    Mesh shown = Quad();
    Mesh built = Quad();  // made and edited just as often
    built.vertices[0].x += 1.0f;
    built.MarkModified();
    shown.MarkModified();
    const auto before = shown.version();
    shown = built;
    EXPECT_NE(shown.version(), before);
}
