/*
 * Turns the simulator's argument list into a SimConfig. ParseCommandLine hands the arguments to a
 * fresh Parser, which first scans the whole list for --help, then walks it once: it sets
 * value-less flags directly and passes every other known option, together with the argument after
 * it, to Apply or ApplyVideo. Values are read by ParseNumber, ParseProbability, ParseKey or the
 * TYPE:N, TYPE:KIND and WxH splitters, which write a field only after its whole value has been
 * read. The first bad option or value ends the run with kError and a message in the caller's error
 * string, and fields set by earlier options stay set.
 */
#include "sim/SimCommandLine.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "input/KeyboardLayout.h"
#include "net/AddressText.h"
#include "sim/AccountsFile.h"
#include "sim/FaultPolicy.h"

namespace vantelsor::sim {
namespace {

// UsageText returns this text unchanged. The defaults it names come from SimConfig's initialisers
// rather than from the parser, so a default changed there must also be changed here by hand.
constexpr const char* kUsage =
    "usage: vantelsor-sim [options]\n"
    "A simulated IP KVM device (control connection) for tests and demonstrations.\n"
    "\n"
    "  --listen ADDR         IPv4 address to listen on (default 127.0.0.1)\n"
    "  --port N              control port (default 5552; 0: any free port)\n"
    "  --accounts FILE       accounts, one \"name password type\" a line (type 1\n"
    "                        administrator, 2 ordinary user; '#' starts a comment line);\n"
    "                        default admin/admin123 (1) and user/user1234 (2)\n"
    "  --version-status N    status of the version check reply 0xA1 (default 0)\n"
    "  --login-status N      force the status of every login reply 0xA3\n"
    "  --slots N             concurrent logged-in users (default 4)\n"
    "  --control-busy        refuse every operation-right request 0xA9 (0xFF)\n"
    "  --reboot-delay MS     after a reboot 0xB0, listen again after MS (default 3000)\n"
    "  --lock-leds N         target lock LEDs: bit 0 Num, bit 1 Caps, bit 2 Scroll\n"
    "  --layout L            the target's keyboard layout, for the text it types:\n"
    "                        us (default), uk, de, fr, es, it or ch-de\n"
    "  --key HEX16           session key for every connection (default: random)\n"
    "  --silent TYPE         never reply to messages of TYPE (repeatable)\n"
    "  --delay TYPE:MS       delay replies to TYPE by MS (repeatable)\n"
    "  --close-after N       close a connection on receiving its N-th message\n"
    "  --garbage TYPE:N      reply to TYPE with N bytes drawn from the seed (repeatable)\n"
    "  --break TYPE:KIND     break every reply to TYPE one way: cut, padded,\n"
    "                        garbage-after-type, repeated, wrong-type, lying-length or\n"
    "                        nothing (repeatable)\n"
    "  --hostile P           replace each reply, with probability P, by a broken one: cut\n"
    "                        short, padded with garbage, garbage after its type, repeated,\n"
    "                        a wrong type, a lying length field, or nothing (from --seed;\n"
    "                        each one written to the trace)\n"
    "  --seed S              seed of every injected fault (garbage bytes, video\n"
    "                        faults): the same seed replays the same faults (default 1)\n"
    "  --trace FILE|-        record every received message (\"-\": standard output)\n"
    "  --state FILE          keep accounts, settings, log and firmware in FILE (and\n"
    "                        FILE.firmware) across reboots and restarts\n"
    "  --account-write-fails answer every account write 0xA7 with 0xFE\n"
    "  --sleep-refused       do not take sleep time writes 0xB6\n"
    "  --log-clear-fails     answer the log clear 0xAC with 0xFF\n"
    "  --max-frame-rate N    answer higher video frame rates with 0xFFFF (default 30)\n"
    "  --firmware-refuse-chunk K  refuse firmware chunk K (status 1)\n"
    "  --firmware-wrong-ack K     acknowledge firmware chunk K with index K + 1\n"
    "\n"
    "Video (UDP, to every logged-in client that sends the start datagram 0xA5):\n"
    "  --video-port N        video port (default 5553; 0: any free port)\n"
    "  --size WxH            the target's screen (default 1280x1024)\n"
    "  --key-interval N      pictures between key frames (default 50)\n"
    "  --clock TEXT          show TEXT instead of the local time (a still picture)\n"
    "  --picture-out FILE    write each new picture, before encoding, to FILE (PPM)\n"
    "  --video-loss P        drop each datagram with probability P (0 to 1); which\n"
    "                        datagrams the video faults hit follows from --seed\n"
    "  --video-reorder P     send a datagram after the next one, probability P\n"
    "  --video-duplicate P   send a datagram twice, probability P\n"
    "  --video-damage P      damage a datagram's header, probability P\n"
    "  --video-garbage P     break a datagram the ways --hostile breaks replies,\n"
    "                        probability P\n"
    "  --help                show this text\n"
    "\n"
    "Numbers are decimal or hexadecimal with 0x. Prints \"vantelsor-sim listening on\n"
    "ADDR:PORT\" when ready; SIGINT or SIGTERM stop it. Exit status 2: bad arguments.\n";

// Decimal or 0x hexadecimal, no sign, no trailing characters, at most `max`.
bool ParseNumber(std::string_view text, uint64_t max, uint64_t* value) {
    // A "0x" or "0X" prefix counts only when a digit follows it. "0x" on its own stays base 10 and
    // then fails on the 'x'.
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Rejects an empty value. After the prefix is removed at least one character always remains.
    if (text.empty()) return false;
    uint64_t v = 0;
    for (char ch : text) {
        int digit;
        // Any character outside the base is rejected, including a sign, a space or a trailing
        // unit. For example "-1" and "12 " both fail.
        if (ch >= '0' && ch <= '9') {
            digit = ch - '0';
        } else if (base == 16 && ch >= 'a' && ch <= 'f') {
            digit = ch - 'a' + 10;
        } else if (base == 16 && ch >= 'A' && ch <= 'F') {
            digit = ch - 'A' + 10;
        } else {
            return false;
        }
        // Checked before it is computed: with a max of 2^64 - 1 the value would wrap.
        const auto d = static_cast<uint64_t>(digit);
        // For max 255 in base 10: with v = 25 and d = 6, (255 - 6) / 10 = 24 < 25, so 256 is
        // refused; with d = 5, (250) / 10 = 25 is not less than 25, so 255 is accepted. Testing d
        // > max first keeps max - d from wrapping when max is small, as with --lock-leds and a
        // digit 9.
        if (d > max || v > (max - d) / static_cast<uint64_t>(base)) return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    *value = v;
    return true;
}

// Takes exactly 16 hex digits without a 0x prefix. Each pair of characters becomes one byte, in
// order, after "0x" is put in front of it for ParseNumber. On failure some bytes may already be
// written, so the caller parses into a local key.
bool ParseKey(std::string_view text, SessionKey* key) {
    if (text.size() != 16) return false;
    for (size_t i = 0; i < 8; ++i) {
        uint64_t byte;
        if (!ParseNumber("0x" + std::string(text.substr(2 * i, 2)), 0xFF, &byte)) return false;
        (*key)[i] = static_cast<uint8_t>(byte);
    }
    return true;
}

// Options without a value.
constexpr std::string_view kFlags[] = {"--control-busy", "--account-write-fails", "--sleep-refused",
                                       "--log-clear-fails"};
// Options with one value.
constexpr std::string_view kValueOptions[] = {"--listen",
                                              "--port",
                                              "--accounts",
                                              "--version-status",
                                              "--login-status",
                                              "--slots",
                                              "--reboot-delay",
                                              "--lock-leds",
                                              "--layout",
                                              "--key",
                                              "--silent",
                                              "--delay",
                                              "--close-after",
                                              "--garbage",
                                              "--trace",
                                              "--state",
                                              "--firmware-refuse-chunk",
                                              "--firmware-wrong-ack",
                                              "--max-frame-rate",
                                              "--seed",
                                              "--hostile",
                                              "--break"};

// Options of the video stream, with one value.
constexpr std::string_view kVideoOptions[] = {
    "--video-port", "--size",          "--key-interval",    "--clock",        "--picture-out",
    "--video-loss", "--video-reorder", "--video-duplicate", "--video-damage", "--video-garbage"};

// A probability: a decimal number from 0 to 1.
bool ParseProbability(const std::string& text, double* out) {
    // The character check rejects forms strtod would accept: signs, exponents, hexadecimal, "inf",
    // "nan" and leading spaces. strtod then rejects "." and "1.2.3", because each leaves end on an
    // unread '.'.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    const double p = std::strtod(text.c_str(), &end);
    if (*end != '\0' || p < 0 || p > 1) return false;
    *out = p;
    return true;
}

// Linear search. The auto parameter lets it take any of the three option arrays.
bool OneOf(std::string_view option, const auto& names) {
    for (std::string_view name : names) {
        if (name == option) return true;
    }
    return false;
}

class Parser {
  public:
    // Both pointers belong to the caller. Every value is written straight into *config_, and the
    // message of a failure goes into *error_.
    Parser(SimConfig* config, std::string* error) : config_(config), error_(error) {}

    CommandLineResult Run(const std::vector<std::string>& args) {
        config_->listenAddress = 0x7F000001;
        // --help wins wherever it stands, even after a bad option or as another option's value:
        // "--clock --help" returns kHelp.
        for (const std::string& a : args) {
            if (a == "--help" || a == "-h") return CommandLineResult::kHelp;
        }
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (OneOf(a, kFlags)) {
                SetFlag(a);
            } else if (!OneOf(a, kValueOptions) && !OneOf(a, kVideoOptions)) {
                *error_ = a.rfind('-', 0) == 0 ? "unknown option '" + a + "'"
                                               : "unexpected argument '" + a + "'";
                return CommandLineResult::kError;
            } else if (i + 1 == args.size()) {
                *error_ = a + " needs a value";
                return CommandLineResult::kError;
            } else if (!Apply(a, args[++i])) {
                return CommandLineResult::kError;
            }
        }
        return CommandLineResult::kRun;
    }

  private:
    void SetFlag(const std::string& a) {
        // The ifs are independent. Repeating a flag just sets it again.
        if (a == "--control-busy") config_->controlBusy = true;
        if (a == "--account-write-fails") config_->accountWriteFails = true;
        if (a == "--sleep-refused") config_->sleepRefused = true;
        if (a == "--log-clear-fails") config_->logClearFails = true;
    }

    bool Apply(const std::string& a, const std::string& v) {
        // Video options are routed first, so Apply never handles them itself.
        if (OneOf(a, kVideoOptions)) return ApplyVideo(a, v);
        Faults& f = config_->faults;
        if (a == "--max-frame-rate") return Number(a, v, 0xFFFF, &config_->maxFrameRate);
        if (a == "--seed") return Number(a, v, UINT64_MAX, &config_->faultSeed);
        if (a == "--break") return Break(a, v);
        if (a == "--hostile") {
            // Fail always returns false after setting the message, so this expression is true
            // exactly when the value parsed.
            return ParseProbability(v, &f.hostile) || Fail(a, v, "a probability from 0 to 1");
        }
        if (a == "--state") {
            config_->statePath = v;
            return true;
        }
        if (a == "--firmware-refuse-chunk" || a == "--firmware-wrong-ack") {
            int k;
            // Read into a local int because both targets are optionals, which Number's T* cannot
            // point to.
            if (!Number(a, v, 65535, &k)) return false;
            (a == "--firmware-refuse-chunk" ? config_->firmwareRefuseChunk
                                            : config_->firmwareWrongAckChunk) = k;
            return true;
        }
        if (a == "--listen") {
            return ParseAddress(v, &config_->listenAddress) || Fail(a, v, "an IPv4 address");
        }
        if (a == "--port") return Number(a, v, 0xFFFF, &config_->controlPort);
        if (a == "--accounts") {
            // When loading fails, the message left in error_ is kept and prefixed with the option
            // name.
            if (LoadAccounts(v, &config_->accounts, error_)) return true;
            *error_ = a + ": " + *error_;
            return false;
        }
        if (a == "--version-status") return Number(a, v, 0xFF, &config_->versionStatus);
        if (a == "--login-status") {
            // A local byte again, because loginStatus is an optional that Number cannot fill
            // directly.
            uint8_t status;
            if (!Number(a, v, 0xFF, &status)) return false;
            config_->loginStatus = status;
            return true;
        }
        // The parser accepts 0 slots.
        if (a == "--slots") return Number(a, v, 1000, &config_->loginSlots);
        if (a == "--reboot-delay") return Number(a, v, 3600000, &config_->rebootDelayMs);
        if (a == "--lock-leds") return Number(a, v, 7, &config_->lockLeds);
        if (a == "--layout") {
            // The layout is only looked up to validate it. The name is stored as given.
            if (!input::FindKeyboardLayout(v)) {
                return Fail(a, v, "one of " + input::KeyboardLayoutNames());
            }
            config_->keyboardLayout = v;
            return true;
        }
        if (a == "--key") {
            SessionKey key;
            if (!ParseKey(v, &key)) return Fail(a, v, "16 hexadecimal digits");
            // fixedKey changes only after all 16 digits have parsed, so a bad --key leaves any
            // earlier key in place.
            config_->fixedKey = key;
            return true;
        }
        if (a == "--silent") {
            uint8_t type;
            if (!Number(a, v, 0xFF, &type)) return false;
            // A set, so naming the same type twice has no further effect.
            f.silent.insert(type);
            return true;
        }
        if (a == "--delay") {
            uint8_t type;
            uint32_t ms;
            if (!Pair(a, v, 3600000, &type, &ms)) return false;
            // A later --delay for the same type replaces the earlier delay. The same holds for
            // --garbage and --break.
            f.delayMs[type] = ms;
            return true;
        }
        if (a == "--close-after") return Number(a, v, 1000000, &f.closeAfterMessages);
        if (a == "--garbage") {
            uint8_t type;
            int count;
            if (!Pair(a, v, 65536, &type, &count)) return false;
            f.garbage[type] = count;
            return true;
        }
        // Only --trace reaches this point, because every other name in kValueOptions returns
        // above. An option added to that list without its own branch would silently set the trace
        // path.
        config_->tracePath = v;  // --trace
        return true;
    }

    bool ApplyVideo(const std::string& a, const std::string& v) {
        if (a == "--video-port") return Number(a, v, 0xFFFF, &config_->videoPort);
        if (a == "--size") return Size(a, v);
        if (a == "--key-interval") return Number(a, v, 10000, &config_->keyInterval);
        if (a == "--clock") {
            config_->fixedClock = v;
            return true;
        }
        if (a == "--picture-out") {
            config_->pictureFile = v;
            return true;
        }
        VideoFaults& f = config_->videoFaults;
        // After the earlier returns, only the five probability options remain, so the final arm is
        // --video-damage.
        double* p = a == "--video-loss"        ? &f.loss
                    : a == "--video-reorder"   ? &f.reorder
                    : a == "--video-duplicate" ? &f.duplicate
                    : a == "--video-garbage"   ? &f.garbage
                                               : &f.damage;
        return ParseProbability(v, p) || Fail(a, v, "a probability from 0 to 1");
    }

    // TYPE:KIND, KIND a name of a breakage.
    bool Break(const std::string& option, const std::string& v) {
        // The split is at the first colon. Without a colon, kind stays empty and the type is never
        // parsed. TYPE follows ParseNumber's rules, so "0xA3:cut" gives type 163 while "A3:cut"
        // fails.
        const size_t colon = v.find(':');
        uint64_t type;
        const auto kind =
            colon == std::string::npos ? std::nullopt : ParseBreakage(v.substr(colon + 1));
        if (!kind || !ParseNumber(std::string_view(v).substr(0, colon), 0xFF, &type)) {
            return Fail(option, v,
                        "TYPE:KIND with TYPE from 0 to 0xFF and KIND one of cut, padded, "
                        "garbage-after-type, repeated, wrong-type, lying-length, nothing");
        }
        // The map holds the Breakage as its raw byte value.
        config_->faults.broken[static_cast<uint8_t>(type)] = static_cast<uint8_t>(*kind);
        return true;
    }

    // WxH, each from 16 to 4096.
    bool Size(const std::string& option, const std::string& v) {
        // The split is at the first lowercase 'x', so a hexadecimal width cannot be given: in
        // "0x500x400" the split falls inside "0x". "1280X1024" also fails.
        const size_t x = v.find('x');
        uint64_t w, h;
        if (x == std::string::npos || !ParseNumber(std::string_view(v).substr(0, x), 4096, &w) ||
            !ParseNumber(std::string_view(v).substr(x + 1), 4096, &h) || w < 16 || h < 16) {
            return Fail(option, v, "WxH with W and H from 16 to 4096");
        }
        config_->screenWidth = static_cast<int>(w);
        config_->screenHeight = static_cast<int>(h);
        return true;
    }

    template <typename T>
    bool Number(const std::string& option, const std::string& v, uint64_t max, T* out) {
        uint64_t n;
        if (!ParseNumber(v, max, &n)) {
            return Fail(option, v, "a number from 0 to " + std::to_string(max));
        }
        *out = static_cast<T>(n);
        return true;
    }

    // TYPE:N, TYPE a byte.
    template <typename T>
    bool Pair(const std::string& option, const std::string& v, uint64_t max, uint8_t* type,
              T* out) {
        // As in Break, only the first colon separates TYPE from N, and both fields are written
        // only after both have parsed.
        const size_t colon = v.find(':');
        uint64_t t, n;
        if (colon == std::string::npos ||
            !ParseNumber(std::string_view(v).substr(0, colon), 0xFF, &t) ||
            !ParseNumber(std::string_view(v).substr(colon + 1), max, &n)) {
            return Fail(option, v,
                        "TYPE:N with TYPE from 0 to 0xFF and N from 0 to " + std::to_string(max));
        }
        *type = static_cast<uint8_t>(t);
        *out = static_cast<T>(n);
        return true;
    }

    // Gives messages such as "--port: '70000' is not a number from 0 to 65535". Returning false
    // lets callers write "return Fail(...)".
    bool Fail(const std::string& option, const std::string& value, const std::string& expected) {
        *error_ = option + ": '" + value + "' is not " + expected;
        return false;
    }

    SimConfig* config_;
    std::string* error_;
};

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& args, SimConfig* config,
                                   std::string* error) {
    // A new Parser for each call, so no state carries over from one parse to the next.
    return Parser(config, error).Run(args);
}

const char* UsageText() {
    return kUsage;
}

}  // namespace vantelsor::sim
