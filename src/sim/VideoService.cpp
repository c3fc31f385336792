/*
 * Runs the device's video port. Loop, on the service's own thread, waits in poll on the socket and
 * the wake signal. Receive handles start and stop requests and adds or removes entries in
 * streams_. A frame falls due once per frame period while a stream exists, and SendFrame then
 * renders, encodes and, under lock_, calls SendAccessUnit. SendAccessUnit cuts the access unit for
 * each stream, and each datagram passes through SendToStream's fault decisions and SendTo.
 * Counters and streams live under lock_, and trace notes are queued and handed to the note hook
 * only after the lock is released.
 */
#include "sim/VideoService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "net/AddressText.h"
#include "protocol/StreamControl.h"
#include "protocol/VideoDatagram.h"
#include "sim/VideoEncoder.h"

namespace vantelsor::sim {

namespace vd = videodatagram;
using Clock = std::chrono::steady_clock;

namespace {

std::string LocalClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

std::string Peer(uint32_t address, uint16_t port) {
    return AddressText(address) + ":" + std::to_string(port);
}

}  // namespace

// The size comes from what TargetScreen makes of the configured size, so width() and height()
// match the rendered picture that screen_ also produces.
VideoService::VideoService(const SimConfig& config, Hooks hooks)
    : config_(config),
      hooks_(std::move(hooks)),
      width_(TargetScreen(config.screenWidth, config.screenHeight).width()),
      height_(TargetScreen(config.screenWidth, config.screenHeight).height()),
      faults_(config.videoFaults),
      policy_(config.faultSeed),
      screen_(config.screenWidth, config.screenHeight) {}

VideoService::~VideoService() {
    Stop();
}

bool VideoService::Start(std::string* error) {
    std::lock_guard lock(lock_);
    // Calling Start while the thread runs does nothing and reports success.
    if (thread_.joinable()) return true;
    UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) {
        *error = std::string("cannot create the video socket: ") + std::strerror(errno);
        return false;
    }
    // No SO_REUSEADDR: on a datagram socket it would let a second device bind the same
    // address and port and silently take the first one's start datagrams, where a
    // taken port has to stop the start (the demo then tries its next address).
    // A datagram socket leaves nothing behind that a restart would have to wait for.
    // A key frame goes out as one burst of datagrams.
    const int sendBuffer = 4 << 20;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(config_.listenAddress);
    // A restart reuses the port bound before. If the configured port is 0, the system picks one on
    // first start and later starts keep it.
    sa.sin_port = htons(boundPort_ ? boundPort_ : config_.videoPort);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        *error = "cannot bind the video port " + Peer(config_.listenAddress, ntohs(sa.sin_port)) +
                 ": " + std::strerror(errno);
        return false;
    }
    socklen_t length = sizeof sa;
    ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&sa), &length);
    // getsockname reads the real port, which matters when port 0 was asked for.
    boundPort_ = ntohs(sa.sin_port);
    fd_ = std::move(fd);
    // Both are reset before the thread starts, so a Stop before this Start cannot end the new loop
    // at once.
    stopping_ = false;
    wake_.Clear();
    thread_ = std::thread(&VideoService::Loop, this);
    return true;
}

void VideoService::Stop() {
    {
        std::lock_guard lock(lock_);
        if (!thread_.joinable()) return;
        // The lock is released before the join, because Loop takes the same lock on each pass and
        // would otherwise wait forever.
        stopping_ = true;
    }
    // Wakes a poll that has no timeout when no stream is open.
    wake_.Raise();
    thread_.join();
    std::lock_guard lock(lock_);
    streams_.clear();
    fd_.Reset();
}

uint16_t VideoService::VideoPort() const {
    std::lock_guard lock(lock_);
    return boundPort_;
}

// Removes every stream of the connection, since one connection may have asked from several peer
// ports.
void VideoService::EndConnection(int connection) {
    std::lock_guard lock(lock_);
    std::erase_if(streams_,
                  [&](const auto& entry) { return entry.second.connection == connection; });
}

void VideoService::EndAll() {
    std::lock_guard lock(lock_);
    streams_.clear();
}

