// The waits between reconnect attempts: the first wait, then twice the one
// before, never more than the longest (1, 2, 4 ... 30 s). Pure; the owner's thread.
#pragma once

#include <cstdint>

#include "session/ReconnectTiming.h"

namespace vantelsor {

class ReconnectBackoff {
  public:
    explicit ReconnectBackoff(const ReconnectTiming& timing = {});

    // The wait before the next attempt, in milliseconds.
    uint32_t Next();
    // A connection stood again: the next loss starts from the first wait.
    void Reset();
    // Waits handed out since the last Reset.
    int attempts() const { return attempts_; }

  private:
    uint32_t first_;
    uint32_t max_;
    uint32_t next_;
    int attempts_ = 0;
};

}  // namespace vantelsor
