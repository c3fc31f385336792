/*
 * Prints the video path's statistics once a second while the target's screen streams to a screen
 * that draws nothing. The run is timed from one start time that is shared by the sampler and every
 * tick. Each line is printed at start plus n whole seconds. A SIGINT or SIGTERM handler sets an
 * atomic flag, which the paced wait checks so the loop can end early and the stream can stop
 * normally. The previous handlers are restored afterwards.
 */
#include "cli/StatsCommand.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "cli/CommandWords.h"
#include "cli/JsonOutput.h"
#include "video/ConsoleVideo.h"
#include "video/StatisticsSampler.h"

namespace vantelsor::ctl {

namespace {

// One day, in seconds.
constexpr long kMaxSeconds = 86400;

// Written by the signal handler and read by the waiting loop; it is atomic because the handler can
// run at any point on the main thread.
std::atomic<bool> interrupted{false};

void OnInterrupt(int) {
    interrupted = true;
}

// The statistics need no picture on screen: the path converts and hands on, and
// nothing is drawn.
class NoScreen : public FrameBlitter {
  public:
    // Reports success without drawing, so the conversion path upstream runs as it would with a
    // real screen.
    bool Blit(const BitmapHeader&, const uint8_t*, const PixelRect&, const PixelRect&) override {
        return true;
    }
    void PictureAreaChanged() override {}
};

// Keeps two decimals for the JSON output, e.g. 3.14159 becomes 314.159, rounds to 314, and gives
// 3.14.
double Rounded(double value) {
    return std::round(value * 100) / 100;
}

void PrintSample(const CommandContext& x, bool json, const StatisticsSample& s) {
    if (json) {
        JsonObject o;
        o["seconds"] = Rounded(s.seconds);
        o["pictures_per_second"] = Rounded(s.picturesPerSecond);
        o["kbit_per_second"] = Rounded(s.kbitPerSecond);
        o["datagrams_rejected"] = s.datagramsRejected;
        o["frames_given_up"] = s.framesGivenUp;
        o["decode_ms"] = Rounded(s.decodeMs);
        o["latency_p50_ms"] = Rounded(s.latencyP50Ms);
        o["latency_p99_ms"] = Rounded(s.latencyP99Ms);
        PrintJson(x.out, o);
    } else {
        std::fprintf(x.out,
                     "%.0f s: %.1f pictures/s, %.0f kbit/s, %llu datagrams rejected, %llu frames "
                     "given up, decode %.2f ms, latency p50 %.1f ms, p99 %.1f ms\n",
                     s.seconds, s.picturesPerSecond, s.kbitPerSecond,
                     static_cast<unsigned long long>(s.datagramsRejected),
                     static_cast<unsigned long long>(s.framesGivenUp), s.decodeMs, s.latencyP50Ms,
                     s.latencyP99Ms);
    }
    // The flush makes each line visible at once when the output is a pipe or a file.
    std::fflush(x.out);
}

// Waits until `until` or an interrupt; false on the interrupt.
bool WaitUntil(std::chrono::steady_clock::time_point until) {
    while (!interrupted && std::chrono::steady_clock::now() < until) {
        // Sleeps in slices of at most 50 ms, so an interrupt is noticed within about that long
        // even when the tick is far away.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            until - std::chrono::steady_clock::now(), std::chrono::milliseconds(50)));
    }
    return !interrupted;
}

}  // namespace

std::string ParseStats(const CtlCommand& c, const std::vector<std::string>& words,
                       Invocation* out) {
    if (std::string e = ParseForms(c, words, out); !e.empty()) return e;
    if (const auto text = out->Option("seconds")) {
        char* end = nullptr;
        const long n = std::strtol(text->c_str(), &end, 10);
        // Rejects text with no digits, trailing characters (such as "10s", which stops at 's') and
        // values outside 1 to kMaxSeconds.
        if (end == text->c_str() || *end != '\0' || n < 1 || n > kMaxSeconds) {
            return "--seconds takes a number from 1 to " + std::to_string(kMaxSeconds);
        }
    }
    return {};
}

int RunStats(const Invocation& c, const CommandContext& x) {
    // The value was already checked by ParseStats; a missing option reads as 0, which means no
    // limit.
    const long seconds = std::strtol(c.Option("seconds").value_or("0").c_str(), nullptr, 10);
    NoScreen screen;
    ConsoleVideo video(*x.info, &screen);
    // Seconds count from the start of the stream, one line at each whole second.
    const auto start = std::chrono::steady_clock::now();
    StatisticsSampler sampler(video.statistics(), StatisticsSampler::LatencyEnd::kDecoded, start);
    if (!video.Start(x.session)) {
        std::fprintf(x.err, "cannot open the video channel\n");
        return kExitFailed;
    }
    // An interrupt ends the run cleanly: the stream is stopped and the session logs out.
    interrupted = false;
    // The previous handlers are kept and restored after the loop.
    const auto previousInt = std::signal(SIGINT, OnInterrupt);
    const auto previousTerm = std::signal(SIGTERM, OnInterrupt);
    // With seconds at 0 the loop runs until an interrupt.
    for (long n = 1; seconds == 0 || n <= seconds; ++n) {
        // Ticks are measured from start and not from the last print, so slow output does not make
        // the lines drift; e.g. n = 3 is start + 3 s whatever the earlier lines cost.
        const auto tick = start + std::chrono::seconds(n);
        if (!WaitUntil(tick)) break;
        PrintSample(x, c.json, sampler.Sample(tick));
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    video.Stop();
    return kExitOk;
}

}  // namespace vantelsor::ctl
