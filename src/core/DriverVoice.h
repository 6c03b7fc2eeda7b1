#pragma once
// Where the game asks the driver to say a line. The voices themselves (clips, the queue on one channel)
// arrive with the sound work; until a speaker is installed, a line is written to the log so that tests
// and the run's log show what would have been said.
#include <functional>

#include "core/DialogueEnums.h"
#include "platform/event.h"

class DriverVoice {
  public:
    // Installed by whoever plays the voices; unset, Play only logs.
    static inline std::function<void(DialogueEnums::DriverDialogue)> Speaker;
    // Every line asked for, after the speaker: tests and counters listen here.
    static inline engine::Event<DialogueEnums::DriverDialogue> OnSaid;

    static void Play(DialogueEnums::DriverDialogue line);
};
