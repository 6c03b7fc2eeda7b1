/*
 * Builds two top-down views of the city's lane network, one framing the whole plan and one the
 * square. Registering a scene only queues its steps: lighting first, then the city's own build
 * steps, then a last one that reads the finished city's plan. That last step gets the network,
 * turns it into spline paths under the city root, draws them as coloured lines and adds the
 * camera, so it has to come after the city steps.
 */
#include "content/city/LaneViewScene.h"

#include <memory>

#include "content/city/LaneNetwork.h"
#include "content/city/city_builder.h"
#include "content/city/lane_paths.h"
#include "content/scene_kit.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/object/transform.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_settings.h"
#include "traffic/PathWay_CatmullRom.h"

namespace content {

namespace {

engine::Color KindColour(LanePiece::Kind k) {
    switch (k) {
        case LanePiece::Kind::Street:
            return {0.15f, 0.55f, 1.0f, 1.0f};
        case LanePiece::Kind::Turn:
            return {1.0f, 0.85f, 0.1f, 1.0f};
        case LanePiece::Kind::Ring:
            return {1.0f, 0.2f, 0.85f, 1.0f};
        case LanePiece::Kind::Entry:
            return {0.2f, 1.0f, 0.3f, 1.0f};
        case LanePiece::Kind::Exit:
            return {1.0f, 0.45f, 0.1f, 1.0f};
    }
    // Reached only by a value outside the enumerators; white stands apart from the five kind
    // colours.
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

// Each path's spline as drawn by the traffic (not just its control points), darker at its start, with
// an arrowhead at its end.
void DrawLanes(const LaneNetwork& net, const std::vector<PathWay_CatmullRom*>& paths,
               engine::Transform* parent, float width) {
    engine::GameObject* root = engine::GameObject::Create("Lane lines", parent);
    const glm::vec3 lift(0.0f, 0.4f, 0.0f);
    // Colours are looked up by index, so paths must be in the same order as net.pieces and no
    // longer than it.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const PathWay_CatmullRom& p = *paths[i];
        const engine::Color c = KindColour(net.pieces[i].kind);
        std::vector<glm::vec3> pts;
        const float end = p.EndProgress();
        // The end is added separately because quarter steps rarely land on it: an end of 2.1 gives
        // samples at 0 to 2.0, then 2.1.
        for (float t = 0.0f; t < end; t += 0.25f) pts.push_back(p.GetWorldPosition(t) + lift);
        pts.push_back(p.GetWorldPosition(end) + lift);
        engine::GameObject* go = engine::GameObject::Create("Lane line", root->transform());
        auto* line = go->AddComponent<engine::LineRenderer>();
        line->startColor = {c.r * 0.35f, c.g * 0.35f, c.b * 0.35f, 1.0f};
        line->endColor = c;
        line->startWidth = line->endWidth = width;
        // Shortened a little at both ends, so that where pieces meet the gap shows.
        if (pts.size() > 3) {
            // Each end moves halfway to its neighbour; lines of three points or fewer keep their
            // full length.
            pts.front() = glm::mix(pts.front(), pts[1], 0.5f);
            pts.back() = glm::mix(pts.back(), pts[pts.size() - 2], 0.5f);
        }
        // Taken after the shortening, so the arrowhead sits on the drawn end, and before pts is
        // moved away below.
        const glm::vec3 tip = pts.back();
        const glm::vec3 dir = p.GetTangent(std::max(0.0f, end - 0.05f));
        line->SetPositions(std::move(pts));
        // With x east and z north, a heading of (0, 0, 1) gives (1, 0, 0), the driver's right.
        const glm::vec3 right(dir.z, 0.0f, -dir.x);
        auto* head =
            engine::GameObject::Create("Lane arrow", root->transform())->AddComponent<engine::LineRenderer>();
        head->startColor = head->endColor = c;
        head->startWidth = head->endWidth = width;
        const float len = width * 4.0f;
        // One stroke from right barb to tip to left barb; a width of 0.9 puts the barbs 3.6 m back
        // and 2.16 m to either side.
        head->SetPositions({tip - dir * len + right * len * 0.6f, tip, tip - dir * len - right * len * 0.6f});
    }
}

void Register(const char* name, bool square) {
    engine::SceneManager::Register(name, [square](engine::SceneBuilder& b) {
        b.Step("light", [] {
            AddSceneLighting({.fog = false,
                              .ambientLight = {0.55f, 0.52f, 0.50f},
                              .sunDirection = {0.3f, -0.9f, 0.2f},
                              .sunColor = {0.9f, 0.85f, 0.75f}});
        });
        // The steps run after this function's locals are gone, so the slot for the city root lives
        // on the heap, kept alive by the lanes step's capture.
        auto root = std::make_shared<engine::GameObject*>(nullptr);
        AddCityBuildSteps(b, CityOptions{}, root.get());
        b.Step("lanes", [root, square] {
            const CityLayout* plan = *root ? CityLayoutOf(*root) : nullptr;
            // Without a plan the scene gets neither lanes nor this camera.
            if (!plan) return;
            const LaneNetwork net = LoadOrBuildLaneNetwork(*plan);
            const auto paths = BuildLanePaths(net, (*root)->transform());
            DrawLanes(net, paths, (*root)->transform(), square ? 0.35f : 0.9f);
            // Straight down (a hair south, so the view has an up direction), the north at the top.
            const glm::vec2 c =
                square && plan->SquareBlock() ? plan->SquareBlock()->rect.Centre() : plan->size * 0.5f;
            // A 600 by 400 plan gives a height of 588 and an eye 5.88 south of the centre.
            const float height = square ? 95.0f : std::max(plan->size.x, plan->size.y) * 0.98f;
            AddMainCamera({c.x, height, c.y - 0.01f * height}, {c.x, 0.0f, c.y}, 55.0f, height * 2.0f,
                          {0.1f, 0.1f, 0.12f, 1.0f});
        });
    });
}

}  // namespace

void RegisterLaneViewScene() {
    Register(kLaneViewScene, false);
    Register(kLaneSquareViewScene, true);
}

}  // namespace content
