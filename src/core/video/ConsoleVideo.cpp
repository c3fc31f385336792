#include "video/ConsoleVideo.h"

#include <algorithm>
#include <cstring>

#include "net/NetSession.h"
#include "protocol/StreamControl.h"
#include "protocol/VideoDatagram.h"
#include "video/LibavH264Decode.h"

namespace vantelsor {

namespace {
constexpr int kDatagramBytes = videodatagram::kHeaderSize + videodatagram::kFragmentPayload;
}  // namespace

int KUDPViewHandler::OnMessage(const uint8_t* data, int length) {
    return view_->OnVideoDatagram(data, length);
}

size_t ConsoleVideo::PictureBufferSize(int videoMode) {
    if (videoMode == FramePresenter::kMode420) return kPictureBytes420;
    if (videoMode == FramePresenter::kMode422) return kPictureBytes422;
    return 0;
}

ConsoleVideo::ConsoleVideo(const SessionInfo& info, FrameBlitter* blitter,
                           std::unique_ptr<H264Decode> decoder, Timing timing)
    : info_(info),
      blitter_(blitter),
      timing_(timing),
      decoder_(decoder ? std::move(decoder) : std::make_unique<LibavH264Decode>()),
      presenter_(info.videoMode, blitter),
      pictureBytes_(PictureBufferSize(info.videoMode)),
      pictureBuffer_(std::make_unique<uint8_t[]>(pictureBytes_)),
      datagram_(std::make_unique<uint8_t[]>(kDatagramBytes)),
      lastPictureTick_(TickCount()) {
    decoder_->Open();
}

ConsoleVideo::~ConsoleVideo() {
    Stop();
}

bool ConsoleVideo::Start(NetSession& session) {
    if (session_ != nullptr) return true;
    if (!session.IsVideoChannelOpen() && !session.OpenVideoChannel()) return false;
    session_ = &session;
    previousHandler_ = session.SetVideoHandler(&handler_);
    // The stale and silence periods count from the request for the stream (a console
    // started again after a reconnect keeps its last picture until they pass).
    lastPictureTick_ = lastDatagramTick_ = lastRestartTick_ = TickCount();
    SendStreamControl(streamcontrol::kStart);
    return true;
}

void ConsoleVideo::Stop() {
    if (session_ == nullptr) return;
    SendStreamControl(streamcontrol::kStop);
    session_->SetVideoHandler(previousHandler_);
    // Joins the receive thread: no datagram reaches this console after this line.
    session_->CloseVideoChannel();
    session_ = nullptr;
    previousHandler_ = nullptr;
}

void ConsoleVideo::SendStreamControl(uint8_t action) {
    const auto datagram = streamcontrol::Build(action, info_.userName.data(), info_.userNameLength);
    session_->SendDatagram(datagram.data(), static_cast<int>(datagram.size()), info_.deviceAddress,
                           static_cast<uint16_t>(info_.udpPort));
}

int ConsoleVideo::OnVideoDatagram(const uint8_t* data, int length) {
    if (data == nullptr || length <= 0) return 0;
    // A datagram longer than a header and a full payload carries nothing more that the
    // assembler reads.
    lastDatagramTick_ = TickCount();
    const int kept = std::min(length, kDatagramBytes);
    std::memcpy(datagram_.get(), data, static_cast<size_t>(kept));
    const int result = assembler_.AddFragment(datagram_.get(), kept, info_.sessionKey);
    statistics_.CountDatagram(length);
    if (result == FragmentAssembler::kRejected) {
        statistics_.CountRejected();
        return 0;
    }
    // Frames are given up only when another one opens.
    if (result != FragmentAssembler::kStored) statistics_.SetGivenUp(assembler_.framesGivenUp());
    if (result != FragmentAssembler::kCompleted) return 1;

    const uint8_t* frame = nullptr;
    int size = 0;
    uint32_t number = 0;
    if (!assembler_.TakeFrame(&frame, &size, &number)) return 1;
    recorder_.Offer(frame, size, number);
    if (blitter_ != nullptr) {
        DecodeFrame(frame, size);
    } else {
        // Recording alone (no window): the frame counts, nothing is decoded.
        statistics_.CountFrame({});
    }
    return 1;
}

void ConsoleVideo::DecodeFrame(const uint8_t* frame, int size) {
    frameArrival_ = VideoStatistics::Clock::now();
    int width = 0;
    int height = 0;
    int decoded =
        decoder_->Decode(frame, size, pictureBuffer_.get(), pictureBytes_, &width, &height);
    auto decodeEnd = VideoStatistics::Clock::now();
    auto decodeTime = decodeEnd - frameArrival_;
    // Drain every picture the frame yields. Any other result ends the loop, so a decoder
    // that keeps failing cannot hold the receive thread.
    while (decoded == H264Decode::kPicture) {
        // A picture within the buffer's bytes may still be wider or taller than the
        // largest picture shown: it is refused before it changes the window's layout.
        if (width <= FramePresenter::kMaxWidth && height <= FramePresenter::kMaxHeight) {
            statistics_.CountPicture(frameArrival_, decodeEnd);
            Present(width, height);
        }
        const auto drainStart = VideoStatistics::Clock::now();
        decoded =
            decoder_->Decode(nullptr, size, pictureBuffer_.get(), pictureBytes_, &width, &height);
        decodeEnd = VideoStatistics::Clock::now();
        decodeTime += decodeEnd - drainStart;
    }
    statistics_.CountFrame(decodeTime);
}

void ConsoleVideo::Present(int width, int height) {
    PixelRect destination;
    PixelRect source;
    bool moved = false;
    {
        std::lock_guard lock(layoutLock_);
        moved = ApplyPictureSize(layout_, width, height);
        const Rect& r = layout_.pictureRect;
        destination = {r.left, r.top, r.width(), r.height()};
        // Fitted, the whole picture is scaled to the rectangle.
        source = layout_.mode == ViewMode::kFit
                     ? PixelRect{0, 0, width, height}
                     : PixelRect{layout_.scrollX, layout_.scrollY, r.width(), r.height()};
    }
    if (moved) blitter_->PictureAreaChanged();
    lastPictureTick_ = TickCount();
    presenter_.Draw(pictureBuffer_.get(), width, height, destination, source);
    pictureShown_ = true;
}

ConsoleVideo::Counters ConsoleVideo::counters() const {
    const VideoStatistics::Totals t = statistics_.Read();
    return {static_cast<uint32_t>(t.datagrams), static_cast<uint32_t>(t.rejected),
            static_cast<uint32_t>(t.frames), static_cast<uint32_t>(t.pictures),
            static_cast<uint32_t>(t.givenUp)};
}

ConsoleVideo::ScrollBars ConsoleVideo::SetClientRect(const Rect& client) {
    std::lock_guard lock(layoutLock_);
    layout_.clientRect = NormalisedClientRect(client.left, client.top, client.right, client.bottom);
    return ScrollBarsLocked();
}

ConsoleVideo::ScrollBars ConsoleVideo::SetViewMode(ViewMode mode) {
    std::lock_guard lock(layoutLock_);
    layout_.mode = mode;
    layout_.scrollX = layout_.scrollY = 0;
    return ScrollBarsLocked();
}

ConsoleVideo::ScrollBars ConsoleVideo::ScrollBarsLocked() const {
    if (layout_.mode == ViewMode::kFit) return {};
    const Rect& c = layout_.clientRect;
    return {ScrollBarFor(layout_.pictureWidth, c.width()),
            ScrollBarFor(layout_.pictureHeight, c.height())};
}

int ConsoleVideo::Scroll(Axis axis, ScrollCode code, int thumb) {
    std::lock_guard lock(layoutLock_);
    const bool horizontal = axis == Axis::kHorizontal;
    int& offset = horizontal ? layout_.scrollX : layout_.scrollY;
    const int client = horizontal ? layout_.clientRect.width() : layout_.clientRect.height();
    const int picture = horizontal ? layout_.pictureWidth : layout_.pictureHeight;
    offset = ScrollPosition(code, offset, thumb, client, picture);
    return offset;
}

bool ConsoleVideo::CheckStale(uint32_t now) {
    if (now - lastPictureTick_.load() <= timing_.stalePictureMs) return false;
    const bool erase = pictureShown_.exchange(false);
    lastPictureTick_ = now;
    return erase;
}

bool ConsoleVideo::RestartIfSilent(uint32_t now, uint32_t silenceMs) {
    // Signed: a datagram may arrive after the caller read the clock.
    const auto silent = static_cast<int32_t>(now - lastDatagramTick_.load());
    if (session_ == nullptr || silent < static_cast<int32_t>(silenceMs)) return false;
    if (now - lastRestartTick_ >= silenceMs) {
        lastRestartTick_ = now;
        SendStreamControl(streamcontrol::kStart);
    }
    return true;
}

PictureLayout ConsoleVideo::layout() const {
    std::lock_guard lock(layoutLock_);
    return layout_;
}

}  // namespace vantelsor
