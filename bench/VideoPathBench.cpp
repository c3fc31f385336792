// The console's video path on the recorded streams of RecordedStream.h, at
// 1280 x 1024 and at 1920 x 1080 (the benchmarks' arguments).
//
//   WholePath   datagrams -> reassembly, deciphering, decoding, conversion into the
//               bitmap, through ConsoleVideo (the blitter draws nothing)
//   FfmpegCli   the same stream decoded to BGRA by `ffmpeg -threads 1`, timed by its
//               own measure of the decoding loop (-benchmark: rtime, and utime + stime
//               for the CPU), process start-up not included
// Both report cpu_per_frame: the CPU time a picture costs, the fair figure on a
// machine that other work shares.
//   AddFragment one datagram into the assembler
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "RecordedStream.h"
#include "video/ConsoleVideo.h"

namespace vantelsor {
namespace {

const Recording& StreamFor(const benchmark::State& state) {
    return Stream(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

void WholePath(benchmark::State& state) {
    const Recording& stream = StreamFor(state);
    if (!stream.ok) return state.SkipWithError("libx264 is not available");
    Session info;
    NullBlitter blitter;
    uint32_t pictures = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto video = std::make_unique<ConsoleVideo>(info, &blitter);
        video->SetClientRect(
            {0, 0, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))});
        state.ResumeTiming();
        const double start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        for (const auto& d : stream.datagrams) {
            video->OnVideoDatagram(d.data(), static_cast<int>(d.size()));
        }
        cpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start;
        pictures = video->counters().pictures;
        state.PauseTiming();
        video.reset();
        state.ResumeTiming();
    }
    state.counters["pictures"] = pictures;
    state.counters["per_frame"] = benchmark::Counter(
        kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cpu_per_frame"] = cpu / (static_cast<double>(state.iterations()) * kFrames);
    state.counters["stream_kB"] = static_cast<double>(stream.bytes) / 1000;
}
BENCHMARK(WholePath)
    ->Args({1280, 1024})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void FfmpegCli(benchmark::State& state) {
    const Recording& stream = StreamFor(state);
    if (!stream.ok) return state.SkipWithError("libx264 is not available");
    // The -benchmark line is printed at the info level.
    const std::string command = std::string("ffmpeg -hide_banner -nostdin -loglevel info ") +
                                "-benchmark -threads 1 -i " + stream.file +
                                " -filter_threads 1 -f rawvideo -pix_fmt bgra -y /dev/null 2>&1";
    double cpu = 0;
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return state.SkipWithError("cannot run ffmpeg");
        double rtime = -1;
        char line[512];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            double u, s, r;
            if (std::sscanf(line, "bench: utime=%lfs stime=%lfs rtime=%lfs", &u, &s, &r) == 3) {
                rtime = r;
                cpu += u + s;
            }
        }
        if (pclose(pipe) != 0 || rtime < 0) return state.SkipWithError("ffmpeg failed");
        state.SetIterationTime(rtime);
    }
    state.counters["per_frame"] = benchmark::Counter(
        kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cpu_per_frame"] = cpu / (static_cast<double>(state.iterations()) * kFrames);
}
BENCHMARK(FfmpegCli)
    ->Args({1280, 1024})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void AddFragment(benchmark::State& state) {
    const Recording& stream = Stream(1280, 1024);
    if (!stream.ok) return state.SkipWithError("libx264 is not available");
    // Copies, because the assembler deciphers in place.
    std::vector<std::vector<uint8_t>> datagrams = stream.datagrams;
    FragmentAssembler assembler;
    size_t i = 0;
    for (auto _ : state) {
        auto& d = datagrams[i];
        const int result = assembler.AddFragment(d.data(), static_cast<int>(d.size()), kKey);
        if (result == FragmentAssembler::kCompleted) {
            while (assembler.TakeFrame(nullptr, nullptr)) {
            }
        }
        if (++i == datagrams.size()) i = 0;
    }
}
BENCHMARK(AddFragment);

}  // namespace
}  // namespace vantelsor

BENCHMARK_MAIN();
