#pragma once
// The passengers' screens during a drive: the strip of passengers aboard in the top-left corner and
// the offer panel of a fare who pays in gems.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class PassengerUIController;
class UI_PassengerAd;

namespace content::taxi {

// Template name of one card of the strip.
inline constexpr const char* kPassengerItemTemplate = "UI/PassengerItem";
// The offer panel has its own canvas, over the driving controls and the coin boards (its shade keeps
// them from being pressed while game time stands) and under the message box that reports a failed
// advertisement.
inline constexpr int kPassengerAdCanvasOrder = 32;

struct PassengerHud {
    PassengerUIController* strip = nullptr;  // reads CarPassengerSystem::Instance unless its meter is set
    engine::Transform* topLeftPanel = nullptr;
    UI_PassengerAd* adPanel = nullptr;  // for CarPassengerSystem::passengerAdUI
    engine::GameObject* adCanvas = nullptr;
};

// The strip goes on `canvas` (the drive's gameplay canvas, so it hides with it), under the pause
// button and the fuel gauge; the offer panel on a canvas of its own, hidden until a gem fare waits.
PassengerHud BuildPassengerHud(engine::GameObject* canvas);

}  // namespace content::taxi
