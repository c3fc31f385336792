// A recording file written with FFmpeg's libavformat: the H.264 frames as they came,
// muxed without decoding, each stamped with its arrival time.
//
// The device makes its frames at a steady rate, numbered one after another, but they
// arrive unevenly: a late datagram holds the frames behind it, which then complete at
// once. A player shows a stream at the rate its time stamps keep, and stamps closer
// together than that rate collide in it. So the first second of frames is held back
// to learn the rate (frame numbers over arrival time, to whole frames a second), and
// each arrival time is put on that rate's grid, at least as many periods after the
// frame before as the frame numbers lie apart (a frame the device made but that never
// came keeps its place in time).
//
// Matroska (the default) is written in place, one cluster per frame, each flushed to
// the file as soon as it is complete: a crash or a cut connection leaves a file that
// plays up to the last complete frame. When the disk fills, the file is cut back to
// the last complete cluster. MP4 (a name ending in .mp4) only plays once its index is
// written at the end, so it is written to a temporary file beside the target and
// renamed when finished; a failed or unfinished MP4 never appears under the name.
//
// Threads: Create on the thread that starts the recording; Write and Finish on the
// recorder's writer thread (RecordingSink). Owns the file and the muxer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "video/RecordingSink.h"

struct AVFormatContext;

namespace vantelsor {

class LibavRecordingSink : public RecordingSink {
  public:
    enum class Container { kMatroska, kMp4 };
    // By the file name: MP4 for ".mp4" (any case), else Matroska.
    static Container ContainerFor(const std::string& path);

    // Creates the file, so that a name that cannot be written fails here and not with
    // the first frame. Null with *error set to the errno on failure.
    static std::unique_ptr<LibavRecordingSink> Create(const std::string& path, int* error);
    ~LibavRecordingSink() override;
    LibavRecordingSink(const LibavRecordingSink&) = delete;
    LibavRecordingSink& operator=(const LibavRecordingSink&) = delete;

    int Write(const RecordedFrame& frame) override;
    // Writes the index and closes the file. A recording without a single frame leaves
    // no file and returns ENODATA.
    int Finish() override;

  private:
    LibavRecordingSink(std::string path, std::string writtenPath, Container container);
    int Open();
    // Learns the frame rate from the frames held back, then writes the header and them.
    int WriteHeld();
    int WriteHeader(const RecordedFrame& first);
    int WritePacket(const RecordedFrame& frame);
    int64_t StampMs(const RecordedFrame& frame);
    // Closes the output; what it wrote stays up to the last complete frame.
    void CloseOutput();
    void Discard();

    const std::string path_;
    const std::string writtenPath_;  // path_, or the temporary of an MP4
    const Container container_;
    AVFormatContext* context_ = nullptr;
    bool headerWritten_ = false;
    int error_ = 0;
    std::vector<RecordedFrame> held_;  // the first second, until the rate is known
    int framesPerSecond_ = 0;
    int64_t firstArrivalUs_ = 0;
    uint32_t lastNumber_ = 0;
    int64_t lastSlot_ = -1;  // periods from the first frame
    int64_t lastMs_ = -1;
    int64_t completeBytes_ = 0;  // the file's length after the last complete frame
};

}  // namespace vantelsor
