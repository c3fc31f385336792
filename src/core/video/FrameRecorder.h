// Records the console's H.264 stream as it arrives: the video receive thread offers
// each complete frame, and a writer thread of the recorder's own hands them to a
// RecordingSink (a file). Nothing is decoded or encoded again.
//
// What is written: from the first key frame on, each frame in stream order. A frame
// that would not decode is left out: after frames the assembler gave up (a gap in the
// frame numbers), every frame up to the next key frame. When the writer falls behind
// and the queue is full, the frame is dropped and so is every frame after it up to
// the next key frame, for the same reason; the drops are counted.
//
// Threads: Offer runs on the video receive thread. It copies the frame into a slot of
// a bounded queue and returns; it never waits for the writer or for any lock (the
// queue is a single-producer, single-consumer ring of reused buffers). Start, Stop,
// recording and counters run on any one other thread (the user-interface thread, or
// the CLI's). The failure handler runs on the writer thread.
// Ownership: the recorder owns its sink from Start to Stop and its writer thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "video/RecordingSink.h"

namespace vantelsor {

class FrameRecorder {
  public:
    // About two seconds of a 30 frames/s stream.
    static constexpr size_t kDefaultCapacity = 64;

    struct Counters {
        uint32_t offered = 0;  // complete frames offered while recording
        uint32_t written = 0;  // frames the sink took
        uint32_t givenUp = 0;  // frames missing from the numbering: the assembler gave them up
        uint32_t skipped = 0;  // left out before the first key frame or after a gap
        uint32_t dropped = 0;  // left out because the writer fell behind
    };

    // The sink failed with this errno; it is not called again for the recording.
    using FailureHandler = std::function<void(int error)>;

    explicit FrameRecorder(size_t capacity = kDefaultCapacity);
    ~FrameRecorder();
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    // Starts a recording into `sink`, from the next key frame offered. False (and the
    // sink unused) while a recording runs.
    bool Start(std::unique_ptr<RecordingSink> sink, FailureHandler onFailure = {});
    // Takes no more frames, lets the writer write what is queued and finish the file.
    // Returns 0, or the errno of the first failure of the sink. Harmless when idle.
    int Stop();
    bool recording() const { return writer_.joinable(); }
    // The counts of the recording running, or of the last one once it stopped.
    Counters counters() const;

    // Video receive thread: one complete frame and its frame number.
    void Offer(const uint8_t* data, int size, uint32_t frameNumber);

  private:
    enum class Waiting { kNone, kSkipping, kDropping };

    void Accept(const uint8_t* data, int size, uint32_t frameNumber);
    void WriterLoop();
    void Fail(int error);

    std::vector<RecordedFrame> ring_;
    std::atomic<uint64_t> head_{0};  // frames queued, ever; the receive thread's
    std::atomic<uint64_t> tail_{0};  // frames taken, ever; the writer's
    std::atomic<uint32_t> wakeups_{0};
    std::atomic<bool> accepting_{false};
    std::atomic<bool> offering_{false};  // the receive thread is inside Offer
    std::atomic<bool> stopping_{false};
    std::atomic<bool> failed_{false};

    // The receive thread's own while a recording runs; reset by Start.
    Waiting waiting_ = Waiting::kSkipping;
    bool haveNumber_ = false;
    uint32_t lastNumber_ = 0;

    std::atomic<uint32_t> offered_{0}, written_{0}, givenUp_{0}, skipped_{0}, dropped_{0};
    int error_ = 0;  // the writer's until it is joined

    std::unique_ptr<RecordingSink> sink_;
    FailureHandler onFailure_;
    std::thread writer_;
};

}  // namespace vantelsor
