/*
 * Fills the city with unmoving cars and sprite figures, so that a benchmark can measure what
 * drawing them costs. Candidate spots are laid out at even steps along the streets, filtered by a
 * test, shuffled, and then used from the front until the wanted number stands or the spots run
 * out. One private random generator feeds every choice, so the order of the draws is part of the
 * result. Both shuffles come before any model or picture is picked: asking for more cars changes
 * the figures' pictures and turns, but not where they stand.
 */
#include "app/bench_crowd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "content/cars/car_builder.h"
#include "content/cars/car_spec.h"
#include "content/city/CityLayout.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"

namespace app {

namespace {

// A place on the ground plan: the vector's y is the world's z, so it goes into the third
// coordinate of a position.
struct Spot {
    glm::vec2 at;   // x, z
    float yaw = 0;  // degrees
};

// Spots every `step` metres along both sides of every street, `side` metres from its centre line,
// kept where `keep` says.
// A pavement corner lies along two streets: each spot is kept once.
template <typename Keep>
std::vector<Spot> SpotsAlongStreets(const content::CityLayout& plan, float step, float side, Keep keep) {
    std::vector<Spot> spots;
    // Keys are rounded to 0.1 m: x = 12.31 and x = 12.34 both become 123 and count as the same
    // place.
    std::set<std::pair<long, long>> taken;  // decimetres
    for (const content::CityStreet& s : plan.streets) {
        // A street of no length gives NaN here, but it is never used, since the loop below then
        // makes no step.
        const glm::vec2 along = glm::normalize(s.to - s.from);
        const glm::vec2 across{-along.y, along.x};
        const float length = glm::length(s.to - s.from);
        // Measured from the edge at half the street's width, so a negative `side` lies towards the
        // middle: a 10 m street with -1.4 gives 3.6 m from the centre line.
        const float offset = 0.5f * s.width + side;
        const float yaw = s.northSouth ? 0.0f : 90.0f;
        // Keeps one step clear of both ends: 20 m at a step of 6.5 gives t = 6.5 and 13, and a
        // street no longer than two steps gets no spots.
        for (float t = step; t < length - step; t += step)
            for (const float sign : {-1.0f, 1.0f}) {
                const glm::vec2 p = s.from + along * t + across * (sign * offset);
                // `keep` is asked first, so a rejected point does not claim its key. Of two
                // streets sharing a spot, the earlier in the plan sets the yaw.
                if (keep(p) && taken.emplace(std::lround(p.x * 10.0f), std::lround(p.y * 10.0f)).second)
                    spots.push_back({p, sign > 0 ? yaw : yaw + 180.0f});
            }
    }
    return spots;
}

bool InAnIntersection(const content::CityLayout& plan, glm::vec2 p, float margin) {
    for (const content::CityIntersection& i : plan.intersections)
        if (p.x >= i.rect.min.x - margin && p.x <= i.rect.max.x + margin && p.y >= i.rect.min.y - margin &&
            p.y <= i.rect.max.y + margin)
            return true;
    return false;
}

// A standing figure, 32 x 64 pixels: head, coat and legs on a clear ground.
engine::Image FigurePicture(glm::u8vec4 coat, glm::u8vec4 trousers) {
    engine::Image image(32, 64);
    const glm::u8vec4 skin{214, 170, 130, 255}, hair{40, 30, 24, 255};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) {
            // 15.5 lies between columns 15 and 16, which makes the figure symmetrical: the coat
            // covers columns 7 to 24, the legs 9 to 14 and 17 to 22.
            const float dx = static_cast<float>(x) - 15.5f;
            if (y < 14) {
                const float dy = static_cast<float>(y) - 7.0f;
                if (dx * dx + dy * dy < 36.0f) image.Set(x, y, y < 5 ? hair : skin);
            } else if (y < 40) {
                if (std::abs(dx) < 9.0f) image.Set(x, y, coat);
            } else if (std::abs(dx) < 7.0f && std::abs(dx) > 1.0f) {
                image.Set(x, y, trousers);
            }
        }
    return image;
}

}  // namespace

