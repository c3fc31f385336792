// The timing of the desktop client's reconnecting option (--reconnect,
// RECONNECT=1): the waits between attempts after a lost connection, and how
// long the video may stay silent before the start datagram is sent again.
// Production uses these values; tests pass shorter ones.
#pragma once

#include <cstdint>

namespace vantelsor {

inline constexpr uint32_t kReconnectFirstDelayMs = 1000;  // then 2, 4, 8 ... seconds
inline constexpr uint32_t kReconnectMaxDelayMs = 30000;
inline constexpr uint32_t kStreamRestartMs = 5000;  // no datagram this long: ask again

struct ReconnectTiming {
    uint32_t firstDelayMs = kReconnectFirstDelayMs;
    uint32_t maxDelayMs = kReconnectMaxDelayMs;
    uint32_t streamRestartMs = kStreamRestartMs;
};

}  // namespace vantelsor
