#pragma once
// The player's red-light runs of this drive: how many, the last few with time and place, and an event
// for whoever hands out the tickets. Cleared when a drive starts.
#include <cstddef>
#include <deque>

#include <glm/glm.hpp>

#include "platform/event.h"

class RedLightRecord {
  public:
    struct Run {
        double time = 0.0;  // game time of the run
        glm::vec3 place{0.0f};
    };
    static constexpr std::size_t kKept = 8;

    static void Record(glm::vec3 place);
    static int Count() { return count_; }
    // Oldest first, at most kKept.
    static const std::deque<Run>& Recent() { return recent_; }
    static void Reset();

    static inline engine::Event<const Run&> OnRun;

  private:
    static inline int count_ = 0;
    static inline std::deque<Run> recent_;
};
