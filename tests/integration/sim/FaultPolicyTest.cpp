// The simulated device's fault decisions: a pure function of the seed and the place
// a fault acts on, so a seed replays its faults and another seed gives others.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "sim/FaultPolicy.h"

namespace vantelsor::test {
namespace {

constexpr sim::VideoFaults kSome{0.05, 0.05, 0.05, 0.02};

// Builds 200 frames of 20 fragments each, so 4000 fates in frame-major order; comparing two
// sequences checks every fate at its own place, not just the overall counts.
std::vector<sim::DatagramFate> Sequence(const sim::FaultPolicy& policy, const sim::VideoFaults& p) {
    std::vector<sim::DatagramFate> fates;
    for (uint32_t frame = 0; frame < 200; ++frame) {
        for (int fragment = 0; fragment < 20; ++fragment) {
            fates.push_back(policy.Datagram(p, frame, fragment));
        }
    }
    return fates;
}

TEST(FaultPolicyTest, TheSameSeedGivesTheSameFaultsAndAnotherSeedOthers) {
    // Two policies built from the same seed must give equal sequences, and the neighbouring seed
    // 43 must differ somewhere in the 4000 fates. Garbage is checked the same way, with its
    // arguments ordered connection, message, length as in the device tests.
    const auto first = Sequence(sim::FaultPolicy(42), kSome);
    EXPECT_EQ(Sequence(sim::FaultPolicy(42), kSome), first);
    EXPECT_NE(Sequence(sim::FaultPolicy(43), kSome), first);
    EXPECT_EQ(sim::FaultPolicy(42).Garbage(3, 9, 21), sim::FaultPolicy(42).Garbage(3, 9, 21));
    EXPECT_NE(sim::FaultPolicy(43).Garbage(3, 9, 21), sim::FaultPolicy(42).Garbage(3, 9, 21));
}

TEST(FaultPolicyTest, EachPlaceDrawsOnItsOwn) {
    // The policy object serves only the Garbage checks below; Draw is static and takes the seed
    // itself, with the fault kind and two place indices.
    const sim::FaultPolicy policy(5);
    // Neighbouring places and kinds are unrelated: no two of these agree.
    const double draws[] = {
        sim::FaultPolicy::Draw(5, sim::FaultKind::kLoss, 0, 0),
        sim::FaultPolicy::Draw(5, sim::FaultKind::kLoss, 0, 1),
        sim::FaultPolicy::Draw(5, sim::FaultKind::kLoss, 1, 0),
        sim::FaultPolicy::Draw(5, sim::FaultKind::kDamage, 0, 0),
        sim::FaultPolicy::Draw(6, sim::FaultKind::kLoss, 0, 0),
    };
    // Every draw must lie in [0, 1), and each of the 10 pairs among the five draws must differ;
    // streaming i and k names the pair that collided.
    for (size_t i = 0; i < std::size(draws); ++i) {
        EXPECT_GE(draws[i], 0.0);
        EXPECT_LT(draws[i], 1.0);
        for (size_t k = i + 1; k < std::size(draws); ++k) EXPECT_NE(draws[i], draws[k]) << i << k;
    }
    // Garbage of one message is not a prefix of a longer one elsewhere, nor of the next message.
    EXPECT_NE(policy.Garbage(1, 1, 16), policy.Garbage(1, 2, 16));
    EXPECT_NE(policy.Garbage(1, 1, 16), policy.Garbage(2, 1, 16));
    // Garbage returns exactly the requested length, and a length of zero gives an empty result.
    EXPECT_EQ(policy.Garbage(1, 1, 5).size(), 5u);
    EXPECT_TRUE(policy.Garbage(1, 1, 0).empty());
}

TEST(FaultPolicyTest, ProbabilitiesHoldOverManyDatagrams) {
    struct Case {
        sim::VideoFaults p;
        // Expected share of each fate. The last case scales every fate except loss by 0.9, the
        // share left after a 0.1 loss, because a lost datagram carries no other fate.
        double lost, damaged, reordered, duplicated;
    } cases[] = {
        {{}, 0, 0, 0, 0},
        {{1, 0, 0, 0}, 1, 0, 0, 0},
        {{0, 1, 1, 1}, 0, 1, 1, 1},
        {{0.1, 0.2, 0.3, 0.4}, 0.1, 0.4 * 0.9, 0.2 * 0.9, 0.3 * 0.9},
    };
    // A fixed seed makes every run draw the same 4000 fates, so the tolerance checks below give
    // the same result on every run.
    const sim::FaultPolicy policy(2024);
    for (const Case& c : cases) {
        // The fate flags are added as 0 or 1, so each sum counts the datagrams that had that fate.
        double lost = 0, damaged = 0, reordered = 0, duplicated = 0, n = 0;
        for (const sim::DatagramFate& f : Sequence(policy, c.p)) {
            ++n;
            lost += f.lost;
            damaged += f.damaged;
            reordered += f.reordered;
            duplicated += f.duplicated;
            // A lost datagram has no other fate.
            if (f.lost) {
                EXPECT_FALSE(f.damaged || f.reordered || f.duplicated);
            }
        }
        // 4000 datagrams: within two percentage points of each probability.
        EXPECT_NEAR(lost / n, c.lost, 0.02) << c.p.loss;
        EXPECT_NEAR(damaged / n, c.damaged, 0.02) << c.p.damage;
        EXPECT_NEAR(reordered / n, c.reordered, 0.02) << c.p.reorder;
        EXPECT_NEAR(duplicated / n, c.duplicated, 0.02) << c.p.duplicate;
    }
}

// A reply with a 32-bit length field at offset 2, like the log reply's header.
const std::vector<uint8_t> kLogLike{0xAB, 0x00, 0x00, 0x00, 0x00, 0x04, 1, 2, 3, 4};
// Read against the datagram test below: one leading byte that garbage leaves alone, then a length
// field at offset 2 that is 4 bytes wide, matching kLogLike.
constexpr sim::MessageShape kLogShape{1, 2, 4};

// Breaks messages 1 to count of connection 1 at probability p, always starting from the unchanged
// kLogLike.
std::vector<sim::BrokenMessage> Replies(const sim::FaultPolicy& policy, double p, int count) {
    std::vector<sim::BrokenMessage> out;
    for (int message = 1; message <= count; ++message) {
        out.push_back(policy.HostileReply(p, 1, message, kLogLike, kLogShape));
    }
    return out;
}

// Reads bytes 2 to 5 as a big-endian 32-bit value; for kLogLike this gives 4. The caller must
// already have checked that there are at least six bytes.
uint32_t LengthField(const std::vector<uint8_t>& bytes) {
    return uint32_t{bytes[2]} << 24 | uint32_t{bytes[3]} << 16 | uint32_t{bytes[4]} << 8 | bytes[5];
}

bool StartsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& prefix) {
    // The size check comes first so that std::equal never reads past the end of bytes.
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// What each kind of breakage must have done to kLogLike.
void ExpectShapeOf(const sim::BrokenMessage& b) {
    const auto& m = kLogLike;
    const auto& got = b.bytes;
    // Labels every failure below with the breakage name and its note, so a broken case can be
    // found among the 400.
    SCOPED_TRACE(sim::BreakageName(b.kind) + (" " + b.note));
    EXPECT_FALSE(b.note.empty());
    switch (b.kind) {
        case sim::Breakage::kCut:
            // A cut must be a strict prefix of the original.
            EXPECT_LT(got.size(), m.size());
            EXPECT_TRUE(std::equal(got.begin(), got.end(), m.begin()));
            break;
        case sim::Breakage::kPadded:
            EXPECT_GT(got.size(), m.size());
            // Padding keeps the whole original and adds between 1 and 64 bytes.
            EXPECT_LE(got.size(), m.size() + 64);
            EXPECT_TRUE(StartsWith(got, m));
            break;
        case sim::Breakage::kGarbageAfterType:
            EXPECT_EQ(got.size(), m.size());
            EXPECT_EQ(got[0], m[0]);
            EXPECT_NE(got, m);
            break;
        case sim::Breakage::kRepeated: {
            std::vector<uint8_t> twice = m;
            twice.insert(twice.end(), m.begin(), m.end());
            EXPECT_EQ(got, twice);
            break;
        }
        case sim::Breakage::kWrongType:
            // ASSERT_EQ leaves the function on a size mismatch, before the indexing and std::equal
            // below can run past the end.
            ASSERT_EQ(got.size(), m.size());
            EXPECT_NE(got[0], m[0]);
            EXPECT_TRUE(std::equal(got.begin() + 1, got.end(), m.begin() + 1));
            break;
        case sim::Breakage::kLyingLength:
            ASSERT_EQ(got.size(), m.size());
            // The length field must claim between 1 and 65536 more bytes than the message has,
            // while the payload after the field stays untouched.
            EXPECT_GT(LengthField(got), LengthField(m));
            EXPECT_LE(LengthField(got), LengthField(m) + 65536);
            EXPECT_TRUE(std::equal(got.begin() + 6, got.end(), m.begin() + 6));
            break;
        case sim::Breakage::kNothing:
            EXPECT_TRUE(got.empty());
            break;
        case sim::Breakage::kNone:
            // At probability 1 the callers never expect an unbroken reply.
            ADD_FAILURE() << "not broken";
            break;
    }
}

TEST(FaultPolicyTest, HostileRepliesReplayFromTheSeed) {
    const auto first = Replies(sim::FaultPolicy(7), 0.5, 300);
    const auto again = Replies(sim::FaultPolicy(7), 0.5, 300);
    const auto other = Replies(sim::FaultPolicy(8), 0.5, 300);
    bool differs = false;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].kind, first[i].kind) << i;
        EXPECT_EQ(again[i].bytes, first[i].bytes) << i;
        EXPECT_EQ(again[i].note, first[i].note) << i;
        // Seed 8 only needs to differ from seed 7 in one reply's kind or bytes across all 300.
        differs = differs || other[i].kind != first[i].kind || other[i].bytes != first[i].bytes;
    }
    EXPECT_TRUE(differs);
    // The same message number on another connection draws on its own.
    const sim::FaultPolicy policy(7);
    int sameAsConnectionOne = 0;
    for (int message = 1; message <= 50; ++message) {
        // Replies from connections 1 and 2 can agree by chance, for example when both draw a
        // breakage that yields the same bytes, so the test only requires that fewer than half of
        // the 50 match.
        sameAsConnectionOne += policy.HostileReply(1, 2, message, kLogLike, kLogShape).bytes ==
                               policy.HostileReply(1, 1, message, kLogLike, kLogShape).bytes;
    }
    EXPECT_LT(sameAsConnectionOne, 25);
}

