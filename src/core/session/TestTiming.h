// A test-only way to shorten the protocol's timing constants, so that a short
// test run meets many time-outs and heartbeat verdicts: the environment variable
// VANTELSOR_TEST_TIME_DIVISOR=N (a whole number from 1 to 1000) divides them by N.
// The client, vantelsorctl and vantelsor-sim read it once, in main, before any
// thread starts; nothing else reads it. Production never sets it, and unset it
// changes nothing.
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "session/Timing.h"

namespace vantelsor {

inline constexpr const char* kTestTimeDivisorVariable = "VANTELSOR_TEST_TIME_DIVISOR";
inline constexpr uint32_t kMaxTestTimeDivisor = 1000;

// The divisor a value of the variable gives: 1 when `value` is null (unset);
// nothing when it is not a whole number from 1 to kMaxTestTimeDivisor.
std::optional<uint32_t> ParseTestTimeDivisor(const char* value);

// Reads the variable; on a bad value writes "<program>: ..." to standard error
// and returns nothing, and the program ends.
std::optional<uint32_t> ReadTestTimeDivisor(const char* program);

// `ms` divided by `divisor`, never below 1 ms.
uint32_t Shortened(uint32_t ms, uint32_t divisor);

// The reply and log time-outs, the heartbeat's period and verdict and the stale
// picture's age, divided; the heartbeat's poll interval stays, as it is the
// granularity of the verdict, not a wait of the protocol.
Timing Shortened(Timing timing, uint32_t divisor);

}  // namespace vantelsor
