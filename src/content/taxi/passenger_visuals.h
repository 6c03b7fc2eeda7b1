#pragma once
// What the player sees of the fares: the coin, gem and smoke bursts with their sounds, the drop-off
// marker, the on-screen arrow towards the drop-off, the ring round a waiting fare, the small icons
// that float over him and his call for a taxi. Plain objects and pictures made by our own code; the
// passenger classes hold and drive them.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/material_properties.h"
#include "platform/ui/ui_sprite.h"

namespace engine {
class AudioSource;
class GameObject;
class Material;
class ParticleSystem;
class Texture;
class Transform;
}  // namespace engine

namespace content {

// Taxi orange: the marker, the ring and the arrow's outline share it.
inline constexpr glm::vec4 kTaxiOrange{0.98f, 0.55f, 0.10f, 1.0f};

// The three shared bursts. Each system plays once when told (Play after Clear); each sound source
// holds its clip and plays in 3D where its burst is.
struct PassengerEffects {
    engine::Transform* root = nullptr;  // "Passenger effects"
    engine::ParticleSystem* coin = nullptr;
    engine::ParticleSystem* gem = nullptr;
    engine::ParticleSystem* smoke = nullptr;
    engine::AudioSource* coinSfx = nullptr;
    engine::AudioSource* gemSfx = nullptr;
    engine::AudioSource* smokeSfx = nullptr;
};
PassengerEffects BuildPassengerEffects(engine::Transform* parent);

// The drop-off marker, active and without a parent; its origin stands on the kerb:
//   "Pin"               the orange beam with its ground ring and the pin head on top;
//   "Avatar"            the transform to turn about the vertical towards the camera (its -z side
//                       is the picture's front, as a sprite's is); holds the round frame;
//   "Avatar/AvatarImage" holds the SpriteRenderer that shows the passenger's face.
inline constexpr const char* kDropMarkerName = "DropMarker";
engine::GameObject* BuildDropMarkerTemplate();

// The on-screen arrow: a flat chevron in a holder at the top centre of the camera's view, tipped
// back so it is seen from above. `arrow` lies in the holder's x-z plane pointing along +z: turning it
// about its local y points it (yaw 0: the target is dead ahead). `materials` are what to tint;
// `colors` are the tints from ahead to behind.
struct TargetArrow {
    engine::Transform* holder = nullptr;
    engine::Transform* arrow = nullptr;
    std::vector<std::shared_ptr<engine::Material>> materials;
    std::vector<engine::Color> colors;
};
inline constexpr const char* kTargetArrowName = "TargetArrow";
TargetArrow BuildTargetArrow(engine::Transform* camera);

// The dashed ring on the pavement round a waiting fare.
inline constexpr float kPickupRingRadius = 2.5f;
engine::GameObject* BuildPickupRing(engine::Transform* parent);

// Icons over a waiting fare, cut from one small atlas.
struct ProfileIcons {
    std::shared_ptr<engine::Texture> atlas;
    engine::UiSprite vip, charter, timed, gem, luggage;
};
const ProfileIcons& PassengerProfileIcons();
// A sprite's rectangle in its texture's coordinates, as SpriteRenderer::rect wants it.
glm::vec4 SpriteRectOf(const engine::UiSprite& sprite);
// One icon over a waiting fare: a SpriteRenderer on a new child of parent (the fare's transform),
// `slot` places it in a row above his head (0 in the middle, then right, left, ...). Turning it
// towards the camera is its holder's work.
inline constexpr float kProfileIconHeight = 2.35f;
engine::GameObject* BuildProfileIcon(engine::Transform* parent, const engine::UiSprite& icon, int slot = 0);

// A plain face for the marker until a passenger's own is shown.
std::shared_ptr<engine::Texture> DefaultAvatarTexture();

}  // namespace content