TEST(FaultPolicyTest, EveryKindOfBreakageIsReachedAndHasItsShape) {
    std::set<sim::Breakage> seen;
    for (const sim::BrokenMessage& b : Replies(sim::FaultPolicy(2026), 1, 400)) {
        seen.insert(b.kind);
        ExpectShapeOf(b);
    }
    // kNone counts as a failure in ExpectShapeOf, so this passes only if kBreakageKinds equals the
    // number of breaking kinds actually reached.
    EXPECT_EQ(seen.size(), size_t(sim::kBreakageKinds));
}

TEST(FaultPolicyTest, ProbabilityZeroChangesNothingAndOneBreaksEveryReply) {
    struct Case {
        double p;
        double broken;  // the share of broken replies
    } cases[] = {{0, 0}, {1, 1}, {0.25, 0.25}};
    for (const Case& c : cases) {
        double broken = 0;
        // 2000 replies, so the 0.03 tolerance allows 60 replies either way; every unbroken reply
        // must be the original bytes with an empty note.
        const auto replies = Replies(sim::FaultPolicy(11), c.p, 2000);
        for (const sim::BrokenMessage& b : replies) {
            broken += b.kind != sim::Breakage::kNone;
            if (b.kind == sim::Breakage::kNone) {
                EXPECT_EQ(b.bytes, kLogLike);
                EXPECT_TRUE(b.note.empty());
            }
        }
        EXPECT_NEAR(broken / double(replies.size()), c.broken, 0.03) << c.p;
    }
}