void VideoService::SetFaults(const VideoFaults& faults) {
    std::lock_guard lock(lock_);
    faults_ = faults;
}

int VideoService::StreamCount() const {
    std::lock_guard lock(lock_);
    return static_cast<int>(streams_.size());
}

uint32_t VideoService::FramesEncoded() const {
    std::lock_guard lock(lock_);
    return framesEncoded_;
}

VideoRate VideoService::RateInUse() const {
    std::lock_guard lock(lock_);
    return rateInUse_;
}

uint32_t VideoService::DatagramsSent() const {
    std::lock_guard lock(lock_);
    return injected_.sent;
}

VideoFaultCounts VideoService::Injected() const {
    std::lock_guard lock(lock_);
    return injected_;
}

// Counts from streams that have already ended are missing here but stay in Injected().
VideoFaultCounts VideoService::InjectedTo(int connection) const {
    std::lock_guard lock(lock_);
    VideoFaultCounts sum;
    for (const auto& [peer, stream] : streams_) {
        if (stream.connection != connection) continue;
        sum.sent += stream.counts.sent;
        sum.lost += stream.counts.lost;
        sum.damaged += stream.counts.damaged;
        sum.duplicated += stream.counts.duplicated;
        sum.reordered += stream.counts.reordered;
        sum.broken += stream.counts.broken;
    }
    return sum;
}

SceneState VideoService::CurrentScene() const {
    SceneState scene = hooks_.scene ? hooks_.scene() : SceneState{};
    // A fixed clock text makes the rendered picture the same from run to run.
    scene.clock = config_.fixedClock.empty() ? LocalClock() : config_.fixedClock;
    return scene;
}

// Renders into its own TargetScreen, so it never touches screen_, which only the service's thread
// uses.
std::vector<uint8_t> VideoService::RenderNow() const {
    TargetScreen screen(config_.screenWidth, config_.screenHeight);
    screen.Render(CurrentScene());
    return screen.pixels();
}

// Paces the pictures with `next`: each frame due moves it forward by one period, e.g. 1000 / 30 =
// 33 ms. The socket is read between frames.
void VideoService::Loop() {
    Clock::time_point next = Clock::now();
    for (;;) {
        int timeout = -1;
        int fd = -1;
        {
            std::lock_guard lock(lock_);
            if (stopping_) return;
            fd = fd_.get();
            const auto period =
                std::chrono::milliseconds(1000 / std::max(1, int{rateInUse_.frameRate}));
            const auto now = Clock::now();
            if (streams_.empty()) {
                next = now;  // the first picture goes out as soon as someone asks
            } else {
                // Never catch up with a burst after a stall: at most one period behind.
                if (next + period < now) next = now;
                // Rounds up so the wait never ends before `next`. A time already reached gives 0,
                // which means send now.
                timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(
                                               std::max(next - now, Clock::duration{}))
                                               .count());
            }
            // The frame deadline moves forward while the lock is still held; the frame itself is
            // sent outside the lock.
            if (timeout == 0) next += period;
        }
        if (timeout == 0) {
            SendFrame();
            continue;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_.fd(), POLLIN, 0}};
        // A poll error other than an interruption ends the thread. Stop still joins it.
        if (::poll(fds, 2, timeout) < 0 && errno != EINTR) return;
        // Clearing the wake signal makes the next poll block again. The loop then checks
        // stopping_.
        if (fds[1].revents & POLLIN) wake_.Clear();
        if (fds[0].revents & POLLIN) Receive();
    }
}

