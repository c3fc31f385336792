// The console's video path: from the datagrams of the video channel to pictures on a
// FrameBlitter, with the picture's geometry in the window and the stale-picture check.
// The console window owns one for as long as it shows the device's screen.
//
// Threads:
//   - OnVideoDatagram runs on the video receive thread (through KUDPViewHandler): it
//     reassembles, deciphers, decodes, converts and blits, and never waits for the
//     user-interface thread.
//   - Start, Stop, SetClientRect, Scroll, CheckStale and the accessors run on the
//     user-interface thread. The layout they share with the receive thread is guarded
//     by a lock held only for a few integer operations.
// Ownership: the assembler's slots, the picture buffer and the presenter's bitmap are
// allocated once at construction; nothing is allocated per datagram or per picture.
// The recorder's queue buffers grow to the largest frame and are reused.
// The session, the session record and the blitter are borrowed and must outlive it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "net/KNetHandler.h"
#include "session/SessionInfo.h"
#include "session/Timing.h"
#include "video/ConsoleGeometry.h"
#include "video/FragmentAssembler.h"
#include "video/FramePresenter.h"
#include "video/FrameRecorder.h"
#include "video/H264Decode.h"
#include "video/VideoStatistics.h"

namespace vantelsor {

class NetSession;
class ConsoleVideo;

// The video channel's handler while a console shows the stream.
class KUDPViewHandler : public KNetHandler {
  public:
    explicit KUDPViewHandler(ConsoleVideo* view) : view_(view) {}
    // Video receive thread: 1 when the datagram was taken, 0 when it was rejected.
    int OnMessage(const uint8_t* data, int length) override;

  private:
    ConsoleVideo* const view_;
};

class ConsoleVideo {
  public:
    // Picture buffer sizes by video mode: the largest picture, 1920 x 1200.
    static constexpr size_t kMaxPixels =
        static_cast<size_t>(FramePresenter::kMaxWidth) * FramePresenter::kMaxHeight;
    static constexpr size_t kPictureBytes420 = kMaxPixels * 3 / 2;  // 3,456,000
    static constexpr size_t kPictureBytes422 = kMaxPixels * 2;      // 4,608,000
    static size_t PictureBufferSize(int videoMode);

    // What the receive thread has seen, for diagnostics.
    struct Counters {
        uint32_t datagrams = 0;
        uint32_t rejected = 0;  // not video fragments, or of frames already gone
        uint32_t frames = 0;    // complete frames taken
        uint32_t pictures = 0;  // pictures decoded and drawn
        uint32_t givenUp = 0;   // frames the assembler gave up
    };

    enum class Axis { kHorizontal, kVertical };
    struct ScrollBars {
        ScrollBarRange horizontal;
        ScrollBarRange vertical;
    };

    // A null decoder means the libavcodec one. The decoder is opened here. A null
    // blitter receives without decoding (for a recording alone).
    ConsoleVideo(const SessionInfo& info, FrameBlitter* blitter,
                 std::unique_ptr<H264Decode> decoder = nullptr, Timing timing = {});
    ~ConsoleVideo();
    ConsoleVideo(const ConsoleVideo&) = delete;
    ConsoleVideo& operator=(const ConsoleVideo&) = delete;

    // Opens the session's video channel, installs this console's datagram handler and
    // asks the device to stream (0xA5, 1). False when the channel cannot be opened.
    bool Start(NetSession& session);
    // Asks the device to stop (0xA5, 2), puts the previous handler back and closes the
    // video channel, so that no datagram reaches this console afterwards. Idempotent.
    void Stop();

    // Video receive thread.
    int OnVideoDatagram(const uint8_t* data, int length);

    // The window's client area changed: re-reads it and returns both scroll bars
    // (hidden in the fit view).
    ScrollBars SetClientRect(const Rect& client);
    // 1:1 or fit to the window; shows with the next picture. Returns the scroll bars.
    ScrollBars SetViewMode(ViewMode mode);
    // Scrolling on one axis; returns the new offset (the bar's new position). The new
    // offset shows with the next picture.
    int Scroll(Axis axis, ScrollCode code, int thumb = 0);
    // Timer tick: true when the window has to be erased because no picture came for
    // the stale period after one was shown.
    bool CheckStale(uint32_t now);
    // Timer tick of the reconnecting option: when no datagram has arrived for
    // `silenceMs` (since Start or the last datagram), sends the start datagram again,
    // at most once per `silenceMs`. True while the stream is silent that long.
    bool RestartIfSilent(uint32_t now, uint32_t silenceMs);

    PictureLayout layout() const;
    Counters counters() const;
    // The counters of the statistics overlay and `vantelsorctl stats`; the screen's
    // thread adds what it shows (CountShown).
    VideoStatistics& statistics() { return statistics_; }
    const VideoStatistics& statistics() const { return statistics_; }
    // When the last datagram of the frame whose picture is being presented arrived:
    // read by the blitter during Blit, on the receive thread.
    VideoStatistics::Clock::time_point frameArrival() const { return frameArrival_; }
    bool pictureShown() const { return pictureShown_.load(); }
    uint32_t lastPictureTick() const { return lastPictureTick_.load(); }
    const FragmentAssembler& assembler() const { return assembler_; }
    // Records the frames as they arrive, once started; the receive thread offers it
    // every complete frame.
    FrameRecorder& recorder() { return recorder_; }
    // The last decoded picture, planar as the video mode lays it out.
    const uint8_t* pictureBuffer() const { return pictureBuffer_.get(); }

  private:
    void DecodeFrame(const uint8_t* frame, int size);
    void Present(int width, int height);
    ScrollBars ScrollBarsLocked() const;  // with layoutLock_ held
    void SendStreamControl(uint8_t action);

    const SessionInfo& info_;
    FrameBlitter* const blitter_;
    const Timing timing_;
    FragmentAssembler assembler_;
    std::unique_ptr<H264Decode> decoder_;
    FramePresenter presenter_;
    const size_t pictureBytes_;
    std::unique_ptr<uint8_t[]> pictureBuffer_;
    // AddFragment deciphers in place; the channel's datagram is the receive thread's,
    // so it is copied here first (one datagram, at most a header and a full payload).
    std::unique_ptr<uint8_t[]> datagram_;

    mutable std::mutex layoutLock_;
    PictureLayout layout_;
    std::atomic<bool> pictureShown_{false};
    VideoStatistics statistics_;
    VideoStatistics::Clock::time_point frameArrival_;  // receive thread only
    std::atomic<uint32_t> lastPictureTick_;
    std::atomic<uint32_t> lastDatagramTick_{0};
    uint32_t lastRestartTick_ = 0;  // user-interface thread

    FrameRecorder recorder_;
    KUDPViewHandler handler_{this};
    NetSession* session_ = nullptr;
    KNetHandler* previousHandler_ = nullptr;
};

}  // namespace vantelsor
