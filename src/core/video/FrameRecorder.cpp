#include "video/FrameRecorder.h"

#include <chrono>

#include "video/H264Units.h"

namespace vantelsor {
namespace {

// A jump in the frame numbers larger than this is the device numbering afresh, not
// frames lost on the way.
constexpr uint32_t kLargestGap = 1u << 16;

int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

FrameRecorder::FrameRecorder(size_t capacity) : ring_(capacity == 0 ? 1 : capacity) {}

FrameRecorder::~FrameRecorder() {
    Stop();
}

bool FrameRecorder::Start(std::unique_ptr<RecordingSink> sink, FailureHandler onFailure) {
    if (recording() || !sink) return false;
    sink_ = std::move(sink);
    onFailure_ = std::move(onFailure);
    error_ = 0;
    head_ = 0;
    tail_ = 0;
    stopping_ = false;
    failed_ = false;
    for (auto* counter : {&offered_, &written_, &givenUp_, &skipped_, &dropped_}) *counter = 0;
    waiting_ = Waiting::kSkipping;
    haveNumber_ = false;
    writer_ = std::thread([this] { WriterLoop(); });
    // Publishes everything above to the receive thread, which reads it only once it
    // sees this flag.
    accepting_.store(true);
    return true;
}

int FrameRecorder::Stop() {
    if (!recording()) return 0;
    accepting_.store(false);
    // Once the receive thread is seen outside Offer after the flag went down, it
    // queues nothing more. It is inside only for one copy.
    while (offering_.load()) std::this_thread::yield();
    stopping_.store(true);
    wakeups_.fetch_add(1);
    wakeups_.notify_one();
    writer_.join();
    sink_.reset();
    onFailure_ = nullptr;
    return error_;
}

FrameRecorder::Counters FrameRecorder::counters() const {
    return {offered_.load(), written_.load(), givenUp_.load(), skipped_.load(), dropped_.load()};
}

void FrameRecorder::Offer(const uint8_t* data, int size, uint32_t frameNumber) {
    // Sequentially consistent with Stop's flag and wait, so that Stop either sees this
    // call under way or this call sees the recording stopped.
    offering_.store(true);
    if (accepting_.load() && !failed_.load(std::memory_order_relaxed) && data != nullptr &&
        size > 0) {
        Accept(data, size, frameNumber);
    }
    offering_.store(false);
}

void FrameRecorder::Accept(const uint8_t* data, int size, uint32_t frameNumber) {
    offered_.fetch_add(1, std::memory_order_relaxed);
    if (haveNumber_ && frameNumber != lastNumber_ + 1) {
        const uint32_t missing = frameNumber - lastNumber_ - 1;
        if (missing < kLargestGap) givenUp_.fetch_add(missing, std::memory_order_relaxed);
        // The frames after the gap refer to pictures the decoder never had.
        waiting_ = Waiting::kSkipping;
    }
    haveNumber_ = true;
    lastNumber_ = frameNumber;

    const bool key = h264units::IsKeyFrame(data, static_cast<size_t>(size));
    if (!key && waiting_ != Waiting::kNone) {
        (waiting_ == Waiting::kDropping ? dropped_ : skipped_)
            .fetch_add(1, std::memory_order_relaxed);
        return;
    }
    const uint64_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) >= ring_.size()) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        waiting_ = Waiting::kDropping;
        return;
    }
    // The slot's buffer is one the writer has finished with; its capacity is reused.
    RecordedFrame& slot = ring_[head % ring_.size()];
    slot.bytes.assign(data, data + size);
    slot.arrivalUs = NowUs();
    slot.number = frameNumber;
    slot.keyFrame = key;
    head_.store(head + 1, std::memory_order_release);
    waiting_ = Waiting::kNone;
    wakeups_.fetch_add(1, std::memory_order_release);
    wakeups_.notify_one();
}

void FrameRecorder::WriterLoop() {
    RecordedFrame frame;
    for (;;) {
        const uint32_t seen = wakeups_.load(std::memory_order_acquire);
        // Read before draining: once Stop has set it, every frame is already queued,
        // so this drain takes the last of them.
        const bool stop = stopping_.load();
        uint64_t tail = tail_.load(std::memory_order_relaxed);
        while (tail < head_.load(std::memory_order_acquire)) {
            // Swapped out, so the slot is free again while the sink writes.
            std::swap(frame, ring_[tail % ring_.size()]);
            tail_.store(++tail, std::memory_order_release);
            if (failed_.load(std::memory_order_relaxed)) continue;
            if (const int error = sink_->Write(frame); error != 0) {
                Fail(error);
            } else {
                written_.fetch_add(1, std::memory_order_relaxed);
            }
        }
        if (stop) break;
        wakeups_.wait(seen, std::memory_order_acquire);
    }
    // Also after a failure: the sink leaves what it wrote readable, or removes it.
    const int error = sink_->Finish();
    if (error_ == 0) error_ = error;
}

void FrameRecorder::Fail(int error) {
    error_ = error;
    failed_.store(true);
    if (onFailure_) onFailure_(error);
}

}  // namespace vantelsor
