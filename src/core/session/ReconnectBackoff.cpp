#include "session/ReconnectBackoff.h"

#include <algorithm>

namespace vantelsor {

ReconnectBackoff::ReconnectBackoff(const ReconnectTiming& timing)
    : first_(std::max<uint32_t>(1, timing.firstDelayMs)),
      max_(std::max(first_, timing.maxDelayMs)),
      next_(first_) {}

uint32_t ReconnectBackoff::Next() {
    const uint32_t wait = next_;
    // Doubling stops at the longest wait, so it can never overflow.
    next_ = next_ >= max_ / 2 ? max_ : next_ * 2;
    ++attempts_;
    return wait;
}

void ReconnectBackoff::Reset() {
    next_ = first_;
    attempts_ = 0;
}

}  // namespace vantelsor
