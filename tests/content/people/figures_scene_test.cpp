// The figures' view: every figure stands in it, turned to the view's camera, each busy with something
// else, all drawn from one sheet with one material.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/game_content.h"
#include "content/people/figures.h"
#include "platform/anim/animator.h"
#include "platform/assets/resources.h"
#include "platform/object/scene_manager.h"
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "street/NpcPawn.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;

class FiguresSceneTest : public testsupport::EngineTest {
  protected:
    // The resource root is set through a static call and outlives the fixture. TearDown runs even
    // when an ASSERT ends the test early, so the root is emptied in that case too.
    void TearDown() override { Resources::SetRoot({}); }
};

TEST_F(FiguresSceneTest, EveryFigureFacesTheCameraInItsOwnAnimation) {
    // Set before the scene is loaded, since the assets and the figure index are looked up under
    // this root.
    Resources::SetRoot(TAXI_TEST_ASSET_DIR);
    content::RegisterGameContent();
    SceneManager::LoadScene(content::kFiguresScene);
    Frames(40);
    std::optional<content::FigureIndex> index = content::LoadFigureIndex();
    ASSERT_TRUE(index);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    const glm::vec3 eye = cam->transform()->position();

    // The sets drop duplicates, so their sizes are what the test checks at the end: how many
    // different figures, states, materials and textures were met. Materials and textures are
    // compared by address, so two equal copies would count as two.
    std::set<std::string> kinds, states;
    std::set<const Material*> materials;
    std::set<const Texture*> textures;
    for (const content::FigureInfo& f : index->figures) {
        GameObject* walker = GameObject::Find("Walker " + f.name);
        ASSERT_TRUE(walker && walker->transform()->childCount() == 1) << f.name;
        NpcPawn* pawn = walker->transform()->GetChild(0)->gameObject()->GetComponent<NpcPawn>();
        ASSERT_TRUE(pawn && pawn->IsActive()) << f.name;
        kinds.insert(pawn->kind);
        states.insert(pawn->_animator->GetCurrentAnimatorStateInfo().name);
        glm::vec3 toEye = eye - pawn->transform()->position();
        // Height is dropped so that only the heading counts. A dot product above 0.99 allows about
        // 8 degrees off the camera.
        toEye.y = 0.0f;
        EXPECT_GT(glm::dot(glm::normalize(toEye), pawn->transform()->forward()), 0.99f) << pawn->kind;
        for (SpriteRenderer* s : pawn->gameObject()->GetComponentsInChildren<SpriteRenderer>(true)) {
            materials.insert(s->sharedMaterial().get());
            textures.insert(s->sprite.get());
        }
    }
    EXPECT_EQ(kinds.size(), index->figures.size());
    // Two figures may share a state; six different ones among them are enough.
    EXPECT_GE(states.size(), 6u);
    EXPECT_EQ(materials.size(), 1u);
    EXPECT_EQ(textures.size(), 1u);
}

}  // namespace
