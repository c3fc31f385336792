/*
 * Turns a seed into repeatable chance. Each decision hashes the seed, the kind of fault, a
 * position (connection and message number, or frame and fragment) and a draw index into a number
 * in [0, 1), so the same seed breaks the same messages the same way whatever the order of calls.
 * Datagram decides a fragment's fate; Garbage and Bytes give pseudo-random bytes. HostileReply and
 * HostileDatagram let Break decide whether and how to break a message, ReplyBrokenAs forces the
 * way, and Apply breaks it with amounts drawn for its place. The policy keeps only its seed.
 */
#include "sim/FaultPolicy.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

namespace vantelsor::sim {
namespace {

// SplitMix64's finaliser: every input bit reaches every output bit, so positions
// next to each other give unrelated draws.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

// Mixing after each input lets every input change the whole result, so draws at neighbouring
// positions or indexes share nothing.
uint64_t Hash(uint64_t seed, FaultKind kind, uint64_t position, uint64_t index) {
    uint64_t h = Mix(seed);
    h = Mix(h ^ static_cast<uint64_t>(kind));
    h = Mix(h ^ position);
    return Mix(h ^ index);
}

// The connection goes in the high 32 bits and the message number in the low 32: connection 3,
// message 5 gives 0x0000000300000005.
uint64_t ConnectionPosition(int connection, int message) {
    return static_cast<uint64_t>(static_cast<uint32_t>(connection)) << 32 |
           static_cast<uint32_t>(message);
}

// A double because it is scaled by a draw in [0, 1): the padding is 1 + floor(amount × 64), from 1
// to 64 bytes.
constexpr double kMaxPadding = 64;      // garbage bytes after a padded message, at most
// Draws 0 to 3 make Break's decisions; starting garbage at 16 keeps its bytes apart from them.
constexpr uint64_t kGarbageDraws = 16;  // the draw index garbage bytes start at
constexpr uint32_t kMaxLie = 65536;     // a lying length claims at most this much more

// Rewrites the length field of `bytes` to claim 1..kMaxLie bytes more than it said
// (saturating at what the field holds); returns the note for the trace.
std::string Lie(const MessageShape& shape, double amount, std::vector<uint8_t>* bytes) {
    // The field is 1 to 4 bytes, so its largest value fits in a uint64_t; a negative offset counts
    // as 0.
    const int size = std::clamp(shape.lengthSize, 1, 4);
    const auto offset = static_cast<size_t>(std::max(shape.lengthOffset, 0));
    // A message too short to hold the field is extended with zero bytes, so the lie always has a
    // field to go in.
    if (bytes->size() < offset + size) bytes->resize(offset + size);
    uint64_t said = 0;
    // The field is read big-endian; the claim is written back the same way.
    for (int i = 0; i < size; ++i) said = said << 8 | (*bytes)[offset + i];
    const uint64_t most = (uint64_t{1} << (8 * size)) - 1;
    // Example: a 2-byte field saying 16 with amount 0.5 claims 16 + 1 + 32768 = 32785; a claim
    // above 65535 would be cut to 65535.
    const uint64_t claim = std::min(said + 1 + static_cast<uint64_t>(amount * kMaxLie), most);
    for (int i = 0; i < size; ++i) {
        (*bytes)[offset + i] = static_cast<uint8_t>(claim >> (8 * (size - 1 - i)));
    }
    return "length field at " + std::to_string(offset) + " says " + std::to_string(claim) +
           " instead of " + std::to_string(said);
}

}  // namespace

// A draw is always below 1, so a probability of 1 always fires and 0 never does.
double FaultPolicy::Draw(uint64_t seed, FaultKind kind, uint64_t position, uint64_t index) {
    // The top 53 bits, as many as a double holds exactly.
    return static_cast<double>(Hash(seed, kind, position, index) >> 11) * 0x1.0p-53;
}

DatagramFate FaultPolicy::Datagram(const VideoFaults& p, uint32_t frame, int fragment) const {
    const auto index = static_cast<uint64_t>(fragment);
    DatagramFate fate;
    fate.lost = Draw(seed_, FaultKind::kLoss, frame, index) < p.loss;
    // A lost fragment gets no further draws; the other three are independent, so one fragment can
    // be damaged, reordered and duplicated at once.
    if (fate.lost) return fate;
    fate.damaged = Draw(seed_, FaultKind::kDamage, frame, index) < p.damage;
    fate.reordered = Draw(seed_, FaultKind::kReorder, frame, index) < p.reorder;
    fate.duplicated = Draw(seed_, FaultKind::kDuplicate, frame, index) < p.duplicate;
    return fate;
}

std::vector<uint8_t> FaultPolicy::Garbage(int connection, int message, size_t count) const {
    return Bytes(FaultKind::kGarbage, ConnectionPosition(connection, message), 0, count);
}

std::vector<uint8_t> FaultPolicy::Bytes(FaultKind kind, uint64_t position, uint64_t from,
                                        size_t count) const {
    std::vector<uint8_t> bytes(count);
    // Each hash gives eight bytes, low byte first, from draw index `from + i / 8`: 10 bytes use
    // two draws, the second for its low two bytes only. A count of 0 gives no bytes.
    for (size_t i = 0; i < count; i += 8) {
        const uint64_t word = Hash(seed_, kind, position, from + i / 8);
        for (size_t k = 0; k < 8 && i + k < count; ++k) {
            bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
        }
    }
    return bytes;
}

std::optional<Breakage> ParseBreakage(std::string_view name) {
    // Only kinds 1 to kBreakageKinds are tried, so "none" is not accepted.
    for (int k = 1; k <= kBreakageKinds; ++k) {
        if (name == BreakageName(static_cast<Breakage>(k))) return static_cast<Breakage>(k);
    }
    return std::nullopt;
}

const char* BreakageName(Breakage kind) {
    switch (kind) {
        case Breakage::kNone:
            return "none";
        case Breakage::kCut:
            return "cut";
        case Breakage::kPadded:
            return "padded";
        case Breakage::kGarbageAfterType:
            return "garbage-after-type";
        case Breakage::kRepeated:
            return "repeated";
        case Breakage::kWrongType:
            return "wrong-type";
        case Breakage::kLyingLength:
            return "lying-length";
        case Breakage::kNothing:
            return "nothing";
    }
    // Reached only for a value that is none of the enumerators.
    return "?";
}

BrokenMessage FaultPolicy::HostileReply(double p, int connection, int message,
                                        const std::vector<uint8_t>& reply,
                                        const MessageShape& shape) const {
    return Break(FaultKind::kHostileReply, p, ConnectionPosition(connection, message), reply,
                 shape);
}

BrokenMessage FaultPolicy::HostileDatagram(double p, uint32_t frame, int fragment,
                                           const std::vector<uint8_t>& datagram,
                                           const MessageShape& shape) const {
    // The frame number fills the high 32 bits and the fragment the low 32, as ConnectionPosition
    // does for replies.
    const uint64_t position = uint64_t{frame} << 32 | static_cast<uint32_t>(fragment);
    return Break(FaultKind::kHostileDatagram, p, position, datagram, shape);
}

// Draw 0 decides whether the message breaks, draw 1 how, draw 2 by how much, draw 3
// the wrong type; garbage bytes come from draws kGarbageDraws on.
BrokenMessage FaultPolicy::Break(FaultKind kind, double p, uint64_t position,
                                 const std::vector<uint8_t>& message,
                                 const MessageShape& shape) const {
    // An empty message is never broken, and draw 0 fires with probability `p`.
    if (message.empty() || Draw(seed_, kind, position, 0) >= p) {
        return {Breakage::kNone, message, {}};
    }
    // Scaling draw 1 by kBreakageKinds and adding 1 picks each kind except kNone equally often.
    const auto how = static_cast<Breakage>(
        1 + static_cast<int>(Draw(seed_, kind, position, 1) * kBreakageKinds));
    return Apply(how, kind, position, message, shape);
}

BrokenMessage FaultPolicy::ReplyBrokenAs(Breakage how, int connection, int message,
                                         const std::vector<uint8_t>& reply,
                                         const MessageShape& shape) const {
    // Uses the same fault kind and position as HostileReply, so a forced breakage uses the same
    // amounts a drawn one of that kind would have used there.
    if (reply.empty()) return {Breakage::kNone, reply, {}};
    return Apply(how, FaultKind::kHostileReply, ConnectionPosition(connection, message), reply,
                 shape);
}

// Breaks `message` the way `how` says, with the amounts drawn for its place.
BrokenMessage FaultPolicy::Apply(Breakage how, FaultKind kind, uint64_t position,
                                 const std::vector<uint8_t>& message,
                                 const MessageShape& shape) const {
    BrokenMessage out{how, message, {}};
    const double amount = Draw(seed_, kind, position, 2);
    const size_t size = message.size();
    const std::string of = " of " + std::to_string(size) + " bytes";
    switch (out.kind) {
        case Breakage::kCut: {
            // At least one byte goes; a one-byte message is cut to nothing.
            const auto kept = static_cast<size_t>(amount * static_cast<double>(size));
            // A draw below 1 keeps at most size − 1 bytes: 10 bytes with amount 0.37 keep 3, and a
            // 1-byte message keeps none.
            out.bytes.resize(std::min(kept, size - 1));
            out.note = "cut to " + std::to_string(out.bytes.size()) + of;
            break;
        }
        case Breakage::kPadded: {
            const auto extra = 1 + static_cast<size_t>(amount * kMaxPadding);
            const auto garbage = Bytes(kind, position, kGarbageDraws, extra);
            out.bytes.insert(out.bytes.end(), garbage.begin(), garbage.end());
            out.note = "padded with " + std::to_string(extra) + " garbage bytes" + of;
            break;
        }
        case Breakage::kGarbageAfterType: {
            // The first `kept` bytes stay (at least 1, at most all) and garbage replaces the rest
            // byte for byte; a message no longer than `kept` still gets one garbage byte.
            const size_t kept = std::min(static_cast<size_t>(std::max(shape.kept, 1)), size);
            const auto garbage =
                Bytes(kind, position, kGarbageDraws, std::max<size_t>(size - kept, 1));
            out.bytes.resize(kept);
            out.bytes.insert(out.bytes.end(), garbage.begin(), garbage.end());
            out.note = "garbage after the first " + std::to_string(kept) + of;
            break;
        }
        case Breakage::kRepeated:
            out.bytes.insert(out.bytes.end(), message.begin(), message.end());
            out.note = "sent twice" + of;
            break;
        case Breakage::kWrongType: {
            // Half of the wrong types are other types of the protocol, which a
            // client is likelier to take for something it waits for.
            const double pick = Draw(seed_, kind, position, 3);
            // Below 0.5 the type is 0xA1 + floor(pick × 44), from 0xA1 to 0xB6; otherwise
            // floor(pick × 512) − 256 covers 0 to 255.
            auto type = static_cast<uint8_t>(pick < 0.5 ? 0xA1 + static_cast<int>(pick * 44)
                                                        : static_cast<int>(pick * 512) - 256);
            // Flipping the lowest bit makes the type always differ from the real one.
            if (type == message[0]) type ^= 0x01;
            out.bytes[0] = type;
            char text[48];
            std::snprintf(text, sizeof text, "type 0x%02X instead of 0x%02X", type, message[0]);
            out.note = text + of;
            break;
        }
        // The lie is written into the copy, which Lie may extend to fit the field.
        case Breakage::kLyingLength:
            out.note = Lie(shape, amount, &out.bytes) + of;
            break;
        // An empty result means nothing is sent.
        case Breakage::kNothing:
            out.bytes.clear();
            out.note = "withheld" + of;
            break;
        case Breakage::kNone:
            break;
    }
    return out;
}

}  // namespace vantelsor::sim