// Messages too short for their shape still break safely: a one-byte reply, a
// two-byte reply whose length field is made room for.
TEST(FaultPolicyTest, ShortMessagesBreakWithinTheirBytes) {
    const sim::FaultPolicy policy(3);
    std::set<sim::Breakage> seen;
    for (int message = 1; message <= 400; ++message) {
        // Both the one-byte and the two-byte reply use an empty shape, so the policy has to place
        // any length field itself.
        for (const std::vector<uint8_t>& m : {std::vector<uint8_t>{0xA1}, {0xA1, 0x00}}) {
            const sim::BrokenMessage b = policy.HostileReply(1, 1, message, m, {});
            seen.insert(b.kind);
            if (b.kind == sim::Breakage::kCut) {
                EXPECT_LT(b.bytes.size(), m.size());
            }
            if (b.kind == sim::Breakage::kLyingLength) {
                // Whichever reply it started from, a lying length comes out as three bytes, with a
                // nonzero big-endian value in bytes 1 and 2.
                ASSERT_EQ(b.bytes.size(), 3u);
                EXPECT_GT(b.bytes[1] << 8 | b.bytes[2], 0);
            }
            if (b.kind == sim::Breakage::kGarbageAfterType) {
                EXPECT_EQ(b.bytes[0], 0xA1);
                // Garbage keeps the type byte and yields two bytes, so the one-byte reply gains a
                // byte.
                EXPECT_EQ(b.bytes.size(), 2u);
            }
        }
    }
    EXPECT_EQ(seen.size(), size_t(sim::kBreakageKinds));
    // Nothing to break in an empty message.
    EXPECT_EQ(policy.HostileReply(1, 1, 1, {}, {}).kind, sim::Breakage::kNone);
}