CrowdPlaced PlaceBenchCrowd(const content::CityLayout& plan, int cars, int figures, std::uint32_t seed) {
    std::mt19937 random(seed ^ 0x5EEDC0DEu);
    CrowdPlaced placed;
    engine::GameObject* root = engine::GameObject::Create("BenchCrowd");

    // Cars by the kerb, nose to tail; figures along the middle of the pavement.
    std::vector<Spot> carSpots = SpotsAlongStreets(plan, 6.5f, -1.4f, [&plan](glm::vec2 p) {
        return plan.OnCarriageway(p) && !InAnIntersection(plan, p, 2.0f);
    });
    std::vector<Spot> figureSpots =
        SpotsAlongStreets(plan, 1.6f, 0.5f * plan.pavementWidth,
                          [&plan](glm::vec2 p) { return !plan.OnCarriageway(p) && !plan.InSquareIsland(p); });
    // std::shuffle may order differently in another standard library, so a seed repeats a crowd
    // only with the same one.
    std::shuffle(carSpots.begin(), carSpots.end(), random);
    std::shuffle(figureSpots.begin(), figureSpots.end(), random);

    const auto& models = content::CarSpecs();
    // Needs at least one model: with none, size() - 1 would wrap round to a huge index.
    std::uniform_int_distribution<std::size_t> pick(0, models.size() - 1);
    for (const Spot& spot : carSpots) {
        if (placed.cars >= cars) break;
        const content::CarSpec& model = models[pick(random)];
        engine::GameObject* car = content::CarBuilder::BuildIntact(model, root->transform());
        car->transform()->SetPosition({spot.at.x, 0.0f, spot.at.y});
        car->transform()->SetEulerAngles({0.0f, spot.yaw, 0.0f});
        // A second, independent draw: the paint may be the factory paint of another model.
        content::CarBuilder::Paint(car, models[pick(random)].factory);
        for (engine::Collider* c : car->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(false);
        ++placed.cars;
    }

    // Every figure is cut from one atlas with one cut-out material: opaque and depth-writing, so
    // they sort by material like meshes and the whole crowd draws in a call or two, whatever
    // stands between them.
    const std::array<engine::Image, 4> pictures{FigurePicture({150, 40, 36, 255}, {40, 40, 60, 255}),
                                                FigurePicture({50, 80, 130, 255}, {70, 60, 50, 255}),
                                                FigurePicture({200, 180, 140, 255}, {30, 30, 30, 255}),
                                                FigurePicture({60, 110, 70, 255}, {90, 80, 70, 255})};
    std::string error;
    const std::optional<engine::SpriteAtlas> atlas =
        engine::PackSpriteAtlas(pictures, "BenchFigures", &error);
    // The cars already placed stay, and the result reports them with 0 figures.
    if (!atlas) {
        engine::Log::Error("[App] bench crowd: the figures' atlas failed: ", error);
        return placed;
    }
    const std::shared_ptr<engine::Material> figureLook =
        engine::Material::Create("Sprite/Cutout", "BenchFigure");
    figureLook->SetColor(engine::Color(1.0f));
    std::uniform_int_distribution<std::size_t> pickPicture(0, pictures.size() - 1);
    std::uniform_real_distribution<float> turn(0.0f, 360.0f);
    for (const Spot& spot : figureSpots) {
        if (placed.figures >= figures) break;
        engine::GameObject* figure = engine::GameObject::Create("Figure", root->transform());
        // 0.85 is half the sprite's height of 1.7, so a sprite centred on its object stands with
        // its feet at y = 0.
        figure->transform()->SetPosition({spot.at.x, 0.85f, spot.at.y});
        figure->transform()->SetEulerAngles({0.0f, turn(random), 0.0f});
        auto* sprite = figure->AddComponent<engine::SpriteRenderer>();
        sprite->SetSharedMaterial(figureLook);
        sprite->sprite = atlas->texture;
        sprite->rect = atlas->rects[pickPicture(random)];
        sprite->size = {0.55f, 1.7f};
        ++placed.figures;
    }
    return placed;
}

}  // namespace app
