// What a recording costs the video receive thread: the recorded stream of
// RecordedStream.h through ConsoleVideo (reassembly, deciphering, decoding,
// conversion) on this thread, with the recording off and on, side by side. With it on,
// the receive thread only adds a copy of each complete frame into the recorder's queue;
// the writer thread muxes into a Matroska file in /tmp and is not counted here (its own
// CPU is reported apart).
//
// Reports receive_cpu_per_frame (this thread's CPU time per frame) and prints the
// ratio on/off at the end (goal: at most 1.1).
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

double perFrame[2] = {0, 0};  // receive thread CPU per frame: off, on

void ReceiveThread(benchmark::State& state) {
    const bool recording = state.range(0) != 0;
    const Recording& stream = Stream();
    if (!stream.ok) return state.SkipWithError("libx264 is not available");
    Session info;
    NullBlitter blitter;
    double receiveCpu = 0, processCpu = 0;
    uint32_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto video = std::make_unique<ConsoleVideo>(info, &blitter);
        video->SetClientRect({0, 0, kWidth, kHeight});
        if (recording) {
            int error = 0;
            video->recorder().Start(LibavRecordingSink::Create(kRecordingFile, &error));
        }
        state.ResumeTiming();
        const double thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        for (const auto& d : stream.datagrams) {
            video->OnVideoDatagram(d.data(), static_cast<int>(d.size()));
        }
        receiveCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread;
        state.PauseTiming();
        video->recorder().Stop();  // the writer's last frames belong to the process figure
        processCpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process;
        written = video->recorder().counters().written;
        video.reset();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    perFrame[recording ? 1 : 0] = receiveCpu / frames;
    state.counters["receive_cpu_per_frame"] = receiveCpu / frames;
    state.counters["process_cpu_per_frame"] = processCpu / frames;
    state.counters["frames_written"] = written;
}
BENCHMARK(ReceiveThread)
    ->ArgName("recording")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
}  // namespace vantelsor

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    using vantelsor::perFrame;
    if (perFrame[0] > 0 && perFrame[1] > 0) {
        std::printf("receive thread CPU per frame: %.3f ms off, %.3f ms on: %.3fx (goal 1.1x)\n",
                    perFrame[0] * 1e3, perFrame[1] * 1e3, perFrame[1] / perFrame[0]);
    }
    return 0;
}