// A datagram keeps its header in front of the garbage, and lies in its payload length.
TEST(FaultPolicyTest, DatagramsKeepTheirHeaderBeforeGarbage) {
    std::vector<uint8_t> datagram(200);
    // Each byte holds its own index, so any byte that is moved or changed shows up in the
    // comparisons.
    for (size_t i = 0; i < datagram.size(); ++i) datagram[i] = static_cast<uint8_t>(i);
    // An 80-byte header that garbage must leave alone, with a 4-byte length field at offset 76
    // that ends where the header ends.
    const sim::MessageShape shape{80, 76, 4};
    const sim::FaultPolicy policy(12);
    std::set<sim::Breakage> seen;
    for (uint32_t frame = 0; frame < 100; ++frame) {
        for (int fragment = 0; fragment < 5; ++fragment) {
            const auto b = policy.HostileDatagram(1, frame, fragment, datagram, shape);
            seen.insert(b.kind);
            // Breaking the same frame and fragment a second time must give the same bytes.
            EXPECT_EQ(b.bytes, policy.HostileDatagram(1, frame, fragment, datagram, shape).bytes);
            if (b.kind == sim::Breakage::kGarbageAfterType) {
                ASSERT_EQ(b.bytes.size(), datagram.size());
                EXPECT_TRUE(std::equal(datagram.begin(), datagram.begin() + 80, b.bytes.begin()));
                EXPECT_FALSE(
                    std::equal(datagram.begin() + 80, datagram.end(), b.bytes.begin() + 80));
            }
            if (b.kind == sim::Breakage::kLyingLength) {
                // A lying length may change only the field at offset 76 or later; the 76 bytes
                // before it stay as they were.
                EXPECT_TRUE(std::equal(datagram.begin(), datagram.begin() + 76, b.bytes.begin()));
            }
        }
    }
    EXPECT_EQ(seen.size(), size_t(sim::kBreakageKinds));
    // At probability zero the datagram comes back byte for byte.
    EXPECT_EQ(policy.HostileDatagram(0, 1, 1, datagram, shape).bytes, datagram);
}

}  // namespace
}  // namespace vantelsor::test
