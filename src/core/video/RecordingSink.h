// Where a recording's frames go: a file that keeps the H.264 stream as it came.
//
// Threads: one writer thread calls Write and Finish, in order; the object is created
// and destroyed on the thread that starts and stops the recording.
#pragma once

#include <cstdint>
#include <vector>

namespace vantelsor {

// One complete H.264 frame, as the device sent it.
struct RecordedFrame {
    std::vector<uint8_t> bytes;
    int64_t arrivalUs = 0;  // when its last datagram arrived, steady clock, microseconds
    uint32_t number = 0;    // the device's frame number: one more per frame it made
    bool keyFrame = false;
};

class RecordingSink {
  public:
    virtual ~RecordingSink() = default;
    // Writes one frame; the first frame written is a key frame, and every frame
    // follows the one before it in the stream. 0, or the errno of the failure
    // (the sink then takes no more frames).
    virtual int Write(const RecordedFrame& frame) = 0;
    // Completes the file, once, after the last Write. 0 or an errno.
    virtual int Finish() = 0;
};

}  // namespace vantelsor
