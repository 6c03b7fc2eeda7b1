#pragma once
// Plays an InputScript into the InputSystem as time passes. The clock is the unscaled frame time
// summed from the first frame the player is pumped on: pauses that ease the game's time to 0 do not
// freeze a script. Actions due by a frame are performed at that frame's Input phase, in file order.
//
//   click PATH   a finger taps the centre of the object's rect, through the event system. When the
//                topmost hit there is neither the object nor one of its children (it is covered, or
//                takes no touches) the script stops as for a missing object. An object without a
//                rect but with a Button gets its click raised directly instead.
//   down/up PATH a finger (one per path) goes down at the centre, and up at the centre later.
//   touch_*      finger 0 at the given screen point.
//   screenshot   calls onScreenshot at the Input phase of its frame; an app that wants the picture of
//                that frame takes it once the frame has been drawn.
//   report       calls onReport likewise; the app writes its run report of that frame.
//
// An object path that names no active object when its time comes stops the script: failed() turns
// true, error() gives "line N: reason", the error is logged and the app is asked to quit. The app then
// exits with status 2. In the app:
//
//   engine::InputScriptPlayer player;
//   if (!player.Load(path, &error)) { /* print error, exit 2 */ }
//   player.onScreenshot = [&](const std::string& file) { /* write a screenshot */ };
//   inputSystem.AddSource(&player);
//   ... after the loop: if (player.failed()) exit 2
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/input/input_script.h"
#include "platform/input/input_system.h"

namespace engine {

class InputScriptPlayer final : public InputSource {
  public:
    static constexpr std::int64_t kClickFinger = 9000;      // taps
    static constexpr std::int64_t kFirstHoldFinger = 9001;  // down/up, one per path
    static constexpr std::int32_t kScriptPad = 9000;        // the pad_* actions' controller

    InputScriptPlayer() = default;
    explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

    bool Load(const std::string& path, std::string* error = nullptr);

    std::function<void(const std::string&)> onScreenshot;
    std::function<void(const std::string&)> onReport;
    std::function<void(const std::string&)> onPlace;

    void Pump(InputSystem& input) override;

    double clock() const { return clock_; }
    bool finished() const { return next_ >= script_.actions.size() || failed_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

  private:
    bool Perform(const InputAction& a, InputSystem& input);
    void Fail(const InputAction& a, const std::string& reason);

    InputScript script_;
    std::size_t next_ = 0;
    double clock_ = 0.0;
    bool failed_ = false;
    std::string error_;
    std::map<std::string, std::int64_t> held_;
    std::int64_t nextFinger_ = kFirstHoldFinger;
};

}  // namespace engine
