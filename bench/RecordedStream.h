// Recorded streams for the video benchmarks: 300 pictures of the simulated target's
// desktop (clock ticking, text being typed, pointer moving) at a given size (1280 x 1024
// unless told), encoded as the simulated device encodes them and cut into its
// datagrams, made once per size and process. Each encoded stream is also written to a
// file of its own (Recording::file) for FFmpeg's own programs. Also
// what the benchmarks measure with: CPU clocks and a blitter that draws nothing.
#pragma once

#include <time.h>

#include <cstdio>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "protocol/VideoDatagram.h"
#include "session/SessionInfo.h"
#include "sim/TargetScreen.h"
#include "sim/VideoEncoder.h"
#include "video/FrameBlitter.h"

namespace vantelsor {

inline constexpr int kWidth = 1280;
inline constexpr int kHeight = 1024;
inline constexpr int kFrames = 300;
inline const SessionKey kKey = {0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED, 0x0F};

struct Recording {
    std::vector<std::vector<uint8_t>> datagrams;
    std::vector<std::vector<uint8_t>> frames;  // the encoded frames, whole
    std::string file;                          // the same stream as an H.264 file
    size_t bytes = 0;
    bool ok = false;
};

inline Recording Record(int width, int height) {
    Recording r;
    r.file = "/tmp/vantelsor-bench-stream-" + std::to_string(width) + "x" +
             std::to_string(height) + ".h264";
    sim::TargetScreen screen(width, height);
    sim::VideoEncoder encoder(width, height, {}, 50);
    if (!encoder.ok()) return r;
    FILE* file = std::fopen(r.file.c_str(), "wb");
    if (file == nullptr) return r;
    const std::string text = "The quick brown fox jumps over the lazy dog. 0123456789\n";
    std::vector<uint8_t> frame;
    for (int n = 0; n < kFrames; ++n) {
        char clock[16];
        std::snprintf(clock, sizeof clock, "10:%02d:%02d", n / 25 / 60, n / 25 % 60);
        std::string typed;
        for (int i = 0; i < n; ++i) typed += text[i % text.size()];
        screen.Render({clock, typed, 200 + 3 * n, 150 + 2 * n});
        encoder.Encode(screen.yuv().data(), n == 0, frame);
        std::fwrite(frame.data(), 1, frame.size(), file);
        r.frames.push_back(frame);
        r.bytes += frame.size();
        videodatagram::CutFrame(
            kKey, static_cast<uint32_t>(n), frame.data(), static_cast<int>(frame.size()),
            [&](uint8_t* d, int length) { r.datagrams.emplace_back(d, d + length); });
    }
    std::fclose(file);
    r.ok = true;
    return r;
}

// Recorded once per size, on first use.
inline const Recording& Stream(int width = kWidth, int height = kHeight) {
    static std::map<std::pair<int, int>, Recording> recordings;
    auto it = recordings.find({width, height});
    if (it == recordings.end()) {
        it = recordings.emplace(std::pair{width, height}, Record(width, height)).first;
    }
    return it->second;
}

inline double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Takes the pictures and draws nothing: the video path's own cost alone.
class NullBlitter : public FrameBlitter {
  public:
    bool Blit(const BitmapHeader&, const uint8_t*, const PixelRect&, const PixelRect&) override {
        return true;
    }
    void PictureAreaChanged() override {}
};

struct Session : SessionInfo {
    Session() : SessionInfo(0x7F000001, 0) { sessionKey = kKey; }
};

}  // namespace vantelsor
