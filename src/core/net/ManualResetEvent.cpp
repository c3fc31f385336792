/*
 * A flag under a mutex, with a condition variable: Set and Abandon change the flag and wake all
 * waiters, and Reset only clears the signal.
 */
#include "net/ManualResetEvent.h"

#include <chrono>

namespace vantelsor {

void ManualResetEvent::Set() {
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    changed_.notify_all();
}

void ManualResetEvent::Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool ManualResetEvent::IsSet() const {
    std::lock_guard lock(mutex_);
    return signalled_;
}

uint32_t ManualResetEvent::Wait(uint32_t ms) {
    std::unique_lock lock(mutex_);
    // The predicate absorbs spurious wake-ups. Abandonment is checked first, so a signalled but
    // abandoned event still returns kWaitFailed.
    const bool ok = changed_.wait_for(lock, std::chrono::milliseconds(ms),
                                      [this] { return signalled_ || abandoned_; });
    if (abandoned_) return kWaitFailed;
    return ok ? kWaitSignalled : kWaitTimeout;
}

void ManualResetEvent::Abandon() {
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    changed_.notify_all();
}

}  // namespace vantelsor
