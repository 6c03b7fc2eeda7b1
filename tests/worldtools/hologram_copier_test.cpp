/*
 * Checks HologramMapCopier, which turns an object and its descendants into a flat set of copies
 * drawn in a single hologram material. The fixture supplies small drawn objects; a test builds a
 * tree from them, hands it with the glow material to a copier on a holder object, calls
 * CreateHologramCopy and inspects the root it returns. The tests cover which objects are copied
 * and in what pose, what a copier inside its own source picks up, and the null result with a
 * logged message when an input is absent or destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"
#include "support/expect_vec.h"
#include "support/log_lines.h"
#include "worldtools/HologramMapCopier.h"

namespace {

using engine::GameObject;
using testsupport::ExpectVec;

// The sub-meshes all reuse the same three indices, so Tri(2) is still one triangle's worth of
// vertices but takes two materials. That is enough to show whether a copy gets a material per
// sub-mesh.
std::shared_ptr<engine::Mesh> Tri(int submeshes = 1) {
    auto m = std::make_shared<engine::Mesh>();
    m->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    for (int s = 0; s < submeshes; ++s) m->SetTriangles({0, 1, 2}, s);
    return m;
}

class Hologram : public testsupport::EngineTest {
  protected:
    std::shared_ptr<engine::Material> stone = engine::Material::Create("Lit", "Stone");
    std::shared_ptr<engine::Material> glow = engine::Material::Create("Unlit", "Glow");

    // A drawn object: with filter its mesh sits in a mesh filter, otherwise on the renderer itself.
    GameObject* Drawn(const char* name, engine::Transform* parent, std::shared_ptr<engine::Mesh> mesh,
                      bool filter) {
        GameObject* go = GameObject::Create(name, parent);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(stone);
        if (filter)
            go->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
        else
            r->SetMesh(std::move(mesh));
        return go;
    }
};

}  // namespace

TEST_F(Hologram, FlatNamedCopiesShareMeshesAndGlow) {
    auto* statue = Drawn("Statue", nullptr, Tri(), true);
    statue->transform()->SetPosition({10, 0, 0});
    statue->transform()->SetEulerAngles({0, 90, 0});
    auto* base = Drawn("Base", statue->transform(), Tri(2), true);
    base->transform()->SetLocalPosition({0, 0, 2});
    base->transform()->SetLocalScale({2, 1, 3});
    auto* top = Drawn("Top", base->transform(), Tri(), false);
    top->transform()->SetLocalPosition({0, 4, 0});
    top->SetActive(false);  // switched off still counts: it is part of the model
    // These two children must yield no copy: the first has nothing to draw, the second has a mesh
    // filter but no renderer.
    GameObject::Create("Empty", statue->transform());
    GameObject::Create("Unrendered", statue->transform())->AddComponent<engine::MeshFilter>()->sharedMesh =
        Tri();

    // The holder is shifted and turned so that local and world poses differ beneath it; a pose
    // written in the wrong space then fails the checks below.
    auto* holder = GameObject::Create("Plinth");
    holder->transform()->SetPosition({1, 2, 3});
    holder->transform()->SetEulerAngles({0, 30, 0});
    auto* copier = holder->AddComponent<HologramMapCopier>();
    copier->sourceObject = statue;
    copier->hologramMaterial = glow;
    GameObject* root = copier->CreateHologramCopy();

    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Statue_Hologram");
    EXPECT_EQ(root->transform()->parent(), holder->transform());
    ExpectVec(root->transform()->localPosition(), {0, 0, 0});
    ExpectVec(root->transform()->localScale(), {1, 1, 1});
    const auto& copies = root->transform()->children();
    ASSERT_EQ(copies.size(), 3u);
    // Copies are matched to sources by index, so the order is checked too: a parent comes before
    // its child.
    const std::vector<GameObject*> sources = {statue, base, top};
    for (std::size_t i = 0; i < copies.size(); ++i) {
        GameObject* copy = copies[i]->gameObject();
        const GameObject* from = sources[i];
        SCOPED_TRACE(from->name());
        EXPECT_EQ(copy->name(), from->name() + "_HoloCopy");
        EXPECT_EQ(copies[i]->childCount(), 0);
        // World positions must match although the copies have lost their parents: Base stands at
        // (12, 0, 0), since Statue's 90 degree turn carries its local z of 2 onto x, and Top at
        // (12, 4, 0).
        ExpectVec(copies[i]->position(), from->transform()->position());
        // A quaternion and its negative are the same rotation, hence the absolute value of the dot
        // product.
        EXPECT_GT(std::abs(glm::dot(copies[i]->rotation(), from->transform()->rotation())), 0.9999f);
        // The local scale is carried over, not the accumulated one: Top's copy has scale 1
        // although Base above it scales by (2, 1, 3).
        ExpectVec(copies[i]->localScale(), from->transform()->localScale());
        const auto* r = copy->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        // The renderer's mesh() answers for both placements, filter or renderer, and equal
        // pointers mean the mesh is shared, not cloned.
        EXPECT_EQ(r->mesh(), from->GetComponent<engine::MeshRenderer>()->mesh());
        ASSERT_EQ(r->sharedMaterials().size(), static_cast<std::size_t>(r->mesh()->SubMeshCount()));
        for (const auto& m : r->sharedMaterials()) EXPECT_EQ(m, glow);
    }
    // The source is untouched.
    EXPECT_EQ(base->GetComponent<engine::MeshRenderer>()->sharedMaterial(), stone);
    // Base, Empty and Unrendered; the hologram went under the holder instead.
    EXPECT_EQ(statue->transform()->childCount(), 3);
}

TEST_F(Hologram, CopierInsideItsSourceDoesNotCopyItsOwnCopies) {
    auto* statue = Drawn("Statue", nullptr, Tri(), true);
    auto* copier = GameObject::Create("Holder", statue->transform())->AddComponent<HologramMapCopier>();
    copier->sourceObject = statue;
    copier->hologramMaterial = glow;
    // Holder draws nothing, so this call makes a single piece, Statue's, and puts it below Holder,
    // inside the source tree.
    ASSERT_NE(copier->CreateHologramCopy(), nullptr);
    GameObject* second = copier->CreateHologramCopy();
    ASSERT_NE(second, nullptr);
    // The first copy's glowing piece is in the tree now, so it is copied too, but only once.
    EXPECT_EQ(second->transform()->childCount(), 2);
}

TEST_F(Hologram, MissingSourceOrMaterialLogsAndMakesNothing) {
    auto* statue = Drawn("Statue", nullptr, Tri(), true);
    struct Case {
        bool source, material;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        // A fresh capture for each case keeps the count to that case; with both inputs unset the
        // message must still appear once, not once per input.
        engine::LogCapture log;
        auto* holder = GameObject::Create("Plinth");
        auto* copier = holder->AddComponent<HologramMapCopier>();
        if (c.source) copier->sourceObject = statue;
        if (c.material) copier->hologramMaterial = glow;
        EXPECT_EQ(copier->CreateHologramCopy(), nullptr);
        EXPECT_EQ(testsupport::CountLines(log, "Please assign sourceObject and hologramMaterial."), 1u);
        EXPECT_EQ(holder->transform()->childCount(), 0);
    }
    // A source destroyed since it was set counts as missing.
    auto* copier = GameObject::Create("Plinth")->AddComponent<HologramMapCopier>();
    copier->sourceObject = statue;
    copier->hologramMaterial = glow;
    engine::Object::DestroyImmediate(statue);
    engine::LogCapture log;
    EXPECT_EQ(copier->CreateHologramCopy(), nullptr);
    EXPECT_TRUE(log.Contains("Please assign sourceObject and hologramMaterial."));
}
