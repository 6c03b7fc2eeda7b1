/*
 * Draws the map's small icons in code and builds the minimap, the full-map screen and the map
 * button, then hands their parts to one MapController and one MinimapTargetTracker.
 * BuildMapScreens works in a fixed order: the city picture, the world corners, the two views, and
 * last the components that point at them. Both views show the same picture at the same size, so a
 * route point in picture coordinates fits either. At run time RouteLine redraws the route when it
 * has changed, and NearestFareTargets gives its pooled targets to the closest waiting passengers.
 */
#include "content/map/map_screens.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "content/ui/bind.h"
#include "content/ui/ui_kit.h"
#include "navigation/MapController.h"
#include "navigation/MinimapTarget.h"
#include "navigation/MinimapTargetTracker.h"
#include "navigation/RouteGuide.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/render/image.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_polyline.h"
#include "taxi/Passenger.h"
#include "taxi/PassengerManager.h"

namespace content::map {
namespace {

using engine::GameObject;
using engine::RectTransform;
using namespace content::ui;

// On the 1280 x 720 reference.
constexpr float kMiniMapSize = 220.0f;
constexpr float kMiniMapRadius = 100.0f;  // the picture's circle; the bezel ring lies outside it
// Goes to both the controller and the tracker; with two different values the markers would no
// longer match the picture under them.
constexpr float kMiniMapScale = 1.2f;
// Only the height is fixed: the width follows from the picture's aspect, and the minimap's copy of
// the picture takes the same size.
constexpr float kFullMapHeight = 640.0f;
// Size of the target pool: with more passengers waiting than this, the farther ones get no marker.
constexpr int kFareTargets = 4;

// Small pictures drawn with signed distances in [-1, 1] (y up), antialiased to a pixel.
class Icon {
  public:
    // The square starts fully transparent, so whatever no shape covers stays see-through.
    explicit Icon(int size) : n_(size), img_(size, size, {0, 0, 0, 0}) {}
    // Lays one shape over what is already drawn, so the order of calls is the order of layers:
    // outlines and backgrounds first, details last. `sdf` gives the distance to the shape's edge,
    // negative inside.
    template <class Sdf>
    void Paint(glm::vec4 c, Sdf&& sdf) {
        // One pixel's width in the [-1, 1] space: 2 / 64 = 0.03125 for a 64-pixel icon.
        const float px = 2.0f / static_cast<float>(n_);
        for (int y = 0; y < n_; ++y)
            for (int x = 0; x < n_; ++x) {
                // Samples the pixel's centre and turns the rows over, since row 0 is the top of
                // the image while y points up. For 64 pixels, row 0 gives 63.5 * 0.03125 - 1 =
                // 0.984.
                const glm::vec2 p = (glm::vec2(x, n_ - 1 - y) + 0.5f) * px - 1.0f;
                // Coverage falls from 1 to 0 across one pixel: half a pixel inside the edge gives
                // 1, on the edge 0.5, half a pixel outside 0.
                const float a = std::clamp(0.5f - sdf(p) / px, 0.0f, 1.0f) * c.a;
                // Besides saving work, this keeps outA above 0 for the division below.
                if (a <= 0.0f) continue;
                const glm::vec4 dst = glm::vec4(img_.At(x, y)) / 255.0f;
                const float outA = a + dst.a * (1.0f - a);
                // The stored colour is not multiplied by its alpha, so both colours are weighted
                // by alpha and divided back. Over an empty pixel this leaves the shape's own
                // colour, and soft edges pick up no black from the background.
                const glm::vec3 rgb = (glm::vec3(c) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / outA;
                img_.Set(x, y, glm::u8vec4(glm::round(glm::vec4(rgb, outA) * 255.0f)));
            }
    }
    // Moves the image out into the texture, so call it once, after the last Paint.
    std::shared_ptr<engine::Texture> Make(const char* name) {
        auto t = engine::Texture::Create(std::move(img_), name);
        t->filter = engine::TextureFilter::Trilinear;
        return t;
    }

  private:
    int n_;
    engine::Image img_;
};

// Signed distance to a circle: negative inside, 0 on the rim.
float Circle(glm::vec2 p, glm::vec2 c, float r) {
    return glm::length(p - c) - r;
}
// Signed distance to a rounded box. `half` already includes the rounding, so the box does not grow
// with `round`, which must not exceed the smaller half side. With half 0.44 and round 0.26, the
// point 0.44 to the right of the centre gives q.x = 0.26 and a distance of 0.26 - 0.26 = 0.
float Box(glm::vec2 p, glm::vec2 c, glm::vec2 half, float round) {
    const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(round);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}
// A triangle a, b, c (counter-clockwise).
float Triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    // For one side, the squared distance to the segment and a cross product that is positive when
    // the point lies to the left of u to v.
    const auto edge = [&](glm::vec2 u, glm::vec2 v) {
        const glm::vec2 e = v - u, w = p - u;
        // The clamp keeps the nearest point on the segment. Beyond its ends the distance is to the
        // corner, which is why a triangle grown by a constant gets round corners.
        const glm::vec2 q = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        return std::pair(glm::dot(q, q), e.x * w.y - e.y * w.x);
    };
    const auto [d0, s0] = edge(a, b);
    const auto [d1, s1] = edge(b, c);
    const auto [d2, s2] = edge(c, a);
    // Squared distances are enough to find the nearest side, so one square root does for the
    // three.
    const float d = std::sqrt(std::min({d0, d1, d2}));
    // Inside means left of all three sides. This is where the counter-clockwise order matters:
    // with the corners the other way round, the inside would count as outside.
    return (s0 >= 0.0f && s1 >= 0.0f && s2 >= 0.0f) ? -d : d;
}

constexpr glm::vec4 kInkDark{0.20f, 0.13f, 0.08f, 1.0f};

// A dashboard instrument's brass ring round the picture, with hour ticks and a red north pointer
// at its top (the ring turns with the map, so the pointer shows north).
std::shared_ptr<engine::Texture> BezelTexture() {
    Icon ic(384);
    // The picture's rim in the texture's units: 100 / 110 = 0.909, because the bezel is stretched
    // over the whole 220-unit container.
    const float inner = kMiniMapRadius / (kMiniMapSize * 0.5f), outer = 0.99f;
    // A ring as the larger of two distances, to the outer and to the inner circle: it is negative
    // only between the two.
    const auto band = [](float r0, float r1) {
        return [r0, r1](glm::vec2 p) { return std::max(glm::length(p) - r1, r0 - glm::length(p)); };
    };
    // The dark base reaches 0.01 inside the picture's rim, about one unit on screen, so the ring
    // overlaps the edge of the round mask and leaves no gap.
    ic.Paint({0.26f, 0.18f, 0.09f, 1.0f}, band(inner - 0.01f, outer));
    // Brass, brightest along the middle of the band.
    const float mid = 0.5f * (inner + 0.025f + outer - 0.02f), half = 0.5f * (outer - 0.02f - inner - 0.025f);
    // Six rings over one another, from the widest and darkest to the narrowest and brightest. The
    // last keeps a fifth of the width, so the shine ends up in the middle.
    for (int k = 0; k < 6; ++k) {
        const float t = static_cast<float>(k) / 5.0f;
        const glm::vec4 c =
            glm::mix(glm::vec4(0.66f, 0.49f, 0.22f, 1.0f), glm::vec4(0.98f, 0.88f, 0.60f, 1.0f), t);
        const float w = half * (1.0f - 0.8f * t);
        ic.Paint(c, band(mid - w, mid + w));
    }
    // Hour ticks on the band.
    for (int k = 1; k < 12; ++k) {
        const float a = glm::radians(30.0f * static_cast<float>(k));
        // Sine first, so that angles run clockwise from the top: k = 3 gives 90 degrees and the
        // direction (1, 0), to the right.
        const glm::vec2 d(std::sin(a), std::cos(a));
        ic.Paint({0.36f, 0.25f, 0.11f, 1.0f}, [d, mid](glm::vec2 p) {
            // Turns the point into the tick's own frame, x across the tick and y along the radius
            // from the middle of the band, so one upright box serves for the eleven ticks.
            const glm::vec2 q(glm::dot(p, glm::vec2(d.y, -d.x)), glm::dot(p, d) - mid);
            return Box(q, {}, {0.012f, 0.035f}, 0.008f);
        });
    }
    // North: a red pointer across the band at the top.
    const float top = outer - 0.01f, bottom = inner + 0.005f;
    // Taking 0.012 off the distance grows the triangle by that much, which leaves a dark outline
    // round the smaller red one painted next.
    ic.Paint({0.26f, 0.18f, 0.09f, 1.0f}, [&](glm::vec2 p) {
        return Triangle(p, {-0.07f, bottom}, {0.07f, bottom}, {0.0f, top}) - 0.012f;
    });
    ic.Paint({0.84f, 0.18f, 0.12f, 1.0f}, [&](glm::vec2 p) {
        return Triangle(p, {-0.06f, bottom + 0.01f}, {0.06f, bottom + 0.01f}, {0.0f, top - 0.01f});
    });
    return ic.Make("MiniMapBezel");
}

// The taxi from above, nose up, on a light halo so it reads on any street.
std::shared_ptr<engine::Texture> CarTexture() {
    Icon ic(96);
    ic.Paint({1.0f, 0.98f, 0.94f, 0.85f}, [](glm::vec2 p) { return Circle(p, {}, 0.95f); });
    // The dark box is 0.08 larger than the orange one on each side, nearly four of the 96 pixels,
    // and that margin is the outline.
    ic.Paint(kInkDark, [](glm::vec2 p) { return Box(p, {0, 0}, {0.44f, 0.80f}, 0.26f); });
    ic.Paint({0.93f, 0.49f, 0.13f, 1.0f}, [](glm::vec2 p) { return Box(p, {0, 0}, {0.36f, 0.72f}, 0.22f); });
    // The front window, nearer the top of the icon; the rear one below is a little smaller. Their
    // places are what tells the nose from the tail.
    ic.Paint({0.30f, 0.42f, 0.50f, 1.0f}, [](glm::vec2 p) {
        return Box(p, {0, 0.30f}, {0.27f, 0.10f}, 0.05f);
    });
    ic.Paint({0.30f, 0.42f, 0.50f, 1.0f}, [](glm::vec2 p) {
        return Box(p, {0, -0.40f}, {0.25f, 0.07f}, 0.04f);
    });
    ic.Paint({1.0f, 0.98f, 0.94f, 1.0f}, [](glm::vec2 p) {
        return Box(p, {0, -0.04f}, {0.16f, 0.09f}, 0.03f);
    });
    return ic.Make("MapCar");
}

// Where the fare goes: a red roundel with a white ring, the same from every side as the map turns.
std::shared_ptr<engine::Texture> DestinationTexture() {
    // Discs from the largest to the smallest, each covering the middle of the one before. The
    // white ring is what stays visible between radius 0.32 and 0.56.
    Icon ic(64);
    ic.Paint(kInkDark, [](glm::vec2 p) { return Circle(p, {}, 0.95f); });
    ic.Paint({0.86f, 0.20f, 0.14f, 1.0f}, [](glm::vec2 p) { return Circle(p, {}, 0.84f); });
    ic.Paint({1.0f, 0.98f, 0.94f, 1.0f}, [](glm::vec2 p) { return Circle(p, {}, 0.56f); });
    ic.Paint({0.86f, 0.20f, 0.14f, 1.0f}, [](glm::vec2 p) { return Circle(p, {}, 0.32f); });
    return ic.Make("MapDestination");
}

// The rim arrow: points up in its own space, outward on the rim.
std::shared_ptr<engine::Texture> ArrowTexture() {
    Icon ic(64);
    // Grown by 0.1, the tip reaches 0.85 + 0.1 = 0.95 and still fits inside the texture; a larger
    // margin would soon be cut off at the border.
    ic.Paint(kInkDark, [](glm::vec2 p) {
        return Triangle(p, {-0.8f, -0.55f}, {0.8f, -0.55f}, {0.0f, 0.85f}) - 0.1f;
    });
    ic.Paint({0.86f, 0.20f, 0.14f, 1.0f}, [](glm::vec2 p) {
        return Triangle(p, {-0.72f, -0.5f}, {0.72f, -0.5f}, {0.0f, 0.78f});
    });
    return ic.Make("MapArrow");
}

// A waiting passenger: a small figure on a cream disc; `ring` colours the disc's edge.
std::shared_ptr<engine::Texture> FigureTexture(glm::vec4 ring, const char* name) {
    Icon ic(64);
    ic.Paint(kInkDark, [](glm::vec2 p) { return Circle(p, {}, 0.96f); });
    // Shows between radius 0.68 and 0.86. In the cream of the disc itself it cannot be told from
    // the disc, so the plain figure seems to have no ring, while the orange one stands out.
    ic.Paint(ring, [](glm::vec2 p) { return Circle(p, {}, 0.86f); });
    ic.Paint({0.98f, 0.93f, 0.82f, 1.0f}, [](glm::vec2 p) { return Circle(p, {}, 0.68f); });
    ic.Paint({0.13f, 0.55f, 0.52f, 1.0f}, [](glm::vec2 p) { return Circle(p, {0, 0.26f}, 0.18f); });
    // The body ends at y = 0 and the head begins at 0.08, which leaves a strip of cream as the
    // neck.
    ic.Paint({0.13f, 0.55f, 0.52f, 1.0f}, [](glm::vec2 p) {
        return Box(p, {0, -0.24f}, {0.26f, 0.24f}, 0.14f);
    });
    return ic.Make(name);
}

// A car seen from the side on an orange disc. The body and the cabin overlap between y = 0.03 and
// 0.11, so they read as one shape, and the dark wheels come last to lie over the body's lower
// edge.
std::shared_ptr<engine::Texture> GarageTexture() {
    Icon ic(64);
    ic.Paint(kInkDark, [](glm::vec2 p) { return Circle(p, {}, 0.96f); });
    ic.Paint({0.93f, 0.49f, 0.13f, 1.0f}, [](glm::vec2 p) { return Circle(p, {}, 0.84f); });
    ic.Paint({0.98f, 0.93f, 0.82f, 1.0f}, [](glm::vec2 p) {
        return Box(p, {0, -0.05f}, {0.50f, 0.16f}, 0.08f);
    });
    ic.Paint({0.98f, 0.93f, 0.82f, 1.0f}, [](glm::vec2 p) {
        return Box(p, {0, 0.17f}, {0.28f, 0.14f}, 0.08f);
    });
    ic.Paint(kInkDark, [](glm::vec2 p) { return Circle(p, {-0.28f, -0.24f}, 0.12f); });
    ic.Paint(kInkDark, [](glm::vec2 p) { return Circle(p, {0.28f, -0.24f}, 0.12f); });
    return ic.Make("MapGarage");
}

// North for the full map's corner: a compass needle with a Persian north letter above it.
std::shared_ptr<engine::Texture> NeedleTexture() {
    Icon ic(64);
    ic.Paint({0.98f, 0.93f, 0.82f, 0.95f}, [](glm::vec2 p) { return Circle(p, {}, 0.96f); });
    // The absolute value turns the circle's edge into a ring, here from radius 0.86 to 0.94.
    ic.Paint(kInkDark, [](glm::vec2 p) { return std::abs(Circle(p, {}, 0.9f)) - 0.04f; });
    ic.Paint({0.84f, 0.18f, 0.12f, 1.0f}, [](glm::vec2 p) {
        return Triangle(p, {-0.22f, 0.0f}, {0.22f, 0.0f}, {0.0f, 0.72f});
    });
    // The south half names its right corner first: with the tip pointing down, that is the
    // counter-clockwise order Triangle needs.
    ic.Paint(kInkDark, [](glm::vec2 p) {
        return Triangle(p, {0.22f, 0.0f}, {-0.22f, 0.0f}, {0.0f, -0.72f});
    });
    return ic.Make("MapNeedle");
}

// Creating one of these draws the whole set of icons, so BuildMapScreens keeps a single static
// copy.
struct Textures {
    std::shared_ptr<engine::Texture> bezel = BezelTexture(), car = CarTexture(),
                                     destination = DestinationTexture(), arrow = ArrowTexture(),
                                     figure = FigureTexture({0.98f, 0.93f, 0.82f, 1.0f}, "MapFigure"),
                                     figureRim = FigureTexture({0.93f, 0.49f, 0.13f, 1.0f}, "MapFigureRim"),
                                     garage = GarageTexture(), needle = NeedleTexture();
};

// Pictures let touches through unless asked otherwise, so an icon does not block the button or map
// beneath it.
engine::UiImage* Picture(GameObject* go, const std::shared_ptr<engine::Texture>& texture,
                         bool catchesTouches = false) {
    auto* img = go->AddComponent<engine::UiImage>();
    img->sprite.texture = texture;
    img->raycastTarget = catchesTouches;
    return img;
}

// An element anchored at its parent's lower-left corner (the picture space the controller uses).
GameObject* OnPicture(GameObject* picture, const char* name, glm::vec2 size) {
    GameObject* go = Rect(picture, name, {0.0f, 0.0f}, {0.0f, 0.0f}, size);
    // With the pivot in the middle, the position set for an icon is that of its centre, and it
    // turns on the spot.
    go->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    return go;
}

// Adds a line with a RouteLine beside it that feeds it. The line's rect is the picture's own, so
// points in picture coordinates need no shift.
engine::UiPolyline* RouteOn(GameObject* picture, glm::vec2 size, float width) {
    GameObject* go = Rect(picture, "Route", {0.0f, 0.0f}, {0.0f, 0.0f}, size);
    auto* line = go->AddComponent<engine::UiPolyline>();
    line->width = width;
    line->casingWidth = width * 1.8f;
    line->color = {0.16f, 0.50f, 0.88f, 1.0f};
    line->casingColor = {0.07f, 0.20f, 0.42f, 1.0f};
    auto* follow = go->AddComponent<RouteLine>();
    follow->line = line;
    // Both the component's buffer and the line's get room up front, so redrawing a route of up to
    // that many points need not allocate while driving.
    follow->Reserve(RouteGuide::kPointsReserved);
    line->Reserve(RouteGuide::kPointsReserved);
    return line;
}

void Hide(GameObject* go) {
    go->SetActive(false);
}

}  // namespace

// Runs every frame but rebuilds the line only for a new route, for progress along it, or once the
// car has moved far enough.
void RouteLine::Update() {
    engine::UiPolyline* l = line.get();
    if (!l) return;
    const RouteGuide* guide = RouteGuide::Instance();
    const MapController* map = MapController::Instance();
    // A single point makes no line. The old line is cleared once; after that the emptiness check
    // below saves the call to SetPoints.
    if (!guide || !map || guide->points().size() < 2) {
        if (!l->points().empty()) {
            points_.clear();
            l->SetPoints(points_);
        }
        version_ = guide ? guide->version() : version_;
        return;
    }
    // Full-map coordinates serve the minimap's line as well, because both pictures have the same
    // size.
    const glm::vec2 start = map->WorldToFullMap(guide->progressPoint());
    const int progress = guide->progress();
    // start_ changes only on a redraw, so small moves add up. With a step of 1, a move of 0.6
    // keeps the line, and a further 0.6 the same way redraws it.
    if (guide->version() == version_ && progress == progress_ && glm::distance(start, start_) < redrawStep)
        return;
    version_ = guide->version();
    progress_ = progress;
    start_ = start;
    const std::vector<glm::vec3>& route = guide->points();
    points_.clear();
    // The line begins at the car's place, not at the route point behind it. With progress 3 the
    // points are the car's place and then route points 4, 5 and so on; a negative progress counts
    // as 0.
    points_.push_back(start);
    for (std::size_t i = static_cast<std::size_t>(std::max(progress, 0)) + 1; i < route.size(); ++i)
        points_.push_back(map->WorldToFullMap(route[i]));
    l->SetPoints(points_);
}

// Looks for vanished passengers every frame but re-sorts only when the timer runs out. untilNext_
// starts at 0, so the first Update points the targets at once; until then followed_ is empty,
// hence the second bound in the loop.
void NearestFareTargets::Update() {
    // A followed passenger that is gone lets go of its target at once, not at the next re-pointing.
    for (std::size_t i = 0; i < pool.size() && i < followed_.size(); ++i)
        if (MinimapTarget* t = pool[i].get(); t && t->worldTarget && !followed_[i]) {
            // The badge and the arrow are switched off together with the target, so neither goes
            // on marking a place where nobody waits.
            t->worldTarget = nullptr;
            if (t->icon) t->icon->gameObject()->SetActive(false);
            if (t->arrow) t->arrow->gameObject()->SetActive(false);
        }
    untilNext_ -= engine::Time::deltaTime();
    if (untilNext_ > 0.0f) return;
    // Set afresh rather than added to, so one long frame leads to one re-pointing and not to
    // several in a row.
    untilNext_ = interval;
    Repoint();
}

// Collects the idle passengers that are active in the scene, brings the nearest to the front, and
// gives target i the i-th nearest. Targets left over are cleared and hidden.
void NearestFareTargets::Repoint() {
    // The member vector is reused for its memory alone: its pointers are refilled on each call and
    // not read between calls.
    std::vector<Passenger*>& idle = idle_;
    idle.clear();
    // With no manager or no car the list stays empty, n becomes 0, and the targets are cleared
    // below.
    if (PassengerManager* pm = PassengerManager::Instance; pm && car)
        for (Passenger* p : pm->activePassengers)
            if (p && p->IsIdle() && p->gameObject()->activeInHierarchy()) idle.push_back(p);
    // The origin is only a filler: without a car there are no passengers in the list to compare.
    const glm::vec3 at = car ? car->position() : glm::vec3(0.0f);
    const std::size_t n = std::min(idle.size(), pool.size());
    // Only the first n places are put in order. With 30 waiting and 4 targets, the other 26 stay
    // unsorted.
    std::partial_sort(idle.begin(), idle.begin() + static_cast<std::ptrdiff_t>(n), idle.end(),
                      [&](const Passenger* a, const Passenger* b) {
                          return glm::distance(a->transform()->position(), at) <
                                 glm::distance(b->transform()->position(), at);
                      });
    followed_.resize(pool.size());
    for (std::size_t i = 0; i < pool.size(); ++i) {
        MinimapTarget* t = pool[i].get();
        if (!t) continue;
        if (i < n) {
            t->worldTarget = idle[i]->transform();
            // Update watches this reference to notice a passenger that has gone before the next
            // re-pointing.
            followed_[i] = idle[i]->gameObject();
        } else {
            t->worldTarget = nullptr;
            followed_[i] = nullptr;
            if (t->icon) t->icon->gameObject()->SetActive(false);
            if (t->arrow) t->arrow->gameObject()->SetActive(false);
        }
    }
}

// The returned pointers refer to objects in the scene. `garage` may be null, in which case there
// is no garage marker.
MapScreens BuildMapScreens(const CityLayout& plan, glm::vec3 cityOrigin, GameObject* gameplayCanvas,
                           engine::Transform* car, engine::Transform* garage) {
    MapScreens out;
    out.picture = DrawMapPicture(plan, cityOrigin);
    const MapPicture& pic = out.picture;
    // The icons are drawn on the first build and shared by later ones; the city picture depends on
    // the plan and is drawn each time.
    static const Textures tex;
    const glm::vec2 size(kFullMapHeight * pic.aspect(), kFullMapHeight);

    // World corners of the picture for the controller and the tracker.
    GameObject* corners = GameObject::Create("MapCorners");
    const auto corner = [&](const char* name, glm::vec3 at) {
        GameObject* go = GameObject::Create(name, corners->transform());
        go->transform()->SetPosition(at);
        return go->transform();
    };
    engine::Transform* worldBL = corner("BottomLeft", pic.worldBottomLeft);
    engine::Transform* worldBR = corner("BottomRight", pic.worldBottomRight);
    engine::Transform* worldTL = corner("TopLeft", pic.worldTopLeft);
    // The picture is a parallelogram, so its fourth corner follows from three. With bottom-left
    // (0, 0, 0), bottom-right (300, 0, 0) and top-left (0, 0, 200) it is (300, 0, 200).
    engine::Transform* worldTR =
        corner("TopRight", pic.worldBottomRight + (pic.worldTopLeft - pic.worldBottomLeft));

    // --- The full map, over the drive and the wallet's boards (which would cover its top), under the
    // shop, the wallet's pop-ups and the message box.
    GameObject* canvas = MakeCanvas(kMapCanvasName, 32);
    // This object is the one switched on and off as the map opens and closes. Its name is part of
    // kMapCloseButtonPath, as is the close button's, so change them together.
    GameObject* screen = Fill(canvas, "MapScreen");
    FlatImage(screen, {0.10f, 0.07f, 0.05f, 0.78f});  // takes the touches the map does not
    GameObject* viewport = Rect(screen, "Viewport", {0.5f, 0.5f}, {0, -4}, {1240, 690});
    RoundedImage(viewport, {0.84f, 0.76f, 0.62f, 1.0f});
    // Cuts the picture off at the viewport when it is zoomed or dragged beyond it.
    viewport->AddComponent<engine::RectMask2D>();
    GameObject* pictureGo = Rect(viewport, "Picture", {0.5f, 0.5f}, {0, 0}, size);
    pictureGo->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    // Takes touches, unlike the other pictures here: zooming and dragging start on it.
    Picture(pictureGo, pic.texture, true);
    // Points without size at the picture's corners, the counterparts of the world corners. For a
    // picture of 960 x 640 the top right one sits at (960, 640).
    const auto uiCorner = [&](const char* name, glm::vec2 at) {
        auto* rt = Rect(pictureGo, name, {0.0f, 0.0f}, at, {0, 0})->GetComponent<RectTransform>();
        return rt;
    };
    RectTransform* uiBL = uiCorner("CornerBottomLeft", {0, 0});
    RectTransform* uiBR = uiCorner("CornerBottomRight", {size.x, 0});
    RectTransform* uiTL = uiCorner("CornerTopLeft", {0, size.y});
    RectTransform* uiTR = uiCorner("CornerTopRight", size);
    out.fullMapRoute = RouteOn(pictureGo, size, 4.5f);
    // The labels hang from the picture, so they move and zoom with it. Only the full map has them.
    AddMapLabels(pictureGo, size, LoadMapLabels(plan, pic));
    GameObject* fullMarker = OnPicture(pictureGo, "DestinationMarker", {26, 26});
    Picture(fullMarker, tex.destination);
    Hide(fullMarker);
    GameObject* playerIcon = OnPicture(pictureGo, "PlayerIcon", {30, 30});
    Picture(playerIcon, tex.car);

    // North, the title and the hint on the screen, outside the moving picture.
    GameObject* needle = Rect(screen, "North", {0.0f, 1.0f}, {40, -40}, {64, 64});
    Picture(needle, tex.needle);
    Label(needle, "Letter", Fa("ش"), 20, palette::kInk, engine::TextAnchor::MiddleCenter, {0.5f, 1.0f},
          {0, 12}, {40, 26});
    GameObject* title = Rect(screen, "Title", {1.0f, 1.0f}, {-130, -24}, {230, 56});
    RoundedImage(title, palette::kOrange);
    FillLabel(title, Fa("نقشه‌ی شهر"), 30, palette::kWhite);
    GameObject* hint = Rect(screen, "Hint", {0.5f, 0.0f}, {0, 20}, {440, 44});
    RoundedImage(hint, {0.98f, 0.93f, 0.82f, 0.92f});
    FillLabel(hint, Fa("برای بزرگنمایی دو بار بزنید"), 24, palette::kInk);
    ButtonStyle close;
    close.face = {0.75f, 0.20f, 0.15f, 1.0f};
    close.fontSize = 40;
    engine::Button* closeButton =
        MakeButton(screen, "CloseButton", "\xC3\x97", {1.0f, 1.0f}, {-24, -24}, {76, 76}, close);

    // --- The minimap, top right of the drive.
    GameObject* mini =
        Rect(gameplayCanvas, "MiniMap", {1.0f, 1.0f}, {-20, -20}, {kMiniMapSize, kMiniMapSize});
    // The button's own object has no picture to be touched; the ground inside the mask catches the
    // tap for it.
    auto* miniButton = mini->AddComponent<engine::Button>();
    GameObject* shadow = Rect(mini, "Shadow", {0.5f, 0.5f}, {3, -4}, {kMiniMapSize + 6, kMiniMapSize + 6});
    // The shadow is wider than the minimap and must not take taps meant for what lies beside it.
    CircleImage(shadow, {0.0f, 0.0f, 0.0f, 0.35f})->raycastTarget = false;
    // Holds what turns with the map: the picture, the bezel, the markers and the arrows.
    GameObject* container = Rect(mini, "Container", {0.5f, 0.5f}, {0, 0}, {kMiniMapSize, kMiniMapSize});
    GameObject* mask =
        Rect(container, "Mask", {0.5f, 0.5f}, {0, 0}, {2 * kMiniMapRadius, 2 * kMiniMapRadius});
    // Clips the ground and the picture to the circle. The bezel and the markers are children of
    // the container instead, so a marker on the rim is not cut in half.
    mask->AddComponent<engine::CircleMask2D>();
    // The ground beyond the picture's edge, and the one element of the minimap that takes the tap.
    auto* ground = FlatImage(mask, {0.80f, 0.72f, 0.58f, 1.0f});
    ground->raycastTarget = true;
    // The picture hangs from the container's lower-left corner (where the controller measures from);
    // the mask sits centred in the container, so it is offset by the difference.
    GameObject* holder = Rect(mask, "PictureSpace", {0.5f, 0.5f}, {0, 0}, {kMiniMapSize, kMiniMapSize});
    GameObject* miniPicture = Rect(holder, "Picture", {0.0f, 0.0f}, {0, 0}, size);
    Picture(miniPicture, pic.texture);
    out.miniMapRoute = RouteOn(miniPicture, size, 4.0f);
    Picture(Fill(container, "Bezel"), tex.bezel);
    GameObject* miniMarker = Rect(container, "DestinationMarker", {0.5f, 0.5f}, {0, 0}, {24, 24});
    Picture(miniMarker, tex.destination);
    Hide(miniMarker);
    GameObject* rimArrow = Rect(container, "DirectionArrow", {0.5f, 0.5f}, {0, 0}, {26, 26});
    Picture(rimArrow, tex.arrow);
    Hide(rimArrow);
    // A child of the minimap and not of the container, so the car stays in the middle, nose up,
    // while the map turns round it.
    GameObject* miniCar = Rect(mini, "PlayerIcon", {0.5f, 0.5f}, {0, 0}, {30, 30});
    Picture(miniCar, tex.car);

    // --- The map button, beside the minimap (the pause button's corner has the passenger strip under it).
    ButtonStyle mapStyle;
    mapStyle.face = palette::kCream;
    mapStyle.textColor = palette::kInk;
    mapStyle.fontSize = 26;
    // The minimap reaches 20 + 220 = 240 units in from the right edge, so starting at 256 leaves a
    // gap of 16.
    engine::Button* mapButton =
        MakeButton(gameplayCanvas, "MapButton", Fa("نقشه"), {1.0f, 1.0f}, {-256, -36}, {88, 64}, mapStyle);

    // --- The controller.
    GameObject* mapGo = GameObject::Create("MapController");
    auto* map = mapGo->AddComponent<MapController>();
    // The world corners and the UI corners below are matched by name; swapping one pair would
    // mirror or twist the positions on the map.
    map->worldBottomLeft = worldBL;
    map->worldBottomRight = worldBR;
    map->worldTopLeft = worldTL;
    map->worldTopRight = worldTR;
    map->uiBottomLeft = uiBL;
    map->uiBottomRight = uiBR;
    map->uiTopLeft = uiTL;
    map->uiTopRight = uiTR;
    map->playerTransform = car;
    map->playerIcon = playerIcon->GetComponent<RectTransform>();
    map->mapUI = screen;
    map->mapContainer = pictureGo->GetComponent<RectTransform>();
    map->miniMapContainer = container->GetComponent<RectTransform>();
    map->miniMapMapImage = miniPicture->GetComponent<RectTransform>();
    map->miniMapPlayerIcon = miniCar->GetComponent<RectTransform>();
    map->miniMapScale = kMiniMapScale;
    map->fullMapDestinationMarker = fullMarker->GetComponent<RectTransform>();
    map->miniMapDestinationMarker = miniMarker->GetComponent<RectTransform>();
    map->miniMapDirectionArrow = rimArrow->GetComponent<RectTransform>();
    map->miniMapRadius = kMiniMapRadius;
    // The map starts closed. The screen is switched off after its parts have been built and handed
    // over.
    screen->SetActive(false);
    OnClick(mapButton, map, [](MapController& m) { m.OnMapClick(); });
    OnClick(miniButton, map, [](MapController& m) { m.OnMapClick(); });
    OnClick(closeButton, map, [](MapController& m) {
        // OnMapClick both opens and closes, so without this check a click arriving when the map is
        // already closed would open it again.
        if (m.IsMapOpen()) m.OnMapClick();
    });

    // --- Extra minimap targets: the nearest waiting fares and the garage.
    auto* tracker = mapGo->AddComponent<MinimapTargetTracker>();
    tracker->worldBottomLeft = worldBL;
    tracker->worldBottomRight = worldBR;
    tracker->worldTopLeft = worldTL;
    tracker->playerTransform = car;
    tracker->uiPlayerTransform = miniCar->transform();
    tracker->miniMapImage = miniPicture->GetComponent<RectTransform>();
    tracker->miniMapScale = kMiniMapScale;
    tracker->minimapRadius = kMiniMapRadius;
    // Badges are 24 units across: two closer than that crowd, and the later one moves out by a
    // badge and a little.
    tracker->OverlappValue = 24.0f;
    tracker->DistanceOverlapped = 27.0f;
    const auto target = [&](const char* name, const std::shared_ptr<engine::Texture>& icon,
                            const std::shared_ptr<engine::Texture>& badge, engine::Transform* follow) {
        // The icon and the arrow are anchored at the container's centre, which is where the car
        // is, and both start hidden.
        GameObject* iconGo =
            Rect(container, (std::string(name) + "Icon").c_str(), {0.5f, 0.5f}, {0, 0}, {20, 20});
        Picture(iconGo, icon);
        GameObject* arrowGo =
            Rect(container, (std::string(name) + "Arrow").c_str(), {0.5f, 0.5f}, {0, 0}, {24, 24});
        Picture(arrowGo, badge);
        Hide(iconGo);
        Hide(arrowGo);
        GameObject* go = GameObject::Create(name, mapGo->transform());
        auto* t = go->AddComponent<MinimapTarget>();
        t->worldTarget = follow;
        t->icon = iconGo->GetComponent<RectTransform>();
        t->arrow = arrowGo->GetComponent<RectTransform>();
        t->tracker = tracker;
        return t;
    };
    // The garage uses the same picture for its icon and its arrow, so it looks alike inside the
    // circle and on the rim.
    if (garage) target("GarageTarget", tex.garage, tex.garage, garage);
    // The pooled targets are made once, with nobody to follow, and Repoint hands them passengers
    // later, so no UI objects are created during the drive.
    auto* fares = mapGo->AddComponent<NearestFareTargets>();
    fares->car = car;
    for (int i = 0; i < kFareTargets; ++i)
        fares->pool.emplace_back(
            target(("FareTarget" + std::to_string(i)).c_str(), tex.figure, tex.figureRim, nullptr));

    out.controller = map;
    out.tracker = tracker;
    out.miniMap = mini;
    out.miniMapPicture = miniPicture->GetComponent<RectTransform>();
    out.fullMap = screen;
    return out;
}

}  // namespace content::map