void VideoService::Receive() {
    uint8_t buffer[256];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n = ::recvfrom(fd_.get(), buffer, sizeof buffer, 0,
                                 reinterpret_cast<sockaddr*>(&from), &fromLength);
    // A receive error or an empty datagram is dropped without a trace entry.
    if (n <= 0) return;
    const uint32_t address = ntohl(from.sin_addr.s_addr);
    const uint16_t port = ntohs(from.sin_port);
    const std::vector<uint8_t> datagram(buffer, buffer + n);
    const auto request = streamcontrol::Parse(buffer, static_cast<int>(n));
    // A datagram that does not parse is recorded under connection 0 and changes nothing.
    if (!request) {
        if (hooks_.record) {
            hooks_.record(0, datagram,
                          "video port: ignored a datagram from " + Peer(address, port));
        }
        return;
    }
    // Authorise is asked outside the lock, even for a stop request, so the trace can name the
    // connection.
    const auto grant = hooks_.authorise ? hooks_.authorise(request->userName, address)
                                        : std::optional<StreamGrant>{};
    const bool start = request->action == streamcontrol::kStart;
    std::string text = std::string("A5 ") + (start ? "start" : "stop") +
                       " user=" + request->userName + " to " + Peer(address, port);
    {
        std::lock_guard lock(lock_);
        if (!start) {
            // A stop removes the stream of this peer address and port whether or not the user is
            // granted.
            streams_.erase({address, port});
        } else if (grant) {
            // A repeated start from the same peer updates the stream in place and keeps its counts
            // and any held datagram.
            Stream& stream = streams_[{address, port}];
            stream.connection = grant->connection;
            stream.address = address;
            stream.port = port;
            stream.key = grant->key;
            keyFrameDue_ = true;  // a new viewer needs a picture to start from
        } else {
            text += ": no such user logged in from there, refused";
        }
    }
    if (hooks_.record) hooks_.record(grant ? grant->connection : 0, datagram, text);
}

void VideoService::SendFrame() {
    const SceneState scene = CurrentScene();
    screen_.Render(scene);
    // The picture file is rewritten only when the scene has changed since the last successful
    // write.
    if (!config_.pictureFile.empty() && !(writtenScene_ && *writtenScene_ == scene)) {
        // A picture that cannot be written is tried again with the next one.
        if (screen_.WritePpm(config_.pictureFile)) writtenScene_ = scene;
    }
    // The rates are read before every picture, so a settings change takes effect on the next
    // frame.
    const VideoRate rate = hooks_.rate ? hooks_.rate() : VideoRate{};
    bool keyFrame = false;
    {
        std::lock_guard lock(lock_);
        rateInUse_ = rate;
        // Taken and cleared together under the lock, so a start that arrives after this point sets
        // it again for the next picture.
        keyFrame = keyFrameDue_;
        keyFrameDue_ = false;
    }
    // A new rate builds a new encoder. Its first picture has to be a key frame for viewers to
    // follow.
    if (!encoder_ || rate != encoderRate_) {
        encoder_ = std::make_unique<VideoEncoder>(screen_.width(), screen_.height(), rate,
                                                  config_.keyInterval);
        encoderRate_ = rate;
        keyFrame = true;
    }
    // A failed or empty encode sends nothing and leaves the frame count unchanged.
    if (!encoder_->Encode(screen_.yuv().data(), keyFrame, accessUnit_) || accessUnit_.empty()) {
        return;
    }
    const int size = static_cast<int>(accessUnit_.size());
    {
        std::lock_guard lock(lock_);
        // Runs under the lock because it walks streams_ and changes the shared counters.
        SendAccessUnit(size);
    }
    // Outside the service's lock: the trace belongs to the owner, under its own lock.
    if (hooks_.note) {
        // Notes were queued during SendAccessUnit and are written here so the hook can take the
        // owner's lock.
        for (const auto& [connection, text] : notes_) hooks_.note(connection, text);
    }
    notes_.clear();
}

void VideoService::SendAccessUnit(int size) {
    // Counts every picture encoded, including one too large to send.
    ++framesEncoded_;
    if (size > vd::kMaxFragments * vd::kFragmentPayload) {
        // Does not fit the datagram format; the next picture starts afresh.
        keyFrameDue_ = true;
        return;
    }
    // One frame number is shared by all streams, so each fault decision is the same for every
    // viewer.
    const uint32_t frame = frameNumber_++;
    for (auto& [peer, stream] : streams_) {
        // Fragment numbers restart at 0 for each stream's cut.
        int fragment = 0;
        vd::CutFrame(stream.key, frame, accessUnit_.data(), size,
                     [&, &stream = stream](uint8_t* datagram, int length) {
                         SendToStream(stream, frame, fragment++, datagram, length);
                     });
        // A datagram held back from the frame's last fragment follows it.
        SendHeld(stream);
    }
}

