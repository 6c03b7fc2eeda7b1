#pragma once
// The drive's follow camera rig: a camera that trails the player's car, takes the screen from the
// garage camera once the drive runs, and draws no farther than the fog.
class CamSys;
namespace engine {
class BoxCollider;
class Transform;
}  // namespace engine

namespace content::control {

inline constexpr const char* kFollowCameraName = "FollowCamera";

// Makes the "FollowCamera" object. Its camera stays off until the camera director hands it the screen.
CamSys* BuildFollowCamera(engine::Transform* car, engine::BoxCollider* carBody);

}  // namespace content::control
