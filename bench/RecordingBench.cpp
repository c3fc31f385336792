// What a recording costs the video receive thread: the recorded stream of
// RecordedStream.h through ConsoleVideo (reassembly, deciphering, decoding,
// conversion) on this thread, with the recording off and on, side by side. With it on,
// the receive thread only adds a copy of each complete frame into the recorder's queue;
// the writer thread muxes into a Matroska file in /tmp and is not counted here (its own
// CPU is reported apart).
//
//   ReceiveThreadOffOn  this thread's CPU time per frame, off and on alternating in
//                       each iteration; prints the ratio on/off at the end (goal: at
//                       most 1.1)
//   OfferPerFrame       the recording's own part of it: one frame offered
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <memory>

#include "RecordedStream.h"
#include "video/ConsoleVideo.h"
#include "video/LibavRecordingSink.h"

namespace vantelsor {
namespace {

const char* const kRecordingFile = "/tmp/vantelsor-bench-recording.mkv";

// One pass of the stream through a fresh console on this thread: its CPU time, and
// the frames the recording wrote (recording into kRecordingFile when `recording`).
struct Pass {
    double receiveCpu = 0;
    uint32_t written = 0;
};

Pass RunStream(const Recording& stream, bool recording) {
    Session info;
    NullBlitter blitter;
    ConsoleVideo video(info, &blitter);
    video.SetClientRect({0, 0, kWidth, kHeight});
    if (recording) {
        int error = 0;
        video.recorder().Start(LibavRecordingSink::Create(kRecordingFile, &error));
    }
    const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (const auto& d : stream.datagrams) {
        video.OnVideoDatagram(d.data(), static_cast<int>(d.size()));
    }
    Pass pass{CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start, 0};
    video.recorder().Stop();
    pass.written = video.recorder().counters().written;
    return pass;
}

double ratio = 0;  // receive thread CPU per frame, on / off

// Off and on alternate within each iteration, so that both see the same machine.
void ReceiveThreadOffOn(benchmark::State& state) {
    const Recording& stream = Stream();
    if (!stream.ok) return state.SkipWithError("libx264 is not available");
    double off = 0, on = 0;
    uint32_t written = 0;
    for (auto _ : state) {
        off += RunStream(stream, false).receiveCpu;
        const Pass recorded = RunStream(stream, true);
        on += recorded.receiveCpu;
        written = recorded.written;
    }
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    ratio = on / off;
    state.counters["off_cpu_per_frame"] = off / frames;
    state.counters["on_cpu_per_frame"] = on / frames;
    state.counters["on_over_off"] = ratio;
    state.counters["frames_written"] = written;
}
BENCHMARK(ReceiveThreadOffOn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

// What the recording adds to the receive thread alone: Offer of each complete frame
// (key-frame check, copy into the queue), the writer draining behind it.
void OfferPerFrame(benchmark::State& state) {
    const Recording& stream = Stream();
    if (!stream.ok) return state.SkipWithError("libx264 is not available");
    FrameRecorder recorder(FrameRecorder::kDefaultCapacity);
    int error = 0;
    recorder.Start(LibavRecordingSink::Create(kRecordingFile, &error));
    size_t i = 0;
    uint32_t number = 0;
    for (auto _ : state) {
        const auto& f = stream.frames[i];
        recorder.Offer(f.data(), static_cast<int>(f.size()), number++);
        if (++i == stream.frames.size()) i = 0;
    }
    recorder.Stop();
    state.counters["dropped"] = recorder.counters().dropped;
}
BENCHMARK(OfferPerFrame);  // CPU: this thread's alone

}  // namespace
}  // namespace vantelsor

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (vantelsor::ratio > 0) {
        std::printf("receive thread CPU per frame, recording on / off: %.3fx (goal 1.1x)\n",
                    vantelsor::ratio);
    }
    return 0;
}
