/*
 * Reads a whole-number divisor from an environment variable and divides each timing value by it.
 * An unset variable gives 1; any other bad value is reported on standard error and gives no
 * divisor.
 */
#include "session/TestTiming.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vantelsor {

std::optional<uint32_t> ParseTestTimeDivisor(const char* value) {
    if (!value) return 1;
    uint32_t n = 0;
    // An empty value is refused, unlike an unset variable.
    if (!*value) return std::nullopt;
    for (const char* p = value; *p; ++p) {
        if (*p < '0' || *p > '9') return std::nullopt;
        n = n * 10 + static_cast<uint32_t>(*p - '0');
        // Checked after each digit, so a long number is refused as soon as it passes the limit.
        if (n > kMaxTestTimeDivisor) return std::nullopt;
    }
    if (n == 0) return std::nullopt;
    return n;
}

std::optional<uint32_t> ReadTestTimeDivisor(const char* program) {
    const char* value = std::getenv(kTestTimeDivisorVariable);
    const auto divisor = ParseTestTimeDivisor(value);
    if (!divisor) {
        std::fprintf(stderr, "%s: %s='%s' is not a whole number from 1 to %u (test use only)\n",
                     program, kTestTimeDivisorVariable, value, kMaxTestTimeDivisor);
    }
    return divisor;
}

uint32_t Shortened(uint32_t ms, uint32_t divisor) {
    // The result is at least 1, e.g. 5 ms divided by 10 gives 0, then 1, so no time-out becomes
    // zero; a divisor of 0 counts as 1.
    return std::max<uint32_t>(ms / std::max<uint32_t>(divisor, 1), 1);
}

Timing Shortened(Timing timing, uint32_t divisor) {
    timing.replyTimeoutMs = Shortened(timing.replyTimeoutMs, divisor);
    timing.logTimeoutMs = Shortened(timing.logTimeoutMs, divisor);
    timing.heartbeatPeriodMs = Shortened(timing.heartbeatPeriodMs, divisor);
    timing.heartbeatVerdictMs = Shortened(timing.heartbeatVerdictMs, divisor);
    timing.stalePictureMs = Shortened(timing.stalePictureMs, divisor);
    return timing;
}

}  // namespace vantelsor
