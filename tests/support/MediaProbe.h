// Reading a recording back with FFmpeg's own programs, as a user's player would:
// ffprobe counts its video packets and decodable frames, ffmpeg decodes it all and
// reports any error. FFPROBE_PATH and FFMPEG_PATH come from the build.
#pragma once

#include <cstdlib>
#include <string>

#include "RunProcess.h"

namespace vantelsor::test {

struct MediaCounts {
    bool ok = false;   // ffprobe read the file
    int packets = -1;  // video packets in the file
    int frames = -1;   // pictures they decode to
    int width = 0;
    int height = 0;
    std::string output;  // what ffprobe said, for a failure message
};

inline MediaCounts ProbeVideo(const std::string& file) {
    const ProcessResult r = RunProcess(
        FFPROBE_PATH, {"-v", "error", "-select_streams", "v:0", "-count_packets", "-count_frames",
                       "-show_entries", "stream=nb_read_packets,nb_read_frames,width,height", "-of",
                       "default=noprint_wrappers=1", file});
    MediaCounts counts;
    counts.output = r.out + r.err;
    if (r.exitCode != 0) return counts;
    const auto value = [&](const std::string& key) {
        const size_t at = r.out.find(key + "=");
        return at == std::string::npos ? -1 : std::atoi(r.out.c_str() + at + key.size() + 1);
    };
    counts.packets = value("nb_read_packets");
    counts.frames = value("nb_read_frames");
    counts.width = value("width");
    counts.height = value("height");
    counts.ok = counts.packets >= 0;
    return counts;
}

// What `ffmpeg -v error -i FILE -f null -` prints: nothing for a file that decodes
// without error.
inline std::string DecodeErrors(const std::string& file) {
    const ProcessResult r =
        RunProcess(FFMPEG_PATH, {"-nostdin", "-v", "error", "-i", file, "-f", "null", "-"});
    std::string errors = r.out + r.err;
    if (r.exitCode != 0) errors += "(exit " + std::to_string(r.exitCode) + ")";
    return errors;
}

}  // namespace vantelsor::test
