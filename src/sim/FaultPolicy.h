// Every fault the simulated device injects, decided from one seed: each decision is
// a pure function of the seed, the kind of fault and the position of what it acts on
// (a video datagram's frame number and fragment index; a control reply's connection
// and message number). The same seed therefore replays the same faults whatever the
// timing of the device's threads, and a different seed gives a different sequence.
//
// Threads: a FaultPolicy never changes after construction; any thread may call it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/SimConfig.h"

namespace vantelsor::sim {

enum class FaultKind : uint8_t {
    kLoss = 1,
    kReorder,
    kDuplicate,
    kDamage,
    kGarbage,
    kHostileReply,     // a control reply replaced by a broken one
    kHostileDatagram,  // a video datagram replaced by a broken one
};

// How a hostile device breaks one message (a control reply or a video datagram).
enum class Breakage : uint8_t {
    kNone = 0,
    kCut,               // only its first bytes
    kPadded,            // followed by garbage
    kGarbageAfterType,  // the right type (or header) followed by garbage of the same size
    kRepeated,          // sent twice
    kWrongType,         // another type byte
    kLyingLength,       // its length field claims up to 64 KiB more than is sent
    kNothing,           // not sent at all
};
inline constexpr int kBreakageKinds = 7;  // every kind but kNone
const char* BreakageName(Breakage kind);  // "cut", "padded", "garbage-after-type", ...
std::optional<Breakage> ParseBreakage(std::string_view name);  // kNone is not a name

// Where a message keeps what a hostile device keeps or lies about.
struct MessageShape {
    int kept = 1;          // bytes kGarbageAfterType keeps: the type byte, a datagram's header
    int lengthOffset = 1;  // the length field kLyingLength rewrites (big-endian) ...
    int lengthSize = 2;    // ... 1 to 4 bytes; a shorter message is lengthened to hold it
};

// What a hostile device sends instead of one message.
struct BrokenMessage {
    Breakage kind = Breakage::kNone;
    std::vector<uint8_t> bytes;  // what is sent instead (empty for kNothing)
    std::string note;            // for the trace, e.g. "cut to 3 of 10 bytes"
};

// What happens to one video datagram.
struct DatagramFate {
    bool lost = false;        // not sent at all (nothing else applies)
    bool damaged = false;     // its header damaged, so a client must reject it
    bool reordered = false;   // held back and sent after the datagram that follows it
    bool duplicated = false;  // sent twice
    bool operator==(const DatagramFate&) const = default;
};

class FaultPolicy {
  public:
    explicit FaultPolicy(uint64_t seed) : seed_(seed) {}

    uint64_t seed() const { return seed_; }

    // A number in [0, 1), uniform over seeds and positions.
    static double Draw(uint64_t seed, FaultKind kind, uint64_t position, uint64_t index);

    // The fate of fragment `fragment` of frame `frame` under the probabilities `p`.
    DatagramFate Datagram(const VideoFaults& p, uint32_t frame, int fragment) const;

    // The `count` bytes sent instead of the reply to the `message`-th message (from 1)
    // of connection `connection`.
    std::vector<uint8_t> Garbage(int connection, int message, size_t count) const;

    // With probability `p`, the broken form of the `message`-th reply (from 1) of
    // connection `connection`; kNone (the reply as it is) otherwise.
    BrokenMessage HostileReply(double p, int connection, int message,
                               const std::vector<uint8_t>& reply, const MessageShape& shape) const;
    // The reply broken the way `how` says (never kNone), whatever the probability.
    BrokenMessage ReplyBrokenAs(Breakage how, int connection, int message,
                                const std::vector<uint8_t>& reply, const MessageShape& shape) const;
    // The same for fragment `fragment` of frame `frame` of the video stream.
    BrokenMessage HostileDatagram(double p, uint32_t frame, int fragment,
                                  const std::vector<uint8_t>& datagram,
                                  const MessageShape& shape) const;

  private:
    BrokenMessage Break(FaultKind kind, double p, uint64_t position,
                        const std::vector<uint8_t>& message, const MessageShape& shape) const;
    BrokenMessage Apply(Breakage how, FaultKind kind, uint64_t position,
                        const std::vector<uint8_t>& message, const MessageShape& shape) const;
    std::vector<uint8_t> Bytes(FaultKind kind, uint64_t position, uint64_t from,
                               size_t count) const;

    uint64_t seed_;
};

}  // namespace vantelsor::sim
