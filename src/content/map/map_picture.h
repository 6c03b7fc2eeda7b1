#pragma once
// The city map as a printed street map of the period, drawn from the city plan at start-up: paper
// ground, tinted blocks with thin outlines, light streets with darker casings, the boulevard with its
// planted median, the round green island of the square and small symbols for the landmarks. The
// Persian names (assets/City/map_labels.json) are placed as texts over it, so they stay sharp.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "content/city/CityLayout.h"
#include "platform/render/texture.h"

namespace engine {
class GameObject;
}

namespace content::map {

// Colours the painter uses, for the tests that look at its pixels.
namespace ink {
inline constexpr glm::vec3 kPaper{0.95f, 0.91f, 0.80f};
inline constexpr glm::vec3 kStreet{1.0f, 0.985f, 0.94f};
inline constexpr glm::vec3 kBoulevard{0.99f, 0.85f, 0.52f};
inline constexpr glm::vec3 kCasing{0.46f, 0.36f, 0.29f};
}  // namespace ink

struct MapPicture {
    std::shared_ptr<engine::Texture> texture;
    // The plan's ground the picture covers (x east, z north, metres of the plan).
    glm::vec2 planMin{0.0f}, planMax{1.0f};
    // World positions of the picture's corners (the plan's frame moved to where the city stands).
    glm::vec3 worldBottomLeft{0.0f}, worldBottomRight{0.0f}, worldTopLeft{0.0f};

    // (0, 0) bottom-left, (1, 1) top-right; heights are ignored.
    glm::vec2 WorldToUv(glm::vec3 world) const;
    glm::vec3 UvToWorld(glm::vec2 uv) const;
    float aspect() const;  // width over height
};

// Draws the plan standing at `cityOrigin` (the city root's world position) into a picture `width`
// pixels wide (its height follows the plan's shape). The same plan always gives the same pixels.
MapPicture DrawMapPicture(const CityLayout& plan, glm::vec3 cityOrigin = glm::vec3(0.0f), int width = 1024);

struct MapLabel {
    std::string text;  // plain Persian, shaped when placed
    glm::vec2 uv{0.0f};
    float degrees = 0.0f;  // turned to run along a north-south street
    int size = 14;         // canvas units at the full map's size
    bool place = false;    // a place rather than a street: drawn bolder, in ink
};

// Labels of the plan by the file's street lines and places; unknown or broken entries are logged
// and left out, a missing file gives no labels.
std::vector<MapLabel> LoadMapLabels(const CityLayout& plan, const MapPicture& picture,
                                    std::string_view path = "City/map_labels.json");

// Texts under `picture` (an element anchored by its lower-left corner, sized `size`), one per label.
void AddMapLabels(engine::GameObject* picture, glm::vec2 size, const std::vector<MapLabel>& labels);

}  // namespace content::map
