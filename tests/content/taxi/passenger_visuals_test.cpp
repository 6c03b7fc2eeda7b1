// The fares' visual pieces: bursts that wait to be told, a drop-off marker with the parts its
// component turns and fills, an arrow that reads right on screen, the pickup ring, the icons, and
// the call-out that follows a calling figure on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "content/city/city_builder.h"
#include "content/taxi/PassengerPointsScene.h"
#include "content/taxi/passenger_callout.h"
#include "content/taxi/passenger_points.h"
#include "content/taxi/passenger_visuals.h"
#include "content/ui/ui_kit.h"
#include "core/DialogueData.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "street/NpcPawn.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using engine::Transform;

namespace {

// Builds each visual piece through its content builder inside a running engine and checks what
// comes out: mesh shape, shared materials, sounds, and where things land on screen. Most tests
// call one builder directly, step the engine with Frames and read the components back, while the
// last loads a registered scene and finds the pieces by name. The fixture adds nothing to its
// base, so each test sets up the camera, canvas or parent it needs. Screen checks use viewport
// coordinates, with 0.5 as the middle and y growing upwards, so they do not depend on a window
// size.
class PassengerVisualsTest : public testsupport::EngineTest {};

// Takes the largest absolute sample and starts from 0, so a silent or empty clip gives 0 and fails
// the lower loudness bound below.
float Peak(const engine::AudioClip& clip) {
    float peak = 0.0f;
    for (float s : clip.data()) peak = std::max(peak, std::abs(s));
    return peak;
}

TEST_F(PassengerVisualsTest, EachBurstWaitsUntilPlayedThenShowsOnceWithItsOwnSound) {
    const content::PassengerEffects fx = content::BuildPassengerEffects(nullptr);
    ASSERT_NE(fx.root, nullptr);
    std::set<const engine::AudioClip*> clips;
    const struct {
        engine::ParticleSystem* ps;
        engine::AudioSource* sfx;
    } bursts[] = {{fx.coin, fx.coinSfx}, {fx.gem, fx.gemSfx}, {fx.smoke, fx.smokeSfx}};
    // Thirty idle frames give a burst that starts by itself time to show particles, which the loop
    // below would then catch.
    Frames(30);
    for (const auto& b : bursts) {
        ASSERT_NE(b.ps, nullptr);
        ASSERT_NE(b.sfx, nullptr);
        SCOPED_TRACE(b.ps->gameObject()->name());
        EXPECT_EQ(b.ps->particleCount(), 0);
        EXPECT_FALSE(b.sfx->isPlaying());
        ASSERT_NE(b.sfx->clip, nullptr);
        EXPECT_GT(b.sfx->clip->length(), 0.1f);
        // The two peak bounds go together: loud enough to hear, yet no sample beyond full scale.
        EXPECT_GT(Peak(*b.sfx->clip), 0.05f);
        EXPECT_LE(Peak(*b.sfx->clip), 1.0f);
        // Clips are collected by address, so two bursts sharing one clip would leave fewer than
        // three entries in the set.
        clips.insert(b.sfx->clip.get());
        // Emptied before playing, so that the particles counted later can only come from this
        // Play.
        b.ps->Clear();
        b.ps->Play();
    }
    EXPECT_EQ(clips.size(), 3u);
    Frames(15);
    for (const auto& b : bursts) EXPECT_GT(b.ps->particleCount(), 5) << b.ps->gameObject()->name();
    // The coins are thrown upwards.
    float rising = 0.0f;
    // Each comparison adds 1 or 0, which makes this a head count: with 20 coins in the air, more
    // than 10 must still be moving up.
    for (const engine::Particle& p : fx.coin->particles()) rising += p.velocity.y > 0.0f;
    EXPECT_GT(rising, 0.5f * static_cast<float>(fx.coin->particleCount()));
    // Long enough for the last particle to die. A burst that kept emitting would still hold some
    // here.
    Frames(180);
    for (const auto& b : bursts) EXPECT_EQ(b.ps->particleCount(), 0) << b.ps->gameObject()->name();
}

TEST_F(PassengerVisualsTest, TheDropMarkerHasAFarVisiblePinAndAnAvatarToTurnAndFill) {
    GameObject* marker = content::BuildDropMarkerTemplate();
    ASSERT_NE(marker, nullptr);
    Transform* pin = marker->transform()->Find("Pin");
    Transform* avatar = marker->transform()->Find("Avatar");
    // The path fixes the nesting as well as the names: the picture has to be a child of the
    // avatar, or turning the avatar would not carry it along.
    Transform* image = marker->transform()->Find("Avatar/AvatarImage");
    ASSERT_NE(pin, nullptr);
    ASSERT_NE(avatar, nullptr);
    ASSERT_NE(image, nullptr);
    auto* sprite = image->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->sprite, nullptr);
    // The avatar itself must stay a bare pivot, with the picture only on its child.
    EXPECT_EQ(avatar->gameObject()->GetComponent<engine::SpriteRenderer>(), nullptr);
    // Tall enough to be seen over the cars far down a street, the face above head height.
    float top = 0.0f;
    // Takes the highest bounds of all renderers under the pin. With no renderer the value stays 0
    // and the height check fails.
    for (engine::MeshRenderer* r : pin->gameObject()->GetComponentsInChildren<engine::MeshRenderer>())
        top = std::max(top, r->bounds().max().y);
    EXPECT_GT(top, 10.0f);
    EXPECT_GT(avatar->position().y, 2.5f);
    // Turning the avatar turns the picture with it.
    avatar->SetEulerAngles({0.0f, 90.0f, 0.0f});
    // A yaw of 90 degrees turns forward from +z to +x, so the picture must add no turn of its own
    // that points it elsewhere.
    EXPECT_NEAR(glm::dot(image->forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
}

// From a camera tipped down as the follow camera is, the arrow sits at the top centre of the view;
// its yaw 0 points up the screen (ahead), 90 to the right, 180 down (behind).
TEST_F(PassengerVisualsTest, TheArrowSitsTopCentreAndItsYawReadsAsADirectionOnScreen) {
    GameObject* camGo = GameObject::Create("Camera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->fieldOfView = 60.0f;
    camGo->transform()->SetPosition({10.0f, 4.0f, -6.0f});
    // Pitch and yaw are both non-zero, so an arrow laid out along world axes instead of the
    // camera's would miss the expected place.
    camGo->transform()->SetEulerAngles({20.0f, 30.0f, 0.0f});
    const content::TargetArrow arrow = content::BuildTargetArrow(camGo->transform());
    ASSERT_NE(arrow.arrow, nullptr);
    ASSERT_FALSE(arrow.materials.empty());
    ASSERT_GE(arrow.colors.size(), 2u);
    const glm::vec3 c = cam->WorldToViewportPoint(arrow.arrow->position());
    EXPECT_NEAR(c.x, 0.5f, 0.01f);
    // High in the view but clear of the top edge, which is at 1.
    EXPECT_GT(c.y, 0.75f);
    EXPECT_LT(c.y, 0.95f);
    const struct {
        float yaw;
        glm::vec2 screen;
    } cases[] = {{0.0f, {0, 1}}, {90.0f, {1, 0}}, {-90.0f, {-1, 0}}, {180.0f, {0, -1}}};
    for (const auto& k : cases) {
        // This replaces the arrow's whole local rotation, so the tilt that makes it readable has
        // to come from a parent. Directly under the camera, yaw 0 would point into the view
        // instead of up the screen.
        arrow.arrow->SetLocalEulerAngles({0.0f, k.yaw, 0.0f});
        const glm::vec3 tip =
            cam->WorldToViewportPoint(arrow.arrow->position() + arrow.arrow->forward() * 0.3f);
        // Normalising drops the length and keeps only the direction. A dot product above 0.9
        // allows about 25 degrees of error, which leaves room for perspective and for viewport
        // units that differ in width and height.
        const glm::vec2 d = glm::normalize(glm::vec2(tip - c));
        EXPECT_GT(glm::dot(d, k.screen), 0.9f) << "yaw " << k.yaw;
    }
    // The tinted material is the one the arrow's body draws with.
    bool drawn = false;
    // Compares material pointers: if the renderers drew with a copy, tinting the listed material
    // would change nothing on screen.
    for (engine::MeshRenderer* r : arrow.arrow->gameObject()->GetComponentsInChildren<engine::MeshRenderer>())
        drawn |= r->sharedMaterial() == arrow.materials.front();
    EXPECT_TRUE(drawn);
    EXPECT_GT(arrow.colors.front().g, arrow.colors.front().r);  // green ahead
    EXPECT_GT(arrow.colors.back().r, arrow.colors.back().g);    // red behind
}

TEST_F(PassengerVisualsTest, ThePickupRingLiesFlatOnThePavementAtItsRadius) {
    GameObject* ring = content::BuildPickupRing(nullptr);
    auto* r = ring->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->mesh(), nullptr);
    // Any vertex replaces these starting values. A mesh without vertices would leave an average of
    // 5e8 and fail the radius check.
    float lo = 1e9f, hi = 0.0f;
    for (const glm::vec3& v : r->mesh()->vertices) {
        // Distance from the mesh's own origin in the ground plane, so the result does not depend
        // on where the ring is placed.
        const float rad = glm::length(glm::vec2(v.x, v.z));
        lo = std::min(lo, rad);
        hi = std::max(hi, rad);
        // Strictly above zero, so the ring does not share a plane with the ground it lies on.
        EXPECT_GT(v.y, 0.0f);
        EXPECT_LT(v.y, 0.1f);
    }
    // The nominal radius is the middle of the band: edges at 1.9 and 2.1, for example, would give
    // 2.0 with a width of 0.2.
    EXPECT_NEAR((lo + hi) * 0.5f, content::kPickupRingRadius, 0.1f);
    EXPECT_LT(hi - lo, 0.5f);
}

TEST_F(PassengerVisualsTest, TheFiveIconsAreDistinctBadgesInOneAtlas) {
    const content::ProfileIcons& icons = content::PassengerProfileIcons();
    ASSERT_NE(icons.atlas, nullptr);
    const engine::UiSprite* all[] = {&icons.vip, &icons.charter, &icons.timed, &icons.gem, &icons.luggage};
    // Holds whole pixel buffers and compares them by content, so two icons that look the same
    // count once even at different places in the atlas.
    std::set<std::vector<std::uint8_t>> looks;
    for (const engine::UiSprite* s : all) {
        ASSERT_TRUE(*s);
        EXPECT_EQ(s->texture, icons.atlas);
        const engine::Image& img = icons.atlas->image();
        const glm::ivec4 rc = s->rect;
        // A see-through corner, a solid middle.
        EXPECT_EQ(img.At(rc.x + 1, img.height - (rc.y + 1) - 1).a, 0);
        EXPECT_EQ(img.At(rc.x + rc.z / 2, img.height - (rc.y + rc.w / 2) - 1).a, 255);
        std::vector<std::uint8_t> px;
        for (int y = 0; y < rc.w; ++y)
            for (int x = 0; x < rc.z; ++x) {
                const glm::u8vec4 p = img.At(rc.x + x, img.height - (rc.y + y) - 1);
                px.insert(px.end(), {p.r, p.g, p.b, p.a});
            }
        looks.insert(std::move(px));
        const glm::vec4 uv = content::SpriteRectOf(*s);
        EXPECT_GE(uv.x, 0.0f);
        // The small allowance covers rounding when the rect of a sprite at the atlas edge is
        // turned into fractions.
        EXPECT_LE(uv.x + uv.z, 1.0f + 1e-6f);
    }
    EXPECT_EQ(looks.size(), 5u);
    // Floating over a fare in a row that does not stack them on one spot.
    GameObject* fare = GameObject::Create("Fare");
    std::set<float> xs;
    for (int slot = 0; slot < 3; ++slot) {
        // All three icons share one parent, so only the slot number can set them apart.
        GameObject* icon = content::BuildProfileIcon(fare->transform(), *all[slot], slot);
        auto* sr = icon->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(sr, nullptr);
        EXPECT_EQ(sr->sprite, icons.atlas);
        EXPECT_EQ(sr->rect, content::SpriteRectOf(*all[slot]));
        EXPECT_GT(icon->transform()->localPosition().y, 2.0f);
        xs.insert(icon->transform()->localPosition().x);
    }
    EXPECT_EQ(xs.size(), 3u);
}

TEST_F(PassengerVisualsTest, TheCallOutFollowsAFigureThatCallsForATaxiForTwoSeconds) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    camGo->transform()->SetPosition({0.0f, 3.0f, -10.0f});
    GameObject* canvas = content::ui::MakeCanvas("HUD", 10);
    content::PassengerCallOut* callOut = content::BuildCallOut(canvas);
    // The component and the expected positions below must use the same camera.
    callOut->camera = cam;
    ASSERT_NE(callOut->bubble, nullptr);
    ASSERT_NE(callOut->label, nullptr);
    EXPECT_FALSE(callOut->label->text().empty());

    auto data = std::make_shared<DialogueData>();
    data->name = "Npc voice";
    // Two lines, so the taxi call can be told apart from something else the figure may say.
    for (const char* key : {"TaxiRequest", "HasCargo"}) {
        DialogueEntry e;
        e.key = key;
        data->entries.push_back(e);
    }
    GameObject* fig = GameObject::Create("Figure");
    // Nothing hands this figure to the call-out, so the call-out has to learn of it from the call
    // itself.
    auto* pawn = fig->AddComponent<NpcPawn>();
    pawn->dialogueData = data;
    fig->transform()->SetPosition({2.0f, 0.0f, 5.0f});
    Frames(2);
    EXPECT_FALSE(callOut->bubble->activeSelf());

    // Played before the taxi call, so a bubble seen here could not be left over from that call.
    pawn->Play(DialogueEnums::NpcDialogue::HasCargo);
    Frames(2);
    EXPECT_FALSE(callOut->bubble->activeSelf()) << "only the call for a taxi shows the bubble";

    pawn->Play(DialogueEnums::NpcDialogue::TaxiRequest);
    Frames(2);
    ASSERT_TRUE(callOut->bubble->activeSelf());
    // The expected point uses the component's own head height, so retuning that value does not
    // break the test.
    const glm::vec3 head =
        cam->WorldToViewportPoint(fig->transform()->position() + glm::vec3(0, callOut->headHeight, 0));
    auto* rt = callOut->bubble->GetComponent<engine::RectTransform>();
    // Anchors are fractions of the parent rect and viewport points are fractions of the view, so
    // the two compare directly.
    EXPECT_NEAR(rt->anchorMin.x, head.x, 1e-4f);
    EXPECT_NEAR(rt->anchorMin.y, head.y, 1e-4f);
    // It follows the figure as he moves.
    fig->transform()->SetPosition({-3.0f, 0.0f, 5.0f});
    Frames(1);
    EXPECT_LT(rt->anchorMin.x, head.x - 0.05f);
    // Behind the camera: hidden, but the call lasts.
    fig->transform()->SetPosition({0.0f, 0.0f, -20.0f});
    // The camera stands at z -10 and looks along +z, so z -20 is behind it, where a projected
    // point would be meaningless.
    Frames(1);
    EXPECT_FALSE(callOut->bubble->activeSelf());
    fig->transform()->SetPosition({0.0f, 0.0f, 5.0f});
    Frames(1);
    EXPECT_TRUE(callOut->bubble->activeSelf());
    Frames(130);  // past two seconds since the call
    EXPECT_FALSE(callOut->bubble->activeSelf());
    // The caller must be let go too, not just the bubble hidden.
    EXPECT_EQ(callOut->caller(), nullptr);
}

// The near view runs the pieces as the game will: the fare's call reaches the bubble through the
// figure's event once the scene is running, and the bursts play.
TEST_F(PassengerVisualsTest, TheNearViewShowsTheFaresCallOutAndItsPieces) {
    // Registered first, because the scene is loaded by name.
    content::RegisterPassengerPointsScenes();
    engine::SceneManager::LoadScene(content::kPassengerPointsNearScene);
    // Few enough frames that the two-second call and the short coin burst are both still running
    // when checked.
    Frames(3);
    GameObject* city = GameObject::Find(content::kCityRootName);
    ASSERT_NE(city, nullptr);
    EXPECT_NE(city->transform()->Find(content::kPassengerPointsName), nullptr);
    EXPECT_NE(GameObject::Find(content::kDropMarkerName), nullptr);
    ASSERT_NE(engine::Camera::main(), nullptr);
    // Searched under the main camera, since the arrow has to move with the view.
    EXPECT_NE(engine::Camera::main()->transform()->Find(content::kTargetArrowName), nullptr);
    GameObject* bubble = GameObject::Find("Call-out bubble");
    ASSERT_NE(bubble, nullptr);
    // Checks the parents as well: a bubble that is switched on under a disabled canvas would not
    // pass.
    EXPECT_TRUE(bubble->activeInHierarchy());
    GameObject* coins = GameObject::Find("Coin burst");
    ASSERT_NE(coins, nullptr);
    EXPECT_GT(coins->GetComponent<engine::ParticleSystem>()->particleCount(), 0);
}

}  // namespace
