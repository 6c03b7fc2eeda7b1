#pragma once
// Turns fed InputEvents into the Input state game code reads, at the engine's Input phase.
//
// Feed() may be called at any time (the window layer between frames, a script player from its
// Pump); events wait in order and are applied at the next Input phase. A touch that begins and ends
// within one frame keeps its end (and everything fed after it) for the following frame, so code that
// polls for TouchPhase::Began still sees a quick tap. Each applied pointer event is also handed to
// the EventSystem, in order, so UI presses and releases are never merged away. Losing focus or going
// to the background releases everything held, as the releases themselves will not be reported.
#include <deque>
#include <vector>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/input/input_event.h"

namespace engine {

class InputSystem;

// Something that produces events once per frame, just before they are applied (a script player).
class InputSource {
  public:
    virtual ~InputSource() = default;
    virtual void Pump(InputSystem& input) = 0;
};

class InputSystem final : public EngineSystem {
  public:
    InputSystem() = default;
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void Feed(const InputEvent& event);
    void AddSource(InputSource* source);
    void RemoveSource(InputSource* source);

    std::size_t pendingCount() const { return queue_.size(); }

    void Input() override;
    void Shutdown() override;
    // Forgets every held key, button and touch (focus lost, app sent to the background).
    void ReleaseAll();

  private:
    void BeginFrame();
    // False: the event must wait for the next frame. `forward` false: nothing for the UI (a
    // repeated report of a finger already down).
    bool Apply(const InputEvent& e, bool& forward);
    bool ApplyPad(const InputEvent& e);
    static void ReleasePad(InputPadEntry& pad);

    std::deque<InputEvent> queue_;
    std::vector<InputSource*> sources_;
};

}  // namespace engine