void VideoService::SendToStream(Stream& stream, uint32_t frame, int fragment, uint8_t* datagram,
                                int length) {
    // The fate depends only on the fault settings, the frame and the fragment.
    const DatagramFate fate = policy_.Datagram(faults_, frame, fragment);
    if (fate.lost) {
        ++stream.counts.lost;
        ++injected_.lost;
        return;
    }
    // Damage overwrites the header's version byte after enciphering.
    if (fate.damaged) datagram[vd::kVersionOffset] = 0x40;
    // The hostile form, when there is one, replaces every later step for this datagram.
    if (faults_.garbage > 0 && SendBroken(stream, frame, fragment, datagram, length)) return;
    // Only one datagram is held at a time. A second reordered fate while one is held is sent
    // normally.
    if (fate.reordered && stream.held.empty()) {
        stream.held.assign(datagram, datagram + length);
        stream.heldDamaged = fate.damaged;
        return;
    }
    // A failed send is not counted. The duplicate is still tried.
    SendTo(stream, datagram, length, fate.damaged);
    if (fate.duplicated && SendTo(stream, datagram, length, fate.damaged)) {
        ++stream.counts.duplicated;
        ++injected_.duplicated;
    }
    // A datagram held earlier goes out right after this one, which is what puts it out of order.
    SendHeld(stream);
}

// Sends the hostile form of a datagram when the policy breaks it; false when it
// goes out as it is.
bool VideoService::SendBroken(Stream& stream, uint32_t frame, int fragment, const uint8_t* datagram,
                              int length) {
    // Garbage keeps the header; the lie is in the payload length.
    constexpr MessageShape kShape{vd::kHeaderSize, vd::kPayloadLengthOffset, 4};
    // The policy gets a copy of the datagram, and any broken bytes come back separately.
    const BrokenMessage broken =
        policy_.HostileDatagram(faults_.garbage, frame, fragment,
                                std::vector<uint8_t>(datagram, datagram + length), kShape);
    // With no breakage, the caller goes on with the ordinary fate.
    if (broken.kind == Breakage::kNone) return false;
    for (VideoFaultCounts* counts : {&stream.counts, &injected_}) ++counts->broken;
    // Queued, not written: the lock is held here.
    notes_.emplace_back(stream.connection, "video frame " + std::to_string(frame) + " fragment " +
                                               std::to_string(fragment) + " [hostile " +
                                               BreakageName(broken.kind) + ": " + broken.note +
                                               "]");
    // A datagram is repeated as two datagrams, not as one twice as long.
    if (broken.kind == Breakage::kRepeated) {
        SendTo(stream, datagram, length, false);
        SendTo(stream, datagram, length, false);
    } else if (!broken.bytes.empty()) {
        // A breakage with no bytes sends nothing for this fragment.
        SendTo(stream, broken.bytes.data(), static_cast<int>(broken.bytes.size()), false);
    }
    // The held datagram still follows, as it would have after an ordinary send.
    SendHeld(stream);
    return true;
}

void VideoService::SendHeld(Stream& stream) {
    // The held copy is dropped even if the send fails; it then counts as neither sent nor
    // reordered.
    if (stream.held.empty()) return;
    if (SendTo(stream, stream.held.data(), static_cast<int>(stream.held.size()),
               stream.heldDamaged)) {
        ++stream.counts.reordered;
        ++injected_.reordered;
    }
    stream.held.clear();
}

bool VideoService::SendTo(Stream& stream, const uint8_t* datagram, int length, bool damaged) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(stream.address);
    to.sin_port = htons(stream.port);
    // The socket is non-blocking, so a full send buffer makes the send fail. A send is counted
    // only when all bytes are taken.
    if (::sendto(fd_.get(), datagram, static_cast<size_t>(length), 0,
                 reinterpret_cast<const sockaddr*>(&to), sizeof to) != length) {
        return false;
    }
    // Each successful send counts both in the stream's counts and in the service-wide totals.
    for (VideoFaultCounts* counts : {&stream.counts, &injected_}) {
        ++counts->sent;
        if (damaged) ++counts->damaged;
    }
    return true;
}

}  // namespace vantelsor::sim
