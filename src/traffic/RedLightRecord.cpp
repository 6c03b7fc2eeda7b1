#include "traffic/RedLightRecord.h"

#include "platform/time.h"

void RedLightRecord::Record(glm::vec3 place) {
    ++count_;
    recent_.push_back({engine::Time::time(), place});
    if (recent_.size() > kKept) recent_.pop_front();
    const Run run = recent_.back();  // a handler may reset the record while it runs
    OnRun.Raise(run);
}

void RedLightRecord::Reset() {
    count_ = 0;
    recent_.clear();
}
